/*
 * Reads a keyed archive back into values: the constructor parses and checks the property list, and
 * the decode methods then look keys up in one current dictionary, at first "$top". Scalars are
 * read in place, while a UID reference goes through Resolver, which rebuilds the object from
 * "$objects". For an archivable class, Resolver points the current dictionary at that object,
 * calls the class's factory with this same unarchiver, then puts the outer dictionary back. State
 * lives in Impl, so nested decodes share one cycle check, one depth and one budget of values.
 * Errors are recorded, not thrown, so callers must check ok() after decoding.
 */
#include "platform/foundation/KeyedUnarchiver.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/foundation/KeyedUnarchiverPlist.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PlistValue.h"

namespace foundation {

namespace {

// How a "$classname" is rebuilt. Kinds other than Other are built in and decided first, so an
// ArchiveClasses entry with one of those names is never consulted.
enum class ClassKind { Array, Dictionary, Value, String, DataObject, Other };

ClassKind kindOf(const std::string& name) {
    if (name == "NSArray" || name == "NSMutableArray") return ClassKind::Array;
    if (name == "NSDictionary" || name == "NSMutableDictionary") return ClassKind::Dictionary;
    if (name == "NSValue") return ClassKind::Value;
    if (name == "NSString" || name == "NSMutableString") return ClassKind::String;
    if (name == "NSData" || name == "NSMutableData") return ClassKind::DataObject;
    return ClassKind::Other;
}

// Compares by length and bytes, so text with an embedded zero does not match a shorter name. A
// missing node is simply false.
bool isString(plist_t n, std::string_view text) {
    if (!n || plist_get_node_type(n) != PLIST_STRING) return false;
    uint64_t len = 0;
    const char* s = plist_get_string_ptr(n, &len);
    return std::string_view(s, len) == text;
}

// A UID reference. The XML form writes one as a dictionary holding only
// "CF$UID" and the number.
bool uidValue(plist_t n, bool xml, uint64_t& uid) {
    // Leaves uid untouched when the result is false, and does not check its range;
    // Resolver::uidOf() does that. The dictionary form counts only in XML archives, so a binary
    // archive's dictionary with a "CF$UID" key is not taken for a reference.
    if (!n) return false;
    plist_type type = plist_get_node_type(n);
    if (type == PLIST_UID) {
        plist_get_uid_val(n, &uid);
        return true;
    }
    if (!xml || type != PLIST_DICT || plist_dict_get_size(n) != 1) return false;
    plist_t number = plist_dict_get_item(n, "CF$UID");
    if (!number || plist_get_node_type(number) != PLIST_UINT) return false;
    plist_get_uint_val(number, &uid);
    return true;
}

} // namespace

// Owns the parsed tree through root. The other plist_t members point into that tree and must not
// be freed or outlive it.
struct KeyedUnarchiver::Impl {
    plist_t root = nullptr;
    bool xml = false;
    // The entries of "$objects" in order, so a UID is an index here.
    std::vector<plist_t> objects;
    plist_t current = nullptr;  // the dictionary keys are read from
    ArchiveClasses classes;
    Limits limits;
    std::vector<uint8_t> open;                           // per UID: being decoded
    std::vector<uint8_t> checkedClass;                   // per UID: a valid class entry
    std::unordered_map<uint64_t, ArchiveValue> decoded;  // archivable objects by UID
    // Values charged so far against maxDecodedValues. It is never reset, so the limit covers the
    // unarchiver's whole life and not one decode call.
    size_t produced = 0;
    uint32_t depth = 0;
    std::optional<std::string> unreadablePoint;  // the last point value that did not read

