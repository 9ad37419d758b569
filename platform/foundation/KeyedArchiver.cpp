/*
 * Encodes values and object graphs as a keyed archive in binary property-list form, and converts
 * points to and from text. Two layers of numbering are at work: the plist writer numbers
 * everything it stores, while the archiver numbers the entries of "$objects" with UIDs, through
 * which archived objects refer to each other. Encoding calls add key and value pairs to the
 * dictionary being filled, which is swapped while a nested object encodes itself. Finishing closes
 * the top dictionary, wraps it with the object list and serializes the table; it yields data just
 * once per archiver.
 */
#include "platform/foundation/KeyedArchiver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace foundation {

// A linear search that returns the first match, or null when there is none. The pointer refers
// into `items`, so it must not outlive the dictionary or a change to it.
const ArchiveValue* ArchiveDictionary::find(std::string_view key) const {
    for (auto& [k, v] : items)
        if (k == key) return &v;
    return nullptr;
}

std::string stringFromPoint(Point p) {
    // Large enough: the shortest round-trip form of a double takes at most 24 characters, so two
    // of them and the four punctuation characters need 52. The point (1.5, -2) becomes "{1.5,
    // -2}", whatever the locale.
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
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (i < s.size() && s[i] == '+') ++i;
    auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + s.size(), out);
    // from_chars also reads "inf" and "nan", so these are refused separately. `out` may have been
    // overwritten even when the result is false.
    if (ec != std::errc() || !std::isfinite(out)) return false;
    i = size_t(ptr - s.data());
    return true;
}
// Leading white space is consumed even on a mismatch; the index then rests on the character that
// did not fit.
bool expect(std::string_view s, size_t& i, char c) {
    skipSpace(s, i);
    if (i >= s.size() || s[i] != c) return false;
    ++i;
    return true;
}
} // namespace

// Accepts white space around each part, as in " { 1 , 2 } ", but requires both braces and the
// comma. The whole text has to be used up, so "{1, 2}x" gives nothing.
std::optional<Point> pointFromString(std::string_view s) {
    size_t i = 0;
    Point p;
    if (!expect(s, i, '{') || !parseNumber(s, i, p.x) || !expect(s, i, ',') || !parseNumber(s, i, p.y) ||
        !expect(s, i, '}'))
        return std::nullopt;
    skipSpace(s, i);
    if (i != s.size()) return std::nullopt;  // text after the point
    return p;
}

namespace {

// A binary property list ("bplist00") built as a flat object table and
// written in one pass. Equal scalars are stored once. (The property-list
// library's own binary writer slows down quadratically with the object count,
// which a session of painted strokes reaches.)
class BinaryPlistWriter {
public:
    using Ref = uint64_t;
    using Bytes = std::vector<uint8_t>;

