#include "platform/foundation/KeyedUnarchiver.h"

#include <plist/plist.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/foundation/Log.h"
#include "platform/foundation/PlistValue.h"

namespace foundation {

namespace {

// The property-list parser recurses once per nesting level and expands shared
// containers, so the structure of a binary list is checked here first,
// without recursion: bounds of the trailer, offset table and container
// references, no cycles, nesting depth, and the size once expanded. A keyed
// archive is shallow (top, "$objects", an object, its "NS.objects").
constexpr uint32_t kMaxPlistDepth = 8;

uint64_t bigEndian(const uint8_t* p, unsigned size) {
    uint64_t v = 0;
    for (unsigned i = 0; i < size; ++i) v = (v << 8) | p[i];
    return v;
}

std::string checkBinaryPlist(const uint8_t* p, size_t n) {
    if (n < 8 + 32 || std::memcmp(p, "bplist00", 8) != 0) return "not a binary property list";
    const uint8_t* t = p + n - 32;
    unsigned offSize = t[6], refSize = t[7];
    uint64_t count = bigEndian(t + 8, 8), top = bigEndian(t + 16, 8), table = bigEndian(t + 24, 8);
    uint64_t end = n - 32;
    if (offSize < 1 || offSize > 8 || refSize < 1 || refSize > 8 || count == 0 || top >= count || table < 8 ||
        table > end || count > (end - table) / offSize)
        return "damaged property list trailer";

    auto offsetOf = [&](uint64_t i, uint64_t& off) {
        off = bigEndian(p + table + i * offSize, offSize);
        return off >= 8 && off < table;
    };
    // References of container `i` into `kids` (empty for scalars).
    auto children = [&](uint64_t i, std::vector<uint64_t>& kids) -> bool {
        kids.clear();
        uint64_t off;
        if (!offsetOf(i, off)) return false;
        uint8_t marker = p[off];
        unsigned type = marker >> 4;
        if (type != 0xA && type != 0xB && type != 0xC && type != 0xD) return true;
        uint64_t pos = off + 1, items = marker & 0xF;
        if (items == 0xF) {
            if (pos >= table || (p[pos] >> 4) != 1) return false;
            unsigned size = 1u << (p[pos] & 0xF);
            if (size > 8 || pos + 1 + size > table) return false;
            items = bigEndian(p + pos + 1, size);
            pos += 1 + size;
        }
        uint64_t refs = type == 0xD ? items * 2 : items;
        if ((type == 0xD && items > (uint64_t(1) << 62)) || refs > (table - pos) / refSize) return false;
        kids.reserve(refs);
        for (uint64_t r = 0; r < refs; ++r) {
            uint64_t ref = bigEndian(p + pos + r * refSize, refSize);
            if (ref >= count) return false;
            kids.push_back(ref);
        }
        return true;
    };

    enum : uint8_t { kNew, kOpen, kDone };
    std::vector<uint8_t> state(count, kNew);
    std::vector<uint32_t> height(count, 0);
    std::vector<uint64_t> expanded(count, 0);
    struct Frame {
        uint64_t node;
        std::vector<uint64_t> kids;
        size_t next = 0;
    };
    std::vector<Frame> stack;
    uint64_t totalRefs = 0;
    auto open = [&](uint64_t node) -> bool {
        Frame f{node, {}, 0};
        if (!children(node, f.kids)) return false;
        totalRefs += f.kids.size();
        state[node] = kOpen;
        stack.push_back(std::move(f));
        return true;
    };
    if (!open(top)) return "damaged property list object";
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next < f.kids.size()) {
            uint64_t kid = f.kids[f.next++];
            if (state[kid] == kOpen) return "property list refers to itself";
            if (state[kid] == kNew) {
                if (stack.size() >= kMaxPlistDepth) return "property list nested too deeply";
                if (!open(kid)) return "damaged property list object";
            }
            continue;
        }
        uint32_t h = 0;
        uint64_t size = 1;
        for (uint64_t kid : f.kids) {
            h = std::max(h, height[kid]);
            size = std::min(size + expanded[kid], uint64_t(1) << 62);
        }
        if (h + 1 > kMaxPlistDepth) return "property list nested too deeply";
        height[f.node] = h + 1;
        expanded[f.node] = size;
        state[f.node] = kDone;
        stack.pop_back();
    }
    if (expanded[top] > 2 * (totalRefs + 1) + 1024) return "property list shares too many containers";
    return {};
}