    ~Impl() {
        if (root) plist_free(root);
    }
};

KeyedUnarchiver::KeyedUnarchiver(const Bytes& archive, ArchiveClasses classes)
    : KeyedUnarchiver(archive, std::move(classes), Limits{}) {}

// Each failed check records an error and returns with current still null, so later lookups find
// nothing and scalars read as zero.
KeyedUnarchiver::KeyedUnarchiver(const Bytes& archive, ArchiveClasses classes, Limits limits)
    : d_(std::make_unique<Impl>()) {
    d_->classes = std::move(classes);
    d_->limits = limits;
    // Checked before parsing, so an oversized archive costs nothing more. The 32-bit bound holds
    // whatever limits says, because libplist takes buffer lengths as 32-bit numbers.
    if (archive.size() > limits.maxArchiveBytes || archive.size() > UINT32_MAX) {
        fail("archive too large");
        return;
    }
    archiveplist::Parsed parsed = archiveplist::parse(archive, limits.maxSharedValues);
    if (!parsed.root) {
        fail(parsed.error);
        return;
    }
    // Handed to Impl before the remaining checks, so the tree is freed on each of the early
    // returns below.
    d_->root = parsed.root;
    d_->xml = parsed.xml;
    plist_t root = d_->root;
    if (plist_get_node_type(root) != PLIST_DICT) {
        fail("not a property list dictionary");
        return;
    }
    plist_t version = plist_dict_get_item(root, "$version");
    plist_t top = plist_dict_get_item(root, "$top");
    plist_t objects = plist_dict_get_item(root, "$objects");
    if (!version || plist_get_node_type(version) != PLIST_UINT || plist_uint_val_compare(version, 100000) != 0) {
        fail("not a keyed archive of version 100000");
        return;
    }
    if (!isString(plist_dict_get_item(root, "$archiver"), "NSKeyedArchiver")) {
        fail("not a keyed archive: $archiver missing or unknown");
        return;
    }
    if (!top || plist_get_node_type(top) != PLIST_DICT || !objects || plist_get_node_type(objects) != PLIST_ARRAY) {
        fail("keyed archive without $top or $objects");
        return;
    }
    uint32_t count = plist_array_get_size(objects);
    // Zero is refused because objects[0] is read below without a further check; the upper limit
    // comes before the tables are sized.
    if (count == 0 || count > limits.maxObjects) {
        fail("keyed archive with a bad object count");
        return;
    }
    d_->objects.reserve(count);
    plist_array_iter it = nullptr;
    plist_array_new_iter(objects, &it);
    for (plist_t item = nullptr;;) {
        plist_array_next_item(objects, it, &item);
        if (!item) break;
        d_->objects.push_back(item);
    }
    // libplist allocates the iterator with malloc and leaves it to the caller to free.
    std::free(it);
    // UID 0 has to be "$null": resolve() returns none for 0 without looking at the node.
    if (!isString(d_->objects[0], "$null")) {
        fail("keyed archive without $null first");
        return;
    }
    d_->open.assign(d_->objects.size(), 0);
    d_->checkedClass.assign(d_->objects.size(), 0);
    // Set last, once the archive has passed the checks; keys are read from "$top" until an
    // archivable object is entered.
    d_->current = top;
}

// Defined here because destroying the unique_ptr needs the complete Impl.
KeyedUnarchiver::~KeyedUnarchiver() = default;

void KeyedUnarchiver::fail(const std::string& message) {
    // Keeps the first message, which is the closest to the cause. A "$class" UID beyond the table
    // reports "UID reference out of range", and the "object without a class" that className() adds
    // afterwards is dropped.
    if (error_.empty()) error_ = message;
}

const void* KeyedUnarchiver::lookup(const std::string& key) const {
    // Null both for a missing key and after a failed constructor. Callers cast the result back to
    // plist_t.
    if (!d_->current) return nullptr;
    return plist_dict_get_item(d_->current, key.c_str());
}

bool KeyedUnarchiver::containsValueForKey(const std::string& key) const { return lookup(key) != nullptr; }

namespace {
// An inline number: integer, real (finite only) or bool.
struct Number {
    enum { None, Int, Real } kind = None;
    int64_t i = 0;
    double r = 0;
};
Number numberOf(plist_t n) {
    Number out;
    if (!n) return out;
    switch (plist_get_node_type(n)) {
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(n, &u);
        // The unsigned bits alone can't tell a negative integer from a large positive one, as -1
        // and 2^64-1 share them. Large ones become reals; for the rest the cast below restores the
        // sign.
        if (isLargeUnsignedInteger(n)) {
            // Above the signed range: a real, so integer reads clamp.
            out.kind = Number::Real;
            out.r = double(u);
        } else {
            out.kind = Number::Int;
            out.i = int64_t(u);
        }
        break;
    }
    case PLIST_REAL:
        plist_get_real_val(n, &out.r);
        // Infinity and NaN leave the kind at None, so the scalar reads return 0 or false for them.
        if (std::isfinite(out.r)) out.kind = Number::Real;
        break;
    case PLIST_BOOLEAN:
        out.kind = Number::Int;
        out.i = plist_bool_val_is_true(n) ? 1 : 0;
        break;
    default:
        break;
    }
    return out;
}
} // namespace