    Ref integer(int64_t v) {
        return unique(ints_, v, [&] {
            Bytes b;
            // The low digit of the marker is the power of two of the byte count. 300 is written as
            // 11 01 2C. The shorter forms are read as unsigned, so a negative number needs the
            // 8-byte form.
            if (v >= 0 && v <= 0xFF) pushInt(b, 0x10, uint64_t(v), 1);
            else if (v >= 0 && v <= 0xFFFF) pushInt(b, 0x11, uint64_t(v), 2);
            else if (v >= 0 && v <= 0xFFFFFFFFLL) pushInt(b, 0x12, uint64_t(v), 4);
            else pushInt(b, 0x13, uint64_t(v), 8);  // 8 bytes are signed
            return b;
        });
    }
    // A float is stored in 4 bytes, as the platform stores its float numbers.
    Ref real(double v, bool single) {
        Bytes b;
        if (single) {
            float f = float(v);
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            pushInt(b, 0x22, bits, 4);
        } else {
            uint64_t bits;
            std::memcpy(&bits, &v, 8);
            pushInt(b, 0x23, bits, 8);
        }
        // The key is the encoded bytes with their marker, so the same number as float and as
        // double stays two objects, and 0.0 and -0.0 are kept apart.
        return unique(reals_, std::string(b.begin(), b.end()), [&] { return b; });
    }
    Ref boolean(bool v) {
        // Each truth value is written on first use and its reference reused afterwards.
        Ref& r = v ? true_ : false_;
        if (r == kNone) r = scalar(Bytes{uint8_t(v ? 0x09 : 0x08)});
        return r;
    }
    Ref uid(uint64_t v) {
        return unique(uids_, v, [&] {
            Bytes b;
            // Here the low digit is the byte count minus one, not a power of two as for integers:
            // UID 300 is written as 81 01 2C. UIDs have their own map, since UID 5 and the integer
            // 5 are different objects.
            unsigned n = v <= 0xFF ? 1 : v <= 0xFFFF ? 2 : v <= 0xFFFFFFFFULL ? 4 : 8;
            pushInt(b, uint8_t(0x80 | (n - 1)), v, n);
            return b;
        });
    }
    // `shared`: equal strings are stored once.
    Ref string(const std::string& s, bool shared = true) {
        // An unshared string is not entered in the map either, so a later shared string with the
        // same text is stored again.
        if (!shared) return scalar(stringBytes(s));
        return unique(strings_, s, [&] { return stringBytes(s); });
    }
    static Bytes stringBytes(const std::string& s) {
        {
            Bytes b;
            // ASCII text takes one byte per character. Anything else becomes big-endian UTF-16,
            // whose count is in 16-bit units, not bytes: "é" is written as 61 00 E9.
            bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return uint8_t(c) < 0x80; });
            if (ascii) {
                pushCount(b, 0x50, s.size());
                b.insert(b.end(), s.begin(), s.end());
            } else {
                std::vector<uint16_t> units = utf16(s);
                pushCount(b, 0x60, units.size());
                for (uint16_t u : units) {
                    b.push_back(uint8_t(u >> 8));
                    b.push_back(uint8_t(u));
                }
            }
            return b;
        }
    }
    // Equal data blocks are not merged; each call stores its own copy.
    Ref data(const uint8_t* p, size_t n) {
        Bytes b;
        pushCount(b, 0x40, n);
        b.insert(b.end(), p, p + n);
        return scalar(b);
    }
    Ref array(std::vector<Ref> items) { return add(Object{0, 0, std::move(items), false, true}); }
    // Keys and values, in order; keys are string refs.
    Ref dict(std::vector<Ref> keysThenValues) { return add(Object{0, 0, std::move(keysThenValues), true, true}); }

    // Lays out the header, the objects in reference order, the offset table and the trailer. `top`
    // is the reference of the root object.
    Bytes finish(Ref top) const {
        uint64_t count = objects_.size();
        // One width serves for all references in the file, so it is chosen from the object count
        // before a container is written: 300 objects need 2 bytes per reference.
        unsigned refSize = bytesFor(count);
        Bytes out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        std::vector<uint64_t> offsets;
        offsets.reserve(count);
        for (const Object& o : objects_) {
            // Offsets count from the start of the file, including the 8-byte header.
            offsets.push_back(out.size());
            if (!o.container) {
                out.insert(out.end(), scalars_.begin() + long(o.begin), scalars_.begin() + long(o.end));
                continue;
            }
            Bytes head;
            // A dictionary's count is its number of pairs, half its references.
            pushCount(head, o.isDict ? 0xD0 : 0xA0, o.isDict ? o.refs.size() / 2 : o.refs.size());
            out.insert(out.end(), head.begin(), head.end());
            for (Ref r : o.refs) pushBigEndian(out, r, refSize);
        }
        uint64_t table = out.size();
        // The table begins after the last object, so a width that holds its position holds the
        // offsets in it too.
        unsigned offsetSize = bytesFor(table);
        for (uint64_t off : offsets) pushBigEndian(out, off, offsetSize);
        // Starts the 32-byte trailer that readers locate from the end of the file: 6 zero bytes,
        // the two widths, then the object count, the root and the table position in 8 bytes each.
        out.insert(out.end(), 6, 0);
        out.push_back(uint8_t(offsetSize));
        out.push_back(uint8_t(refSize));
        pushBigEndian(out, count, 8);
        pushBigEndian(out, top, 8);
        pushBigEndian(out, table, 8);
        return out;
    }

