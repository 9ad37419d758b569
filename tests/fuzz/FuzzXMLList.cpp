// The XML reader and the catalogue lists read through it: any text gives a
// document or none, and the catalogue keeps only the records it could read.
#include <functional>

#include "effects/TZEffectFactory.h"
#include "effects/XMLDictionary.h"
#include "platform/foundation/Log.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

size_t walk(const XMLValue& v, int depth) {
    fuzz::require(depth < 100000, "nesting is finite");
    size_t n = 1;
    for (const XMLValue::Entry& e : v.entries()) n += walk(e.second, depth + 1);
    for (const XMLValue& item : v.items()) n += walk(item, depth + 1);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (std::optional<XMLValue> document = XMLDictionary::dictionaryForXMLString(text)) walk(*document, 0);

    foundation::Log::Capture quiet;
    fuzz::InputFile file(data, size);
    TZEffectFactory factory([&file](const std::string&, const std::string&) { return file.path(); });
    factory.loadEffectIcons("TZEffects_Fuzz");
    factory.loadEffectCategories();
    factory.loadHelpText();
    factory.loadDemoPhotos();
    return 0;
}
