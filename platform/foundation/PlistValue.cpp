/*
 * Converts property-list values to and from libplist nodes and reads them as bools, integers and
 * reals. Bytes come in through parse, which builds a node tree, copies it with fromNode and frees
 * it. They go out through serialise, which builds a tree with toPlist, writes it as binary or XML
 * and frees it. No PlistValue keeps a pointer into libplist memory, so a value outlives the tree
 * it came from.
 */
#include "platform/foundation/PlistValue.h"

#include <plist/plist.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/foundation/KeyedUnarchiverPlist.h"

namespace foundation {

namespace {

// Bounds the recursion of fromNode: the root is depth 0, and a node at depth 257 reads as none,
// whatever it holds.
constexpr int kMaxDepth = 256;

// Leading numeric part of a string, as a real ("12abc" -> 12, "x" -> 0).
double leadingReal(const std::string& s) {
    const char* begin = s.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    return end == begin ? 0.0 : v;
}

PlistValue fromNode(plist_t node, int depth) {
    if (!node || depth > kMaxDepth) return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return PlistValue(v != 0);
    }
    case PLIST_UINT: {
        // libplist keeps signed integers in two's complement; those above
        // the signed range become reals, so integer reads clamp.
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        // An 8-byte node with all bits set reads as the integer -1, while a 16-byte node with the
        // same low bits becomes a real of about 1.8e19.
        if (isLargeUnsignedInteger(node)) return PlistValue(static_cast<double>(v));
        return PlistValue(static_cast<int64_t>(v));
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return PlistValue(v);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* v = plist_get_string_ptr(node, &length);
        // The pointer belongs to the node, so the text is copied and the pointer not freed;
        // passing the length keeps embedded zero bytes.
        return PlistValue(v ? std::string(v, length) : std::string());
    }
    case PLIST_DATA: {
        char* v = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &v, &length);
        // The buffer is a copy made by libplist and must be freed here. With a null buffer the
        // length counts as 0, giving an empty range.
        Bytes bytes(reinterpret_cast<uint8_t*>(v), reinterpret_cast<uint8_t*>(v) + (v ? length : 0));
        std::free(v);
        return PlistValue(std::move(bytes));
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return PlistValue(Date::fromReferenceTime(static_cast<double>(sec) + usec / 1e6));
    }
    case PLIST_ARRAY: {
        PlistValue::Array items;
        uint32_t n = plist_array_get_size(node);
        items.reserve(n);
        for (uint32_t i = 0; i < n; ++i) items.push_back(fromNode(plist_array_get_item(node, i), depth + 1));
        return PlistValue(std::move(items));
    }
    case PLIST_DICT: {
        PlistValue::Dictionary dict;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            // A null key marks the end of the iteration. Each key is allocated for the caller and
            // freed after use, while the value still belongs to the node.
            if (!key) break;
            dict[key] = fromNode(value, depth + 1);
            std::free(key);
        }
        std::free(it);
        return PlistValue(std::move(dict));
    }
    default:
        return {};
    }
}

std::optional<Bytes> serialise(const PlistValue& value, bool binary) {
    // A None value has no node, so it cannot be serialised at the top level.
    plist_t node = value.toPlist();
    if (!node) return std::nullopt;
    char* out = nullptr;
    uint32_t length = 0;
    if (binary) plist_to_bin(node, &out, &length);
    else plist_to_xml(node, &out, &length);
    plist_free(node);
    if (!out) return std::nullopt;
    Bytes bytes(reinterpret_cast<uint8_t*>(out), reinterpret_cast<uint8_t*>(out) + length);
    if (binary) plist_to_bin_free(out);
    else plist_to_xml_free(out);
    return bytes;
}

} // namespace

int64_t clampToInt64(double v) {
    if (std::isnan(v)) return 0;
    // 2^63 is exactly representable; anything at or above it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    // Casting an out-of-range real is undefined behaviour, so both ends are caught first. -2^63
    // itself fits and passes through to the cast.
    if (v >= kLimit) return std::numeric_limits<int64_t>::max();
    if (v < -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

bool isLargeUnsignedInteger(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_UINT) return false;
    uint64_t v = 0;
    plist_get_uint_val(node, &v);
    // Up to 2^63-1 the signed and unsigned readings agree, so the width matters only above that.
    if (v <= uint64_t(INT64_MAX)) return false;
    // Both forms keep the value's width in the node: 8 bytes signed, 16
    // bytes unsigned. A node made from the bare value has 8.
    plist_t signedNode = plist_new_uint(v);
    bool same = plist_compare_node_value(node, signedNode) != 0;
    plist_free(signedNode);
    return !same;
}

bool PlistValue::toBool() const {
    switch (type()) {
    case Type::Bool: return *boolValue();
    case Type::Integer: return *integerValue() != 0;
    case Type::Real: return *realValue() != 0.0 && !std::isnan(*realValue());
    case Type::String: {
        // "YES", "true", "y", "t" (any case) or a non-zero number.
        const std::string& s = *stringValue();
        size_t i = 0;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i < s.size()) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
            if (c == 'y' || c == 't') return true;
        }
        // The number is truncated to an integer first: "0.5" gives 0 and reads false, though the
        // real 0.5 reads true. "no" has no leading number and reads false.
        return clampToInt64(leadingReal(s)) != 0;
    }
    default: return false;
    }
}