private:
    static constexpr Ref kNone = ~Ref(0);
    // Either a range in scalars_ or a list of references, as `container` tells. The range is kept
    // as indexes because scalars_ may reallocate as it grows.
    struct Object {
        size_t begin = 0, end = 0;  // a scalar's whole encoding in scalars_
        std::vector<Ref> refs;      // a container's references
        bool isDict = false;
        bool container = false;
    };

    Ref add(Object o) {
        o.container = true;
        objects_.push_back(std::move(o));
        return objects_.size() - 1;
    }
    Ref scalar(const Bytes& b) {
        Object o;
        o.begin = scalars_.size();
        scalars_.insert(scalars_.end(), b.begin(), b.end());
        o.end = scalars_.size();
        objects_.push_back(std::move(o));
        return objects_.size() - 1;
    }
    template <class Map, class Key, class Make>
    Ref unique(Map& map, const Key& key, Make&& make) {
        // `make` runs just when the key is new, so a repeated value costs a lookup but no
        // encoding.
        auto it = map.find(key);
        if (it != map.end()) return it->second;
        Ref r = scalar(make());
        map.emplace(key, r);
        return r;
    }

    static unsigned bytesFor(uint64_t v) { return v <= 0xFF ? 1 : v <= 0xFFFF ? 2 : v <= 0xFFFFFFFFULL ? 4 : 8; }
    static void pushBigEndian(Bytes& b, uint64_t v, unsigned n) {
        for (unsigned i = n; i-- > 0;) b.push_back(uint8_t(v >> (8 * i)));
    }
    static void pushInt(Bytes& b, uint8_t marker, uint64_t v, unsigned n) {
        b.push_back(marker);
        pushBigEndian(b, v, n);
    }
    // A marker with its count, the count following as an integer from 15 on.
    static void pushCount(Bytes& b, uint8_t marker, uint64_t n) {
        if (n < 15) {
            b.push_back(uint8_t(marker | n));
            return;
        }
        // A low digit of 15 announces a separate count. A 20-character ASCII string starts with 5F
        // 10 14: the marker, a 1-byte integer marker and 20.
        b.push_back(uint8_t(marker | 0x0F));
        unsigned size = bytesFor(n);
        pushInt(b, uint8_t(0x10 | (size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3)), n, size);
    }
    // UTF-8 to UTF-16; a malformed sequence gives U+FFFD.
    static std::vector<uint16_t> utf16(const std::string& s) {
        std::vector<uint16_t> out;
        out.reserve(s.size());
        size_t i = 0;
        while (i < s.size()) {
            uint8_t c = uint8_t(s[i]);
            uint32_t cp = 0xFFFD;
            // The lead byte gives the sequence length; 0 stands for a stray continuation byte or
            // an impossible lead byte.
            size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
            if (len == 0 || i + len > s.size()) {
                ++i;
            } else {
                cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
                bool good = true;
                for (size_t k = 1; k < len; ++k) {
                    uint8_t cc = uint8_t(s[i + k]);
                    if ((cc >> 6) != 2) good = false;
                    cp = (cp << 6) | (cc & 0x3F);
                }
                // Smallest code point for each length. A smaller one is an overlong form: C0 80
                // decodes to 0, below 0x80, and is replaced.
                static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
                if (!good || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
                // After a bad continuation byte only the lead byte is skipped, so a valid
                // character behind it survives: C3 41 gives U+FFFD and then "A".
                i += good ? len : 1;
            }
            if (cp >= 0x10000) {
                // Beyond 16 bits a surrogate pair is needed. U+1F600 leaves 0xF600, whose upper
                // bits give D83D and whose lower ten give DE00.
                cp -= 0x10000;
                out.push_back(uint16_t(0xD800 | (cp >> 10)));
                out.push_back(uint16_t(0xDC00 | (cp & 0x3FF)));
            } else {
                out.push_back(uint16_t(cp));
            }
        }
        return out;
    }

    std::vector<Object> objects_;
    Bytes scalars_;
    std::unordered_map<int64_t, Ref> ints_;
    std::unordered_map<std::string, Ref> reals_;
    std::unordered_map<uint64_t, Ref> uids_;
    std::unordered_map<std::string, Ref> strings_;
    Ref true_ = kNone, false_ = kNone;
};

} // namespace

