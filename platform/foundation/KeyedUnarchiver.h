#pragma once
// Reading keyed archives (binary, or the XML form with "CF$UID" references),
// securely: only the classes the caller allows (plus
// the plain strings, data, numbers, point values, arrays and dictionaries) are
// made; a value of the wrong type reads as absent; counts, nesting and sizes
// are capped; non-finite reals are refused. A corrupt archive (bad property
// list, broken layout, UID out of range, reference cycle, disallowed class,
// a cap exceeded) gives an error, never a crash: the failing read returns
// absent and error() tells why.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiverPlist.h"

namespace foundation {

// One class a decode call may make: its "$classname" and its factory.
struct ArchiveClass {
    std::string name;
    std::function<std::shared_ptr<Archivable>(KeyedUnarchiver&)> make;
};
using ArchiveClasses = std::vector<ArchiveClass>;

// The entry of a class with `static constexpr const char* kArchiveClassName`
// and `static std::shared_ptr<T> initWithCoder(KeyedUnarchiver&)`.
template <class T>
ArchiveClass archiveClass() {
    return {T::kArchiveClassName,
            [](KeyedUnarchiver& c) -> std::shared_ptr<Archivable> { return T::initWithCoder(c); }};
}

class KeyedUnarchiver {
public:
    struct Limits {
        size_t maxArchiveBytes = size_t(256) << 20;
        size_t maxDataBytes = size_t(128) << 20;  // one string or data value
        size_t maxObjects = size_t(16) << 20;     // entries of "$objects"
        size_t maxCollectionCount = size_t(8) << 20;  // items of one array or dictionary
        size_t maxDecodedValues = size_t(32) << 20;   // values produced by one decode
        uint32_t maxDepth = 32;                       // objects inside objects
        // Property-list values made by repeating shared containers, beyond
        // the values the list itself holds.
        size_t maxSharedValues = archiveplist::kDefaultMaxSharedValues;
    };

    // Parses the archive; ok() tells whether it has the keyed-archive layout
    // ("$archiver" "NSKeyedArchiver", "$version" 100000, "$top", "$objects"
    // starting with "$null").
    KeyedUnarchiver(const Bytes& archive, ArchiveClasses classes, Limits limits);
    KeyedUnarchiver(const Bytes& archive, ArchiveClasses classes);
    ~KeyedUnarchiver();
    KeyedUnarchiver(const KeyedUnarchiver&) = delete;
    KeyedUnarchiver& operator=(const KeyedUnarchiver&) = delete;

    bool ok() const { return error_.empty(); }
    // The first error met (empty when none).
    const std::string& error() const { return error_; }

    // Reads from the object being decoded (at first the "$top" keys).
    bool containsValueForKey(const std::string& key) const;
    // Numbers: an integer, real or bool value converts; anything else, an
    // absent key or a non-finite real reads as 0 (false). Integers above the
    // signed 64-bit range read as unsigned; out-of-range values clamp, and a
    // float reads 0 where the value does not round to a finite float.
    float decodeFloat(const std::string& key);
    double decodeDouble(const std::string& key);
    int32_t decodeInt32(const std::string& key);  // clamped to the range
    int64_t decodeInt64(const std::string& key);
    bool decodeBool(const std::string& key);
    // A point stored as its "{x, y}" string (inline or as an object); (0, 0)
    // when absent.
    Point decodePoint(const std::string& key);
    std::optional<std::string> decodeString(const std::string& key);
    std::optional<Bytes> decodeData(const std::string& key);
    // Any object of the graph (none when absent, "$null" or on error).
    ArchiveValue decodeValue(const std::string& key);
    // The object when it is a T, else null.
    template <class T>
    std::shared_ptr<T> decodeObjectOfClass(const std::string& key) {
        return decodeValue(key).template objectOf<T>();
    }
    // An array whose every item is a T; none when absent or any item is not.
    template <class T>
    std::optional<std::vector<std::shared_ptr<T>>> decodeArrayOfObjects(const std::string& key) {
        ArchiveValue v = decodeValue(key);
        auto a = v.array();
        if (!a) return std::nullopt;
        std::vector<std::shared_ptr<T>> out;
        out.reserve(a->items.size());
        for (auto& item : a->items) {
            auto o = item.template objectOf<T>();
            if (!o) return std::nullopt;
            out.push_back(std::move(o));
        }
        return out;
    }
    // An array of point values; none when absent or any item is not a point
    // value. A point value whose string does not read is left out, and logged.
    std::optional<std::vector<Point>> decodePoints(const std::string& key);
    std::optional<ArchiveDictionary> decodeDictionary(const std::string& key);

    // The object under `key` of the archive's top, or none with the error
    // logged (and returned through `error` when given).
    static ArchiveValue unarchivedValue(const Bytes& archive, const ArchiveClasses& classes,
                                        const std::string& key = "root", std::string* error = nullptr);
    template <class T>
    static std::shared_ptr<T> unarchivedObjectOfClass(const Bytes& archive, const ArchiveClasses& classes,
                                                      const std::string& key = "root",
                                                      std::string* error = nullptr) {
        return unarchivedValue(archive, classes, key, error).template objectOf<T>();
    }

private:
    struct Impl;
    struct Resolver;
    void fail(const std::string& message);
    const void* lookup(const std::string& key) const;
    std::optional<double> number(const std::string& key) const;

    std::unique_ptr<Impl> d_;
    std::string error_;
};

} // namespace foundation
