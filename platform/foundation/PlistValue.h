#pragma once
// A property-list value: none, bool, 64-bit integer, real, string, data,
// date, array or dictionary. Converts to and from libplist nodes and reads
// and writes property-list files (binary written, binary or XML read).
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/FileSystem.h"

typedef void* plist_t;

namespace foundation {

class PlistValue {
public:
    enum class Type { None, Bool, Integer, Real, String, Data, Date, Array, Dictionary };
    using Array = std::vector<PlistValue>;
    using Dictionary = std::map<std::string, PlistValue>;

    PlistValue() = default;
    PlistValue(bool v) : value_(v) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    PlistValue(T v) : value_(static_cast<int64_t>(v)) {}
    template <std::floating_point T>
    PlistValue(T v) : value_(static_cast<double>(v)) {}
    PlistValue(const char* v) : value_(std::string(v ? v : "")) {}
    PlistValue(std::string v) : value_(std::move(v)) {}
    PlistValue(Bytes v) : value_(std::move(v)) {}
    PlistValue(Date v) : value_(v) {}
    PlistValue(Array v) : value_(std::move(v)) {}
    PlistValue(Dictionary v) : value_(std::move(v)) {}

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isNone() const { return type() == Type::None; }

    // Exact-type access: none when the value holds another type.
    const bool* boolValue() const { return std::get_if<bool>(&value_); }
    const int64_t* integerValue() const { return std::get_if<int64_t>(&value_); }
    const double* realValue() const { return std::get_if<double>(&value_); }
    const std::string* stringValue() const { return std::get_if<std::string>(&value_); }
    const Bytes* dataValue() const { return std::get_if<Bytes>(&value_); }
    const Date* dateValue() const { return std::get_if<Date>(&value_); }
    const Array* arrayValue() const { return std::get_if<Array>(&value_); }
    const Dictionary* dictionaryValue() const { return std::get_if<Dictionary>(&value_); }

    // Numeric reads that convert between bool, integer, real and numeric
    // strings; other types read as false / 0. Reals become integers by
    // truncation toward zero, clamped to the 64-bit range (NaN reads 0).
    bool toBool() const;
    int64_t toInteger() const;
    double toDouble() const;

    bool operator==(const PlistValue& other) const = default;

    // libplist conversion. fromPlist maps keys and UIDs to none; toPlist
    // returns a new node the caller frees with plist_free (none for None).
    static PlistValue fromPlist(plist_t node);
    plist_t toPlist() const;

    // Serialised forms. parse accepts binary or XML; none on any error.
    static std::optional<PlistValue> parse(const Bytes& data);
    std::optional<Bytes> toBinary() const;
    std::optional<Bytes> toXML() const;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Bytes, Date, Array, Dictionary> value_;
};

// Clamps a real into the 64-bit integer range, truncating toward zero.
int64_t clampToInt64(double v);

// An integer node above the signed 64-bit range (libplist reads integers as
// 64 bits): a 16-byte binary integer or an XML integer of 2^63 and above.
bool isLargeUnsignedInteger(plist_t node);

} // namespace foundation