// Two kinds of number must not be mixed up: a Ref indexes the writer's table, a UID indexes
// `objects`. A UID has to pass through w.uid() before it can be stored in a dictionary or array.
struct KeyedArchiver::Impl {
    using Ref = BinaryPlistWriter::Ref;
    BinaryPlistWriter w;
    // "$objects": per UID, the written object (filled in when complete).
    std::vector<Ref> objects;
    // The keys and values of the dictionary being filled ("$top" at first).
    std::vector<Ref>* current = nullptr;
    std::vector<Ref> top;
    std::unordered_map<std::string, uint64_t> strings;
    // Keyed by address, so encoded objects have to stay alive until encoding ends; another object
    // at a reused address would be taken for the earlier one.
    std::unordered_map<const Archivable*, uint64_t> encoded;
    std::unordered_map<std::string, uint64_t> classes;
    bool finished = false;

    Impl() {
        // Takes UID 0, which is why null pointers, absent strings and empty values are encoded as
        // UID 0.
        objects.push_back(w.string("$null"));
        current = &top;
    }

    uint64_t add(Ref r) {
        objects.push_back(r);
        return objects.size() - 1;
    }
    // The placeholder is overwritten once the object is complete. Reserving first fixes the UID
    // before the contents, which may refer back to it, are encoded.
    uint64_t reserve() { return add(BinaryPlistWriter::Ref(0)); }

