#include "platform/foundation/KeyedArchiver.h"

#include <plist/plist.h>

#include <charconv>
#include <cstdlib>
#include <unordered_map>

namespace foundation {

const ArchiveValue* ArchiveDictionary::find(std::string_view key) const {
    for (auto& [k, v] : items)
        if (k == key) return &v;
    return nullptr;
}

std::string stringFromPoint(Point p) {
    char buf[80];
    char* out = buf;
    *out++ = '{';
    out = std::to_chars(out, buf + sizeof buf, p.x).ptr;
    *out++ = ',';
    *out++ = ' ';
    out = std::to_chars(out, buf + sizeof buf, p.y).ptr;
    *out++ = '}';
    return std::string(buf, out);
}

namespace {
void skipSpace(std::string_view s, size_t& i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
}
bool parseNumber(std::string_view s, size_t& i, double& out) {
    skipSpace(s, i);
    if (i < s.size() && s[i] == '+') ++i;
    auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), out);
    if (ec != std::errc() || !std::isfinite(out)) return false;
    i = size_t(ptr - s.data());
    return true;
}
bool expect(std::string_view s, size_t& i, char c) {
    skipSpace(s, i);
    if (i >= s.size() || s[i] != c) return false;
    ++i;
    return true;
}
} // namespace

std::optional<Point> pointFromString(std::string_view s) {
    size_t i = 0;
    Point p;
    if (!expect(s, i, '{') || !parseNumber(s, i, p.x) || !expect(s, i, ',') || !parseNumber(s, i, p.y) ||
        !expect(s, i, '}'))
        return std::nullopt;
    return p;
}

struct KeyedArchiver::Impl {
    plist_t top = plist_new_dict();
    std::vector<plist_t> objects{plist_new_string("$null")};
    plist_t current = top;  // the dictionary keys are written into
    std::unordered_map<std::string, uint64_t> strings;
    std::unordered_map<const Archivable*, uint64_t> encoded;
    std::unordered_map<std::string, uint64_t> classes;
    bool finished = false;

    ~Impl() {
        if (!finished) {
            plist_free(top);
            for (plist_t o : objects)
                if (o) plist_free(o);
        }
    }

    uint64_t add(plist_t node) {
        objects.push_back(node);
        return objects.size() - 1;
    }
    uint64_t reserve() { return add(nullptr); }

    uint64_t classEntry(const std::vector<std::string>& hierarchy) {
        auto it = classes.find(hierarchy.front());
        if (it != classes.end()) return it->second;
        plist_t c = plist_new_dict();
        plist_t list = plist_new_array();
        for (auto& name : hierarchy) plist_array_append_item(list, plist_new_string(name.c_str()));
        plist_dict_set_item(c, "$classes", list);
        plist_dict_set_item(c, "$classname", plist_new_string(hierarchy.front().c_str()));
        uint64_t uid = add(c);
        classes.emplace(hierarchy.front(), uid);
        return uid;
    }

    uint64_t string(const std::string& s) {
        auto it = strings.find(s);
        if (it != strings.end()) return it->second;
        uint64_t uid = add(plist_new_string(s.c_str()));
        strings.emplace(s, uid);
        return uid;
    }

    // A container object: its dictionary is filled by `fill`, then gets its class.
    template <class Fill>
    uint64_t container(const std::vector<std::string>& hierarchy, Fill&& fill) {
        uint64_t uid = reserve();
        plist_t dict = plist_new_dict();
        fill(dict);
        plist_dict_set_item(dict, "$class", plist_new_uid(classEntry(hierarchy)));
        objects[uid] = dict;
        return uid;
    }

    uint64_t object(const Archivable& o, KeyedArchiver& self) {
        auto it = encoded.find(&o);
        if (it != encoded.end()) return it->second;
        uint64_t uid = reserve();
        encoded.emplace(&o, uid);
        plist_t dict = plist_new_dict();
        plist_t outer = current;
        current = dict;
        o.encodeWithCoder(self);
        current = outer;
        plist_dict_set_item(dict, "$class", plist_new_uid(classEntry(o.archiveClassHierarchy())));
        objects[uid] = dict;
        return uid;
    }

    plist_t uidArray(const std::vector<ArchiveValue>& items, KeyedArchiver& self) {
        std::vector<uint64_t> uids;
        uids.reserve(items.size());
        for (auto& item : items) uids.push_back(value(item, self));
        plist_t list = plist_new_array();
        for (uint64_t u : uids) plist_array_append_item(list, plist_new_uid(u));
        return list;
    }