float KeyedUnarchiver::decodeFloat(const std::string& key) {
    // Reals from FLT_MAX up to half a step beyond it round to FLT_MAX; from
    // there on they round to infinity.
    constexpr double kFloatRoundsToInfinity = 0x1.ffffffp127;
    double v = decodeDouble(key);
    // The negated test also catches NaN. A double too large for a float, such as 1e300, gives 0
    // and not infinity.
    if (!(std::fabs(v) < kFloatRoundsToInfinity)) return 0;
    return float(v);
}

double KeyedUnarchiver::decodeDouble(const std::string& key) {
    Number n = numberOf(plist_t(lookup(key)));
    return n.kind == Number::Int ? double(n.i) : n.kind == Number::Real ? n.r : 0;
}

int64_t KeyedUnarchiver::decodeInt64(const std::string& key) {
    Number n = numberOf(plist_t(lookup(key)));
    return n.kind == Number::Int ? n.i : n.kind == Number::Real ? clampToInt64(n.r) : 0;
}

int32_t KeyedUnarchiver::decodeInt32(const std::string& key) {
    Number n = numberOf(plist_t(lookup(key)));
    // Saturates instead of wrapping: 3000000000 reads as 2147483647.
    if (n.kind == Number::Int)
        return int32_t(std::clamp<int64_t>(n.i, INT32_MIN, INT32_MAX));
    return n.kind == Number::Real ? int32_t(std::clamp<int64_t>(clampToInt64(n.r), INT32_MIN, INT32_MAX)) : 0;
}

bool KeyedUnarchiver::decodeBool(const std::string& key) {
    Number n = numberOf(plist_t(lookup(key)));
    // A real is compared with zero and not truncated first, so 0.5 reads as true.
    return n.kind == Number::Int ? n.i != 0 : n.kind == Number::Real ? n.r != 0 : false;
}

Point KeyedUnarchiver::decodePoint(const std::string& key) {
    plist_t n = plist_t(lookup(key));
    // Accepts a string stored inline as well as the referenced string object that encodePoint()
    // writes. Text that does not parse gives the default Point without recording an error.
    if (n && plist_get_node_type(n) == PLIST_STRING) {
        uint64_t len = 0;
        const char* s = plist_get_string_ptr(n, &len);
        return pointFromString(std::string_view(s, len)).value_or(Point());
    }
    ArchiveValue v = decodeValue(key);
    auto s = v.string();
    // A string object is expected here; a referenced "NSValue" point is not a string and gives the
    // default Point.
    return s ? pointFromString(*s).value_or(Point()) : Point();
}

std::optional<std::string> KeyedUnarchiver::decodeString(const std::string& key) {
    ArchiveValue v = decodeValue(key);
    // A missing key, "$null" and a value of another type give nullopt alike; ok() tells whether
    // decoding itself failed.
    if (auto s = v.string()) return *s;
    return std::nullopt;
}

std::optional<Bytes> KeyedUnarchiver::decodeData(const std::string& key) {
    ArchiveValue v = decodeValue(key);
    if (auto s = v.data()) return *s;
    return std::nullopt;
}

std::optional<ArchiveDictionary> KeyedUnarchiver::decodeDictionary(const std::string& key) {
    ArchiveValue v = decodeValue(key);
    if (auto m = v.dictionary()) return *m;
    return std::nullopt;
}

// Decoding of one object by UID.
struct KeyedUnarchiver::Resolver {
    KeyedUnarchiver& self;
    KeyedUnarchiver::Impl& d;

    void fail(const std::string& message) { self.fail(message); }

    bool count(size_t n = 1) {
        // Charges one per object built, plus one per list slot or dictionary pair. An array of
        // three strings costs 1 + 3 + 3 = 7. Strings and collections are charged again each time
        // they are referenced, which bounds small archives whose nested lists share children and
        // so expand enormously.
        d.produced += n;
        if (d.produced > d.limits.maxDecodedValues) {
            fail("keyed archive decodes to too many values");
            return false;
        }
        return true;
    }

    bool uidOf(plist_t n, uint64_t& uid) {
        // False has two meanings: not a reference, with no error recorded, or out of range, with
        // one. Callers that require a reference must add their own failure.
        if (!uidValue(n, d.xml, uid)) return false;
        if (uid >= d.objects.size()) {
            fail("UID reference out of range");
            return false;
        }
        return true;
    }