enum class ClassKind { Array, Dictionary, Value, String, DataObject, Other };

ClassKind kindOf(const std::string& name) {
    if (name == "NSArray" || name == "NSMutableArray") return ClassKind::Array;
    if (name == "NSDictionary" || name == "NSMutableDictionary") return ClassKind::Dictionary;
    if (name == "NSValue") return ClassKind::Value;
    if (name == "NSString" || name == "NSMutableString") return ClassKind::String;
    if (name == "NSData" || name == "NSMutableData") return ClassKind::DataObject;
    return ClassKind::Other;
}

bool isUid(plist_t n) { return n && plist_get_node_type(n) == PLIST_UID; }

} // namespace

struct KeyedUnarchiver::Impl {
    plist_t root = nullptr;
    std::vector<plist_t> objects;
    plist_t current = nullptr;  // the dictionary keys are read from
    ArchiveClasses classes;
    Limits limits;
    std::vector<uint8_t> open;                           // per UID: being decoded
    std::unordered_map<uint64_t, ArchiveValue> decoded;  // archivable objects by UID
    size_t produced = 0;
    uint32_t depth = 0;

    ~Impl() {
        if (root) plist_free(root);
    }
};

KeyedUnarchiver::KeyedUnarchiver(const Bytes& archive, ArchiveClasses classes)
    : KeyedUnarchiver(archive, std::move(classes), Limits{}) {}

KeyedUnarchiver::KeyedUnarchiver(const Bytes& archive, ArchiveClasses classes, Limits limits)
    : d_(std::make_unique<Impl>()) {
    d_->classes = std::move(classes);
    d_->limits = limits;
    if (archive.size() > limits.maxArchiveBytes || archive.size() > UINT32_MAX) {
        fail("archive too large");
        return;
    }
    std::string bad = checkBinaryPlist(archive.data(), archive.size());
    if (!bad.empty()) {
        fail(bad);
        return;
    }
    plist_from_bin(reinterpret_cast<const char*>(archive.data()), uint32_t(archive.size()), &d_->root);
    plist_t root = d_->root;
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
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
    if (!top || plist_get_node_type(top) != PLIST_DICT || !objects || plist_get_node_type(objects) != PLIST_ARRAY) {
        fail("keyed archive without $top or $objects");
        return;
    }
    uint32_t count = plist_array_get_size(objects);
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
    std::free(it);
    d_->open.assign(d_->objects.size(), 0);
    d_->current = top;
}

KeyedUnarchiver::~KeyedUnarchiver() = default;

void KeyedUnarchiver::fail(const std::string& message) {
    if (error_.empty()) error_ = message;
}

const void* KeyedUnarchiver::lookup(const std::string& key) const {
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
        out.kind = Number::Int;
        out.i = int64_t(u);
        break;
    }
    case PLIST_REAL:
        plist_get_real_val(n, &out.r);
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
    double v = decodeDouble(key);
    if (v > FLT_MAX || v < -FLT_MAX) return 0;  // not finite as a float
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
    if (n.kind == Number::Int)
        return int32_t(std::clamp<int64_t>(n.i, INT32_MIN, INT32_MAX));
    return n.kind == Number::Real ? int32_t(std::clamp<int64_t>(clampToInt64(n.r), INT32_MIN, INT32_MAX)) : 0;
}

bool KeyedUnarchiver::decodeBool(const std::string& key) {
    Number n = numberOf(plist_t(lookup(key)));
    return n.kind == Number::Int ? n.i != 0 : n.kind == Number::Real ? n.r != 0 : false;
}

Point KeyedUnarchiver::decodePoint(const std::string& key) {
    plist_t n = plist_t(lookup(key));
    if (n && plist_get_node_type(n) == PLIST_STRING) {
        uint64_t len = 0;
        const char* s = plist_get_string_ptr(n, &len);
        return pointFromString(std::string_view(s, len)).value_or(Point());
    }
    ArchiveValue v = decodeValue(key);
    auto s = v.string();
    return s ? pointFromString(*s).value_or(Point()) : Point();
}

std::optional<std::string> KeyedUnarchiver::decodeString(const std::string& key) {
    ArchiveValue v = decodeValue(key);
    if (auto s = v.string()) return *s;
    return std::nullopt;
}