    // Dictionaries are collected as key, value, key, value ... and split on completion.
    Ref finishDict(const std::vector<Ref>& pairs) {
        // The writer wants the keys first and then the values: k1, v1, k2, v2 becomes k1, k2, v1,
        // v2.
        std::vector<Ref> kv(pairs.size());
        size_t n = pairs.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            kv[i] = pairs[2 * i];
            kv[n + i] = pairs[2 * i + 1];
        }
        return w.dict(std::move(kv));
    }

    template <class Names>
    uint64_t classEntry(const Names& hierarchy) {
        // The list must not be empty: its first name is the class itself, followed by its
        // ancestors. That first name alone is the cache key, so a later list starting with the
        // same name reuses the entry already written.
        std::string name(*std::begin(hierarchy));
        auto it = classes.find(name);
        if (it != classes.end()) return it->second;
        std::vector<Ref> names;
        for (auto& n : hierarchy) names.push_back(w.string(n));
        Ref list = w.array(std::move(names));
        Ref entry = finishDict({w.string("$classes"), list, w.string("$classname"), w.string(name)});
        uint64_t uid = add(entry);
        classes.emplace(name, uid);
        return uid;
    }

    // The writer already merges equal text; this map also keeps equal strings on one UID instead
    // of adding another "$objects" entry.
    uint64_t string(const std::string& s) {
        auto it = strings.find(s);
        if (it != strings.end()) return it->second;
        uint64_t uid = add(w.string(s));
        strings.emplace(s, uid);
        return uid;
    }

    // A container object: its dictionary is filled by `fill`, then gets its class.
    using Hierarchy = std::vector<std::string>;
    static const Hierarchy& hierarchyOf(const char* which) {
        static const Hierarchy value{"NSValue", "NSObject"}, array{"NSArray", "NSObject"},
            mutableArray{"NSMutableArray", "NSArray", "NSObject"}, dictionary{"NSDictionary", "NSObject"},
            mutableDictionary{"NSMutableDictionary", "NSDictionary", "NSObject"};
        // A name that matches none of the first four falls through to the mutable dictionary.
        std::string_view w(which);
        return w == "NSValue"          ? value
               : w == "NSArray"        ? array
               : w == "NSMutableArray" ? mutableArray
               : w == "NSDictionary"   ? dictionary
                                       : mutableDictionary;
    }

    template <class Fill>
    uint64_t container(const Hierarchy& hierarchy, Fill&& fill) {
        // Unlike strings and objects, containers are not merged: two equal arrays or points get
        // two UIDs. The UID is taken before `fill` runs, so a container comes before the entries
        // its contents add.
        uint64_t uid = reserve();
        std::vector<Ref> pairs;
        fill(pairs);
        uint64_t cls = classEntry(hierarchy);
        pairs.push_back(w.string("$class"));
        pairs.push_back(w.uid(cls));
        objects[uid] = finishDict(pairs);
        return uid;
    }

    uint64_t object(const Archivable& o, KeyedArchiver& self) {
        auto it = encoded.find(&o);
        if (it != encoded.end()) return it->second;
        uint64_t uid = reserve();
        // Registered before the object encodes itself, so a cycle back to it finds the UID instead
        // of recursing forever. An object reached by two paths is likewise written once.
        encoded.emplace(&o, uid);
        std::vector<Ref> pairs;
        std::vector<Ref>* outer = current;
        // The object's encode calls now land in its own dictionary. The previous one is restored
        // afterwards, so nesting works to any depth the stack allows.
        current = &pairs;
        o.encodeWithCoder(self);
        current = outer;
        uint64_t cls = classEntry(o.archiveClassHierarchy());
        pairs.push_back(w.string("$class"));
        pairs.push_back(w.uid(cls));
        objects[uid] = finishDict(pairs);
        return uid;
    }

    Ref uidArray(const std::vector<ArchiveValue>& items, KeyedArchiver& self) {
        std::vector<Ref> uids;
        uids.reserve(items.size());
        // Encoding an item may add many objects of its own, so the array is written after its
        // items.
        for (auto& item : items) uids.push_back(w.uid(value(item, self)));
        return w.array(std::move(uids));
    }

    // Returns the UID of the encoded value. Numbers, booleans and data get a new "$objects" entry
    // on each call, even where the writer shares the stored number or boolean behind it.
    uint64_t value(const ArchiveValue& v, KeyedArchiver& self) {
        struct Visit {
            Impl& d;
            KeyedArchiver& self;
            uint64_t operator()(std::monostate) { return 0; }
            uint64_t operator()(const std::string& s) { return d.string(s); }
            uint64_t operator()(const Bytes& data) { return d.add(d.w.data(data.data(), data.size())); }
            uint64_t operator()(int64_t i) { return d.add(d.w.integer(i)); }
            uint64_t operator()(double r) { return d.add(d.w.real(r, false)); }
            uint64_t operator()(bool b) { return d.add(d.w.boolean(b)); }
            uint64_t operator()(const Point& p) {
                return d.container(hierarchyOf("NSValue"), [&](std::vector<Ref>& pairs) {
                    // The text bypasses the shared-string map, so a long list of points does not
                    // make that map grow.
                    pairs.insert(pairs.end(), {d.w.string("NS.pointval"), d.w.string(stringFromPoint(p), false),
                                               d.w.string("NS.special"), d.w.integer(1)});
                });
            }
            uint64_t operator()(const ArchiveValue::Object& o) { return o ? d.object(*o, self) : 0; }
            uint64_t operator()(const ArchiveArray& a) {
                return d.container(hierarchyOf(a.isMutable ? "NSMutableArray" : "NSArray"), [&](std::vector<Ref>& pairs) {
                    Ref list = d.uidArray(a.items, self);
                    pairs.insert(pairs.end(), {d.w.string("NS.objects"), list});
                });
            }
            uint64_t operator()(const ArchiveDictionary& m) {
                return d.container(hierarchyOf(m.isMutable ? "NSMutableDictionary" : "NSDictionary"), [&](std::vector<Ref>& pairs) {
                    std::vector<Ref> keys;
                    // Keys and values go into two parallel lists matched by position, so both
                    // loops have to follow the order of `items`. Keys are shared with other
                    // archived strings of the same text.
                    for (auto& item : m.items) keys.push_back(d.w.uid(d.string(item.first)));
                    std::vector<ArchiveValue> values;
                    values.reserve(m.items.size());
                    for (auto& item : m.items) values.push_back(item.second);
                    Ref keyList = d.w.array(std::move(keys));
                    Ref valueList = d.uidArray(values, self);
                    pairs.insert(pairs.end(), {d.w.string("NS.keys"), keyList, d.w.string("NS.objects"), valueList});
                });
            }
        };
        return std::visit(Visit{*this, self}, v.storage());
    }

    void set(const std::string& key, Ref value) {
        // A key written twice keeps its last value, as in a dictionary.
        Ref k = w.string(key);
        // Keys are compared by reference, which works because shared strings with equal text have
        // one reference. The scan covers just the dictionary being filled, so equal keys in
        // different objects don't collide.
        for (size_t i = 0; i < current->size(); i += 2)
            if ((*current)[i] == k) {
                (*current)[i + 1] = value;
                return;
            }
        current->push_back(k);
        current->push_back(value);
    }
};

