// The keyed-archive reader: any bytes read to values or fail with a reason,
// through every decode call a class makes of its coder.
#include <cmath>

#include "platform/foundation/KeyedUnarchiver.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

// A class that reads one key of each kind and nests itself.
class FuzzRecord : public foundation::Archivable {
public:
    static constexpr const char* kArchiveClassName = "FuzzRecord";
    const char* archiveClassName() const override { return kArchiveClassName; }
    void encodeWithCoder(foundation::KeyedArchiver&) const override {}

    // Apart from the checks for finite numbers, results are dropped: the point is to run each
    // decode call over whatever the archive holds under that key.
    static std::shared_ptr<FuzzRecord> initWithCoder(foundation::KeyedUnarchiver& coder) {
        auto r = std::make_shared<FuzzRecord>();
        fuzz::require(std::isfinite(coder.decodeFloat("f")), "floats are finite");
        fuzz::require(std::isfinite(coder.decodeDouble("d")), "doubles are finite");
        coder.decodeInt32("i");
        coder.decodeInt64("l");
        coder.decodeBool("b");
        const Point p = coder.decodePoint("p");
        fuzz::require(std::isfinite(p.x) && std::isfinite(p.y), "points are finite");
        coder.decodeString("s");
        coder.decodeData("data");
        coder.decodePoints("points");
        coder.decodeDictionary("dict");
        // These two calls name FuzzRecord again, so nested objects in the archive are read by this
        // same method.
        coder.decodeObjectOfClass<FuzzRecord>("child");
        coder.decodeArrayOfObjects<FuzzRecord>("children");
        coder.containsValueForKey("missing");
        return r;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const foundation::Bytes archive(data, data + size);
    const foundation::ArchiveClasses classes{foundation::archiveClass<FuzzRecord>()};
    foundation::KeyedUnarchiver coder(archive, classes);
    if (coder.ok()) {
        coder.decodeValue("root");
        // Called directly, so the keys are also tried on the coder itself, even when the archive
        // holds no FuzzRecord.
        FuzzRecord::initWithCoder(coder);
    }
    // Asked again after decoding, because the decode calls can fail on an archive that opened
    // well.
    fuzz::require(coder.ok() || !coder.error().empty(), "a failed read tells why");
    std::string error;
    // Reads the same bytes again through the one-call form, whose value and error are not compared
    // with the first pass.
    foundation::KeyedUnarchiver::unarchivedValue(archive, classes, "root", &error);
    return 0;
}