    std::optional<std::string> stringNode(plist_t n) {
        uint64_t len = 0;
        const char* s = plist_get_string_ptr(n, &len);
        // Checked before the copy, so the limit bounds what is allocated.
        if (len > d.limits.maxDataBytes) {
            fail("string too long");
            return std::nullopt;
        }
        return std::string(s, len);
    }

    std::optional<std::string> className(plist_t object) {
        uint64_t uid = 0;
        plist_t ref = plist_dict_get_item(object, "$class");
        if (!ref || !uidOf(ref, uid)) {
            fail("object without a class");
            return std::nullopt;
        }
        plist_t entry = d.objects[uid];
        plist_t name = plist_get_node_type(entry) == PLIST_DICT ? plist_dict_get_item(entry, "$classname") : nullptr;
        if (!name || plist_get_node_type(name) != PLIST_STRING) {
            fail("damaged class entry");
            return std::nullopt;
        }
        // Many objects share one class entry, so its "$classes" list is walked once per UID and
        // the result remembered.
        if (!d.checkedClass[uid]) {
            if (!validClassList(plist_dict_get_item(entry, "$classes"))) {
                fail("class entry without $classes");
                return std::nullopt;
            }
            d.checkedClass[uid] = 1;
        }
        return stringNode(name);
    }

    // "$classes": the class and its ancestors, a non-empty list of names.
    static bool validClassList(plist_t list) {
        if (!list || plist_get_node_type(list) != PLIST_ARRAY) return false;
        uint32_t n = plist_array_get_size(list);
        if (n == 0) return false;
        for (uint32_t i = 0; i < n; ++i)
            if (plist_get_node_type(plist_array_get_item(list, i)) != PLIST_STRING) return false;
        return true;
    }

    // The UIDs of an "NS.keys" / "NS.objects" list.
    bool uidList(plist_t object, const char* key, std::vector<uint64_t>& out) {
        plist_t list = plist_dict_get_item(object, key);
        if (!list) return true;  // an empty collection may omit it
        if (plist_get_node_type(list) != PLIST_ARRAY) {
            fail("damaged collection");
            return false;
        }
        uint32_t n = plist_array_get_size(list);
        // Comes before reserve(), so an excessive count never sizes the vector.
        if (n > d.limits.maxCollectionCount) {
            fail("collection too large");
            return false;
        }
        out.reserve(n);
        plist_array_iter it = nullptr;
        plist_array_new_iter(list, &it);
        bool good = true;
        for (plist_t item = nullptr;;) {
            plist_array_next_item(list, it, &item);
            if (!item) break;
            uint64_t uid;
            if (!uidOf(item, uid)) {
                // Needed for an item that is not a reference at all, which uidOf() leaves
                // unreported; for one out of range the earlier message stays.
                fail("damaged collection");
                good = false;
                break;
            }
            out.push_back(uid);
        }
        std::free(it);
        return good;
    }

    // Decodes object `uid` through `build`, guarded against cycles, depth
    // and the count of values; a default result on error.
    template <class Build>
    auto guarded(uint64_t uid, Build&& build) -> decltype(build()) {
        // An object is open while its children are being built, so meeting it again means it
        // contains itself. If array 5 lists UID 5, the inner resolve(5) finds open[5] set and
        // fails. Two siblings naming the same UID are fine, since the mark is cleared in between.
        if (d.open[uid]) {
            fail("reference cycle in keyed archive");
            return {};
        }
        if (d.depth >= d.limits.maxDepth) {
            fail("keyed archive nested too deeply");
            return {};
        }
        if (!count()) return {};
        d.open[uid] = 1;
        ++d.depth;
        // A failure inside build() is recorded and returns normally, so the depth and mark below
        // are still undone.
        auto v = build();
        --d.depth;
        d.open[uid] = 0;
        // Drops whatever build() returned if something failed along the way, so no half-built
        // value gets out.
        return self.ok() ? v : decltype(v)();
    }

    ArchiveValue resolve(uint64_t uid) {
        if (!self.ok() || uid == 0) return {};
        auto cached = d.decoded.find(uid);
        // Only archivable objects are cached, so two references to one object yield the same
        // shared_ptr. Strings, data, numbers and collections are built anew for each reference.
        if (cached != d.decoded.end()) return cached->second;
        return guarded(uid, [&] { return make(uid); });
    }