KeyedArchiver::KeyedArchiver() : d_(std::make_unique<Impl>()) {}
KeyedArchiver::~KeyedArchiver() = default;

// Numbers and booleans encoded under a key sit directly in the dictionary. Strings, points, data
// and objects are stored as UIDs into "$objects".
void KeyedArchiver::encodeFloat(float v, const std::string& key) { d_->set(key, d_->w.real(double(v), true)); }
void KeyedArchiver::encodeDouble(double v, const std::string& key) { d_->set(key, d_->w.real(v, false)); }
void KeyedArchiver::encodeInt32(int32_t v, const std::string& key) { encodeInt64(v, key); }
void KeyedArchiver::encodeInt64(int64_t v, const std::string& key) { d_->set(key, d_->w.integer(v)); }
void KeyedArchiver::encodeBool(bool v, const std::string& key) { d_->set(key, d_->w.boolean(v)); }

// The point is archived as a plain string here, whereas a Point inside an ArchiveValue becomes an
// NSValue object. A reader has to expect the form that was used.
void KeyedArchiver::encodePoint(Point p, const std::string& key) {
    d_->set(key, d_->w.uid(d_->string(stringFromPoint(p))));
}

// An absent string refers to "$null", while an empty one gets an entry of its own, so the two stay
// distinct.
void KeyedArchiver::encodeString(const std::optional<std::string>& s, const std::string& key) {
    d_->set(key, d_->w.uid(s ? d_->string(*s) : 0));
}

void KeyedArchiver::encodeData(const Bytes& data, const std::string& key) { encodeValue(ArchiveValue(data), key); }

void KeyedArchiver::encodeObject(const Archivable* object, const std::string& key) {
    // Computed before the key is set: encoding the object moves `current`.
    uint64_t uid = object ? d_->object(*object, *this) : 0;
    d_->set(key, d_->w.uid(uid));
}

// Wraps the points in an array value, so each is archived as a separate NSValue object, equal ones
// included.
void KeyedArchiver::encodePoints(const std::vector<Point>& points, const std::string& key, bool isMutable) {
    ArchiveArray a;
    a.isMutable = isMutable;
    a.items.reserve(points.size());
    for (auto& p : points) a.items.emplace_back(p);
    encodeValue(a, key);
}

// The value is encoded completely before its key is set, so entries of nested objects reach
// "$objects" first.
void KeyedArchiver::encodeValue(const ArchiveValue& value, const std::string& key) {
    uint64_t uid = d_->value(value, *this);
    d_->set(key, d_->w.uid(uid));
}

Bytes KeyedArchiver::finishEncoding() {
    // A second call returns empty data instead of writing the closing dictionaries into the table
    // again.
    if (d_->finished) return {};
    d_->finished = true;
    auto& w = d_->w;
    Impl::Ref top = d_->finishDict(d_->top);
    // The list is copied into the table at this point, so it has to be complete: an object encoded
    // later would not appear in it.
    Impl::Ref objects = w.array(d_->objects);
    Impl::Ref root = d_->finishDict({w.string("$version"), w.integer(100000), w.string("$archiver"),
                                     w.string("NSKeyedArchiver"), w.string("$top"), top, w.string("$objects"),
                                     objects});
    return w.finish(root);
}

// Archives a single value with an archiver of its own; `key` is the name under which a reader
// finds it in "$top".
Bytes KeyedArchiver::archivedData(const ArchiveValue& root, const std::string& key) {
    KeyedArchiver a;
    a.encodeValue(root, key);
    return a.finishEncoding();
}

} // namespace foundation