int64_t PlistValue::toInteger() const {
    switch (type()) {
    case Type::Bool: return *boolValue() ? 1 : 0;
    case Type::Integer: return *integerValue();
    case Type::Real: return clampToInt64(*realValue());
    case Type::String: {
        const std::string& s = *stringValue();
        char* end = nullptr;
        long long v = std::strtoll(s.c_str(), &end, 10);
        if (end == s.c_str()) return 0;
        return static_cast<int64_t>(v);  // strtoll saturates on overflow
    }
    default: return 0;
    }
}

double PlistValue::toDouble() const {
    switch (type()) {
    case Type::Bool: return *boolValue() ? 1.0 : 0.0;
    case Type::Integer: return static_cast<double>(*integerValue());
    case Type::Real: return *realValue();
    case Type::String: return leadingReal(*stringValue());
    default: return 0.0;
    }
}

PlistValue PlistValue::fromPlist(plist_t node) { return fromNode(node, 0); }

plist_t PlistValue::toPlist() const {
    switch (type()) {
    case Type::None: return nullptr;
    case Type::Bool: return plist_new_bool(*boolValue() ? 1 : 0);
    case Type::Integer: return plist_new_uint(static_cast<uint64_t>(*integerValue()));
    case Type::Real: return plist_new_real(*realValue());
    case Type::String: return plist_new_string(stringValue()->c_str());
    case Type::Data: {
        const Bytes& b = *dataValue();
        return plist_new_data(reinterpret_cast<const char*>(b.data()), b.size());
    }
    case Type::Date: {
        // libplist dates are whole seconds plus microseconds since the
        // reference date, in 32 bits; times outside that range are clamped.
        double t = dateValue()->timeIntervalSinceReferenceDate();
        if (!std::isfinite(t)) t = 0.0;
        // Rounding down keeps the microseconds non-negative: -1.25 becomes -2 seconds and 750000
        // microseconds, which fromNode adds back to -1.25.
        double whole = std::floor(t);
        double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
        if (whole > limit) whole = limit;
        if (whole < -limit) whole = -limit;
        int32_t usec = static_cast<int32_t>(std::lround((t - std::floor(t)) * 1e6));
        // Rounding can reach a full second, as a fraction of 0.9999999 gives 1000000, so it is
        // held to the last microsecond.
        if (usec > 999999) usec = 999999;
        return plist_new_date(static_cast<int32_t>(whole), usec);
    }
    case Type::Array: {
        plist_t node = plist_new_array();
        // None items have no node and are dropped, so [1, none, 2] is written as [1, 2] and later
        // items move up. The array owns each appended child.
        for (const auto& item : *arrayValue())
            if (plist_t child = item.toPlist()) plist_array_append_item(node, child);
        return node;
    }
    case Type::Dictionary: {
        plist_t node = plist_new_dict();
        for (const auto& [key, item] : *dictionaryValue())
            if (plist_t child = item.toPlist()) plist_dict_set_item(node, key.c_str(), child);
        return node;
    }
    }
    return nullptr;
}

std::optional<PlistValue> PlistValue::parse(const Bytes& data) {
    if (data.empty()) return std::nullopt;
    // Checked as archives are: a damaged or hostile file reads as none
    // instead of crashing the parser.
    plist_t node = archiveplist::parse(data).root;
    if (!node) return std::nullopt;
    // The conversion copies everything, so the tree can be freed. A root of a type with no
    // equivalent gives a present result holding None, not an empty optional.
    PlistValue value = fromPlist(node);
    plist_free(node);
    return value;
}

std::optional<Bytes> PlistValue::toBinary() const { return serialise(*this, true); }
std::optional<Bytes> PlistValue::toXML() const { return serialise(*this, false); }

} // namespace foundation