    // A list of point values, leaving out those whose string does not read.
    std::optional<std::vector<Point>> points(uint64_t uid) {
        if (!self.ok() || uid == 0) return std::nullopt;
        plist_t n = d.objects[uid];
        std::optional<std::string> name;
        // className() is skipped for an object already open; the missing name then leads to
        // resolve(), which reports the cycle.
        if (plist_get_node_type(n) == PLIST_DICT && !d.open[uid]) name = className(n);
        if (!self.ok()) return std::nullopt;
        if (!name || kindOf(*name) != ClassKind::Array) {
            resolve(uid);  // not a list: decoded as any value, for its errors
            return std::nullopt;
        }
        return guarded(uid, [&]() -> std::optional<std::vector<Point>> {
            std::vector<uint64_t> uids;
            if (!uidList(n, "NS.objects", uids) || !count(uids.size())) return std::nullopt;
            std::vector<Point> out;
            out.reserve(uids.size());
            for (uint64_t u : uids) {
                // Cleared for each element, so an unreadable point seen earlier can't excuse this
                // one. With "{1, 2}", a point reading "abc" and a plain string, the second is
                // logged and left out, but the string makes the whole result nullopt, as would a
                // null element.
                d.unreadablePoint.reset();
                ArchiveValue v = resolve(u);
                if (!self.ok()) return std::nullopt;
                if (auto p = v.point()) out.push_back(*p);
                else if (d.unreadablePoint) ORV_LOG("Leaving out an unreadable point \"%.40s\"", d.unreadablePoint->c_str());
                else return std::nullopt;
            }
            return out;
        });
    }

    ArchiveValue make(uint64_t uid) {
        plist_t n = d.objects[uid];
        switch (plist_get_node_type(n)) {
        case PLIST_STRING: {
            auto s = stringNode(n);
            return s ? ArchiveValue(std::move(*s)) : ArchiveValue();
        }
        case PLIST_DATA: return dataNode(n);
        case PLIST_UINT:
        case PLIST_BOOLEAN:
        case PLIST_REAL: {
            Number num = numberOf(n);
            // Tested before the kind, because numberOf() reports a boolean as Int and it would
            // otherwise come back as the integer 1 or 0.
            if (plist_get_node_type(n) == PLIST_BOOLEAN) return ArchiveValue(num.i != 0);
            if (num.kind == Number::Int) return ArchiveValue(num.i);
            if (num.kind == Number::Real) return ArchiveValue(num.r);
            return {};  // a non-finite real
        }
        case PLIST_DICT: return object(uid, n);
        // Reached by node types that don't stand for an object, such as a bare array, a date or a
        // UID directly in "$objects".
        default: fail("damaged object in keyed archive"); return {};
        }
    }

    ArchiveValue dataNode(plist_t n) {
        uint64_t len = 0;
        const char* p = plist_get_data_ptr(n, &len);
        if (len > d.limits.maxDataBytes) {
            fail("data too long");
            return {};
        }
        const uint8_t* b = reinterpret_cast<const uint8_t*>(p);
        return ArchiveValue(Bytes(b, b + len));
    }