std::optional<Bytes> KeyedUnarchiver::decodeData(const std::string& key) {
    ArchiveValue v = decodeValue(key);
    if (auto s = v.data()) return *s;
    return std::nullopt;
}

std::optional<std::vector<Point>> KeyedUnarchiver::decodePoints(const std::string& key) {
    ArchiveValue v = decodeValue(key);
    auto a = v.array();
    if (!a) return std::nullopt;
    std::vector<Point> out;
    out.reserve(a->items.size());
    for (auto& item : a->items) {
        auto p = item.point();
        if (!p) return std::nullopt;
        out.push_back(*p);
    }
    return out;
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
        d.produced += n;
        if (d.produced > d.limits.maxDecodedValues) {
            fail("keyed archive decodes to too many values");
            return false;
        }
        return true;
    }

    bool uidOf(plist_t n, uint64_t& uid) {
        if (!isUid(n)) return false;
        plist_get_uid_val(n, &uid);
        if (uid >= d.objects.size()) {
            fail("UID reference out of range");
            return false;
        }
        return true;
    }

    std::optional<std::string> stringNode(plist_t n) {
        uint64_t len = 0;
        const char* s = plist_get_string_ptr(n, &len);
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
        return stringNode(name);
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
                fail("damaged collection");
                good = false;
                break;
            }
            out.push_back(uid);
        }
        std::free(it);
        return good;
    }

    ArchiveValue resolve(uint64_t uid) {
        if (!self.ok() || uid == 0) return {};
        auto cached = d.decoded.find(uid);
        if (cached != d.decoded.end()) return cached->second;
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
        ArchiveValue v = make(uid);
        --d.depth;
        d.open[uid] = 0;
        return self.ok() ? v : ArchiveValue();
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
            if (plist_get_node_type(n) == PLIST_BOOLEAN) return ArchiveValue(num.i != 0);
            if (num.kind == Number::Int) return ArchiveValue(num.i);
            if (num.kind == Number::Real) return ArchiveValue(num.r);
            return {};  // a non-finite real
        }
        case PLIST_DICT: return object(uid, n);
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
            if (!uidList(n, "NS.objects", uids) || !count(uids.size())) return {};
            ArchiveArray a;
            a.isMutable = *name == "NSMutableArray";
            a.items.reserve(uids.size());
            for (uint64_t u : uids) {
                a.items.push_back(resolve(u));
                if (!self.ok()) return {};
            }
            return a;
        }
        case ClassKind::Dictionary: {
            std::vector<uint64_t> keys, values;
            if (!uidList(n, "NS.keys", keys) || !uidList(n, "NS.objects", values)) return {};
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
            if (s && plist_get_node_type(s) == PLIST_STRING) text = stringNode(s);
            else if (s && uidOf(s, ref)) {
                ArchiveValue v = resolve(ref);
                if (v.string()) text = *v.string();
            }
            if (!text) return {};
            auto p = pointFromString(*text);
            return p ? ArchiveValue(*p) : ArchiveValue();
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
        const ArchiveClass* cls = nullptr;
        for (auto& c : d.classes)
            if (c.name == *name) cls = &c;
        if (!cls) {
            fail("class not allowed in keyed archive: " + *name);
            return {};
        }
        plist_t outer = d.current;
        d.current = n;
        std::shared_ptr<Archivable> made = cls->make(self);
        d.current = outer;
        if (!self.ok()) return {};
        ArchiveValue v(made);
        d.decoded.emplace(uid, v);
        return v;
    }
};

ArchiveValue KeyedUnarchiver::decodeValue(const std::string& key) {
    if (!ok()) return {};
    plist_t n = plist_t(lookup(key));
    if (!isUid(n)) return {};  // absent, or a scalar where an object belongs
    Resolver r{*this, *d_};
    uint64_t uid;
    if (!r.uidOf(n, uid)) return {};
    return r.resolve(uid);
}

ArchiveValue KeyedUnarchiver::unarchivedValue(const Bytes& archive, const ArchiveClasses& classes,
                                              const std::string& key, std::string* error) {
    KeyedUnarchiver u(archive, classes);
    ArchiveValue v = u.decodeValue(key);
    if (!u.ok()) {
        ORV_LOG("Cannot read keyed archive: %s", u.error().c_str());
        if (error) *error = u.error();
        return {};
    }
    if (error) error->clear();
    return v;
}

} // namespace foundation