    uint64_t value(const ArchiveValue& v, KeyedArchiver& self) {
        struct Visit {
            Impl& d;
            KeyedArchiver& self;
            uint64_t operator()(std::monostate) { return 0; }
            uint64_t operator()(const std::string& s) { return d.string(s); }
            uint64_t operator()(const Data& data) {
                return d.add(plist_new_data(reinterpret_cast<const char*>(data.data()), data.size()));
            }
            uint64_t operator()(int64_t i) { return d.add(plist_new_uint(uint64_t(i))); }
            uint64_t operator()(double r) { return d.add(plist_new_real(r)); }
            uint64_t operator()(bool b) { return d.add(plist_new_bool(b)); }
            uint64_t operator()(const Point& p) {
                return d.container({"NSValue", "NSObject"}, [&](plist_t dict) {
                    plist_dict_set_item(dict, "NS.pointval", plist_new_string(stringFromPoint(p).c_str()));
                    plist_dict_set_item(dict, "NS.special", plist_new_uint(1));
                });
            }
            uint64_t operator()(const ArchiveValue::Object& o) { return o ? d.object(*o, self) : 0; }
            uint64_t operator()(const ArchiveArray& a) {
                auto hierarchy = a.isMutable ? std::vector<std::string>{"NSMutableArray", "NSArray", "NSObject"}
                                             : std::vector<std::string>{"NSArray", "NSObject"};
                return d.container(hierarchy, [&](plist_t dict) {
                    plist_dict_set_item(dict, "NS.objects", d.uidArray(a.items, self));
                });
            }
            uint64_t operator()(const ArchiveDictionary& m) {
                auto hierarchy = m.isMutable
                                     ? std::vector<std::string>{"NSMutableDictionary", "NSDictionary", "NSObject"}
                                     : std::vector<std::string>{"NSDictionary", "NSObject"};
                return d.container(hierarchy, [&](plist_t dict) {
                    plist_t keys = plist_new_array();
                    for (auto& item : m.items) plist_array_append_item(keys, plist_new_uid(d.string(item.first)));
                    std::vector<ArchiveValue> values;
                    values.reserve(m.items.size());
                    for (auto& item : m.items) values.push_back(item.second);
                    plist_dict_set_item(dict, "NS.keys", keys);
                    plist_dict_set_item(dict, "NS.objects", d.uidArray(values, self));
                });
            }
        };
        return std::visit(Visit{*this, self}, v.storage());
    }

    void set(const std::string& key, plist_t node) { plist_dict_set_item(current, key.c_str(), node); }
};

KeyedArchiver::KeyedArchiver() : d_(std::make_unique<Impl>()) {}
KeyedArchiver::~KeyedArchiver() = default;

void KeyedArchiver::encodeFloat(float v, const std::string& key) { d_->set(key, plist_new_real(double(v))); }
void KeyedArchiver::encodeDouble(double v, const std::string& key) { d_->set(key, plist_new_real(v)); }
void KeyedArchiver::encodeInt32(int32_t v, const std::string& key) { encodeInt64(v, key); }
void KeyedArchiver::encodeInt64(int64_t v, const std::string& key) {
    // Negative values take the 8-byte signed form of the binary format.
    d_->set(key, plist_new_uint(uint64_t(v)));
}
void KeyedArchiver::encodeBool(bool v, const std::string& key) { d_->set(key, plist_new_bool(v)); }

void KeyedArchiver::encodePoint(Point p, const std::string& key) {
    d_->set(key, plist_new_uid(d_->string(stringFromPoint(p))));
}

void KeyedArchiver::encodeString(const std::optional<std::string>& s, const std::string& key) {
    d_->set(key, plist_new_uid(s ? d_->string(*s) : 0));
}

void KeyedArchiver::encodeData(const Data& data, const std::string& key) { encodeValue(ArchiveValue(data), key); }

void KeyedArchiver::encodeObject(const Archivable* object, const std::string& key) {
    // Computed before the key is set: encoding the object moves `current`.
    uint64_t uid = object ? d_->object(*object, *this) : 0;
    d_->set(key, plist_new_uid(uid));
}

void KeyedArchiver::encodePoints(const std::vector<Point>& points, const std::string& key, bool isMutable) {
    ArchiveArray a;
    a.isMutable = isMutable;
    a.items.reserve(points.size());
    for (auto& p : points) a.items.emplace_back(p);
    encodeValue(a, key);
}

void KeyedArchiver::encodeValue(const ArchiveValue& value, const std::string& key) {
    uint64_t uid = d_->value(value, *this);
    d_->set(key, plist_new_uid(uid));
}

Data KeyedArchiver::finishEncoding() {
    if (d_->finished) return {};
    d_->finished = true;
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$version", plist_new_uint(100000));
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$top", d_->top);
    plist_t objects = plist_new_array();
    for (plist_t o : d_->objects) plist_array_append_item(objects, o);
    plist_dict_set_item(root, "$objects", objects);
    d_->objects.clear();

    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    Data out;
    if (bin) {
        out.assign(reinterpret_cast<uint8_t*>(bin), reinterpret_cast<uint8_t*>(bin) + length);
        plist_to_bin_free(bin);
    }
    plist_free(root);
    return out;
}

Data KeyedArchiver::archivedData(const ArchiveValue& root, const std::string& key) {
    KeyedArchiver a;
    a.encodeValue(root, key);
    return a.finishEncoding();
}

} // namespace foundation