    ArchiveValue object(uint64_t uid, plist_t n) {
        auto name = className(n);
        if (!name) return {};
        switch (kindOf(*name)) {
        case ClassKind::Array: {
            std::vector<uint64_t> uids;
            // The slots are charged before reserve() and apart from the elements, because a
            // reference to UID 0 returns early from resolve() and would otherwise cost nothing.
            if (!uidList(n, "NS.objects", uids) || !count(uids.size())) return {};
            ArchiveArray a;
            a.isMutable = *name == "NSMutableArray";
            a.items.reserve(uids.size());
            for (uint64_t u : uids) {
                // Null elements are kept as none, so positions match the archive.
                a.items.push_back(resolve(u));
                if (!self.ok()) return {};
            }
            return a;
        }
        case ClassKind::Dictionary: {
            std::vector<uint64_t> keys, values;
            if (!uidList(n, "NS.keys", keys) || !uidList(n, "NS.objects", values)) return {};
            // Keys and values are parallel lists paired by index; three keys with two values can't
            // be matched up.
            if (keys.size() != values.size()) {
                fail("damaged dictionary");
                return {};
            }
            if (!count(keys.size())) return {};
            ArchiveDictionary m;
            m.isMutable = *name == "NSMutableDictionary";
            m.items.reserve(keys.size());
            for (size_t i = 0; i < keys.size(); ++i) {
                ArchiveValue k = resolve(keys[i]);
                if (!self.ok()) return {};
                // Also refuses a "$null" key. Duplicate keys are not: each pair is appended in
                // archive order.
                if (!k.string()) {
                    fail("dictionary key is not a string");
                    return {};
                }
                ArchiveValue v = resolve(values[i]);
                if (!self.ok()) return {};
                m.items.emplace_back(*k.string(), std::move(v));
            }
            return m;
        }
        case ClassKind::Value: {
            // Only point values are known ("NS.special" 1 as written here;
            // any value that carries "NS.pointval" reads); others read as absent.
            plist_t s = plist_dict_get_item(n, "NS.pointval");
            std::optional<std::string> text;
            uint64_t ref;
            // The text may sit inline or be a reference to a string object.
            if (s && plist_get_node_type(s) == PLIST_STRING) text = stringNode(s);
            else if (s && uidOf(s, ref)) {
                ArchiveValue v = resolve(ref);
                if (v.string()) text = *v.string();
            }
            if (!text) return {};
            auto p = pointFromString(*text);
            if (!p) {
                // Remembered so that points() can tell a point with bad text, which it skips, from
                // an element that is no point at all. No error is recorded, and elsewhere the
                // value reads as none.
                d.unreadablePoint = std::move(text);
                return {};
            }
            return ArchiveValue(*p);
        }
        case ClassKind::String: {
            plist_t s = plist_dict_get_item(n, "NS.string");
            if (!s || plist_get_node_type(s) != PLIST_STRING) return {};
            auto str = stringNode(s);
            return str ? ArchiveValue(std::move(*str)) : ArchiveValue();
        }
        case ClassKind::DataObject: {
            plist_t s = plist_dict_get_item(n, "NS.data");
            if (!s || plist_get_node_type(s) != PLIST_DATA) return {};
            return dataNode(s);
        }
        case ClassKind::Other: break;
        }
        // Only names in the caller's list can be made; another name fails the archive. If a name
        // is listed twice, the later entry is used.
        const ArchiveClass* cls = nullptr;
        for (auto& c : d.classes)
            if (c.name == *name) cls = &c;
        if (!cls) {
            fail("class not allowed in keyed archive: " + *name);
            return {};
        }
        // The factory reads its keys through self, so current must be this object's dictionary
        // during the call and the outer one afterwards. Otherwise the enclosing object's remaining
        // keys would be looked up in the wrong place.
        plist_t outer = d.current;
        d.current = n;
        std::shared_ptr<Archivable> made = cls->make(self);
        d.current = outer;
        if (!self.ok()) return {};
        ArchiveValue v(made);
        // Stored only after the factory returns, so a child that refers back to its parent finds
        // the parent open and fails as a cycle. A null from the factory is cached as none.
        d.decoded.emplace(uid, v);
        return v;
    }
};

ArchiveValue KeyedUnarchiver::decodeValue(const std::string& key) {
    if (!ok()) return {};
    plist_t n = plist_t(lookup(key));
    uint64_t uid;
    if (!uidValue(n, d_->xml, uid)) return {};  // absent, or a scalar where an object belongs
    Resolver r{*this, *d_};
    // Reads the same UID again, now with the range check that uidValue() lacks.
    if (!r.uidOf(n, uid)) return {};
    return r.resolve(uid);
}

std::optional<std::vector<Point>> KeyedUnarchiver::decodePoints(const std::string& key) {
    if (!ok()) return std::nullopt;
    uint64_t uid;
    plist_t n = plist_t(lookup(key));
    if (!uidValue(n, d_->xml, uid)) return std::nullopt;
    Resolver r{*this, *d_};
    // As in decodeValue(), an out-of-range UID records an error, while a missing key or an inline
    // scalar gives nullopt and leaves ok() unchanged.
    if (!r.uidOf(n, uid)) return std::nullopt;
    return r.points(uid);
}

ArchiveValue KeyedUnarchiver::unarchivedValue(const Bytes& archive, const ArchiveClasses& classes,
                                              const std::string& key, std::string* error) {
    KeyedUnarchiver u(archive, classes);
    ArchiveValue v = u.decodeValue(key);
    // A missing key is not an error: it returns none with an empty *error. Callers who need to
    // tell failure from absence must pass error.
    if (!u.ok()) {
        ORV_LOG("Cannot read keyed archive: %s", u.error().c_str());
        if (error) *error = u.error();
        return {};
    }
    if (error) error->clear();
    return v;
}

} // namespace foundation
