#pragma once
// Keyed archives: an object graph written as a binary property list in the
// standard keyed-archiver layout ("$archiver", "$version" 100000, "$top",
// "$objects" with UID references and "$class" entries), so files read and
// write the same as on the phone platform.
//
// Writing: make a KeyedArchiver, encode values under keys (at the top level
// they land in "$top"), then finishEncoding(). An object takes part by
// implementing Archivable; its encodeWithCoder() writes its own keys.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Geometry.h"

namespace foundation {

class KeyedArchiver;
class KeyedUnarchiver;

// An object that can be written into a keyed archive. A decodable class also
// provides `static constexpr const char* kArchiveClassName` and
// `static std::shared_ptr<T> initWithCoder(KeyedUnarchiver&)` (see
// archiveClass<T>() in KeyedUnarchiver.h).
class Archivable {
public:
    virtual ~Archivable() = default;
    // "$classname" of the object's class entry.
    virtual const char* archiveClassName() const = 0;
    // "$classes": the class and its ancestors, most derived first.
    virtual std::vector<std::string> archiveClassHierarchy() const {
        return {archiveClassName(), "NSObject"};
    }
    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
};

class ArchiveValue;

// An ordered list of objects ("NSArray", or "NSMutableArray" when isMutable).
struct ArchiveArray {
    std::vector<ArchiveValue> items;
    bool isMutable = false;
};

// String keys to objects ("NSDictionary" / "NSMutableDictionary"), in order.
struct ArchiveDictionary {
    std::vector<std::pair<std::string, ArchiveValue>> items;
    bool isMutable = false;
    const ArchiveValue* find(std::string_view key) const;
};

// One object of the graph: none ("$null"), a string, data, a number (integer,
// real or bool), a point value ("NSValue"), an archivable object, an array or
// a dictionary.
class ArchiveValue {
public:
    using Object = std::shared_ptr<Archivable>;
    using Storage = std::variant<std::monostate, std::string, Bytes, int64_t, double, bool, Point, Object,
                                 ArchiveArray, ArchiveDictionary>;

    ArchiveValue() = default;
    ArchiveValue(std::string s) : v_(std::move(s)) {}
    ArchiveValue(const char* s) : v_(std::string(s)) {}
    ArchiveValue(Bytes d) : v_(std::move(d)) {}
    ArchiveValue(int64_t i) : v_(i) {}
    ArchiveValue(int i) : v_(int64_t(i)) {}
    ArchiveValue(double d) : v_(d) {}
    ArchiveValue(bool b) : v_(b) {}
    ArchiveValue(Point p) : v_(p) {}
    ArchiveValue(ArchiveArray a) : v_(std::move(a)) {}
    ArchiveValue(ArchiveDictionary d) : v_(std::move(d)) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<Archivable, T>>>
    ArchiveValue(std::shared_ptr<T> o) {
        if (o) v_ = Object(std::move(o));
    }

    bool isNone() const { return std::holds_alternative<std::monostate>(v_); }
    const std::string* string() const { return std::get_if<std::string>(&v_); }
    const Bytes* data() const { return std::get_if<Bytes>(&v_); }
    const Point* point() const { return std::get_if<Point>(&v_); }
    const ArchiveArray* array() const { return std::get_if<ArchiveArray>(&v_); }
    const ArchiveDictionary* dictionary() const { return std::get_if<ArchiveDictionary>(&v_); }
    const Object* object() const { return std::get_if<Object>(&v_); }
    // The object when it is a T, else null.
    template <class T>
    std::shared_ptr<T> objectOf() const {
        auto o = object();
        return o ? std::dynamic_pointer_cast<T>(*o) : nullptr;
    }
    bool isNumber() const {
        return std::holds_alternative<int64_t>(v_) || std::holds_alternative<double>(v_) ||
               std::holds_alternative<bool>(v_);
    }
    const Storage& storage() const { return v_; }

private:
    Storage v_;
};

// "{x, y}", the platform's string form of a point (shortest exact digits).
std::string stringFromPoint(Point p);
// Parses "{x, y}" (spaces allowed around the parts); none unless both
// numbers are present and finite and nothing follows the closing brace.
std::optional<Point> pointFromString(std::string_view s);

class KeyedArchiver {
public:
    KeyedArchiver();
    ~KeyedArchiver();
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    // Scalars are stored inline in the object being encoded (or in "$top").
    void encodeFloat(float v, const std::string& key);
    void encodeDouble(double v, const std::string& key);
    void encodeInt32(int32_t v, const std::string& key);
    void encodeInt64(int64_t v, const std::string& key);
    void encodeBool(bool v, const std::string& key);
    // A point as its "{x, y}" string object.
    void encodePoint(Point p, const std::string& key);
    // Strings and data are objects referenced by UID; none writes "$null".
    void encodeString(const std::optional<std::string>& s, const std::string& key);
    void encodeData(const Bytes& d, const std::string& key);
    // An archivable object (null writes "$null"). The same object encoded
    // twice is stored once.
    void encodeObject(const Archivable* object, const std::string& key);
    void encodeObject(const std::shared_ptr<Archivable>& object, const std::string& key) {
        encodeObject(object.get(), key);
    }
    template <class T>
    void encodeObject(const std::shared_ptr<T>& object, const std::string& key) {
        encodeObject(static_cast<const Archivable*>(object.get()), key);
    }
    // A list of archivable objects as an array object.
    template <class T>
    void encodeArrayOfObjects(const std::vector<std::shared_ptr<T>>& objects, const std::string& key,
                              bool isMutable = true) {
        ArchiveArray a;
        a.isMutable = isMutable;
        a.items.reserve(objects.size());
        for (auto& o : objects) a.items.emplace_back(o);
        encodeValue(a, key);
    }
    // A list of points as an array of "NSValue" objects.
    void encodePoints(const std::vector<Point>& points, const std::string& key, bool isMutable = true);
    // Any object of the graph.
    void encodeValue(const ArchiveValue& value, const std::string& key);

    // Ends encoding and returns the binary property list. The archiver is
    // spent afterwards.
    Bytes finishEncoding();

    // One root object under `key` ("root" by default; the documents use "data").
    static Bytes archivedData(const ArchiveValue& root, const std::string& key = "root");

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace foundation
