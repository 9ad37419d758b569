// The tab-separated lists (lens filters, textures): any text gives the
// records whose rows match the column line.
#include "effects/TZEffectFactory.h"
#include "platform/foundation/Log.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    foundation::Log::Capture quiet;
    fuzz::InputFile file(data, size);
    TZEffectFactory factory([&file](const std::string&, const std::string&) { return file.path(); });
    const std::vector<TZEffectFactory::TypeRecord> records = factory.loadTypeList(file.path(), false);
    for (const TZEffectFactory::TypeRecord& record : records)
        fuzz::require(record.size() == records.front().size(), "records share the column line");
    factory.loadFilterIcons();
    factory.loadTextureIcons();
    return 0;
}
