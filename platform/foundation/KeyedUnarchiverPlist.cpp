#include "platform/foundation/KeyedUnarchiverPlist.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace foundation::archiveplist {

namespace {

// A keyed archive is shallow (top, "$objects", an object, its "NS.objects",
// a UID), so deeper lists are refused before they reach the parser.
constexpr uint32_t kMaxPlistDepth = 8;
// The XML parser looks up every key it adds in the dictionary so far, which
// is quadratic in the size of one dictionary. An archive's dictionaries are
// its objects, a few dozen keys each.
constexpr size_t kMaxXmlDictionaryKeys = 4096;

uint64_t bigEndian(const uint8_t* p, unsigned size) {
    uint64_t v = 0;
    for (unsigned i = 0; i < size; ++i) v = (v << 8) | p[i];
    return v;
}

void pushBigEndian(Bytes& b, uint64_t v, unsigned n) {
    for (unsigned i = n; i-- > 0;) b.push_back(uint8_t(v >> (8 * i)));
}

// The layout of a binary list: trailer, offset table, objects.
struct Binary {
    const uint8_t* p;
    size_t n;
    unsigned offSize = 0, refSize = 0;
    uint64_t count = 0, top = 0, table = 0;

    bool offsetOf(uint64_t i, uint64_t& off) const {
        off = bigEndian(p + table + i * offSize, offSize);
        return off >= 8 && off < table;
    }
    // The item count of the object at `off` (after its marker); `pos` moves past it.
    bool countAt(uint64_t off, uint64_t& pos, uint64_t& items) const {
        pos = off + 1;
        items = p[off] & 0xF;
        if (items != 0xF) return true;
        if (pos >= table || (p[pos] >> 4) != 1) return false;
        unsigned size = 1u << (p[pos] & 0xF);
        if (size > 8 || pos + 1 + size > table) return false;
        items = bigEndian(p + pos + 1, size);
        pos += 1 + size;
        return true;
    }
    // References of container `i` into `kids` (empty for scalars).
    bool children(uint64_t i, std::vector<uint64_t>& kids) const {
        kids.clear();
        uint64_t off;
        if (!offsetOf(i, off)) return false;
        unsigned type = p[off] >> 4;
        if (type != 0xA && type != 0xB && type != 0xC && type != 0xD) return true;
        uint64_t pos, items;
        if (!countAt(off, pos, items)) return false;
        uint64_t refs = type == 0xD ? items * 2 : items;
        if ((type == 0xD && items > (uint64_t(1) << 62)) || refs > (table - pos) / refSize) return false;
        kids.reserve(refs);
        for (uint64_t r = 0; r < refs; ++r) {
            uint64_t ref = bigEndian(p + pos + r * refSize, refSize);
            if (ref >= count) return false;
            kids.push_back(ref);
        }
        return true;
    }
};

std::string readTrailer(Binary& b) {
    if (b.n < 8 + 32 || std::memcmp(b.p, "bplist00", 8) != 0) return "not a property list";
    const uint8_t* t = b.p + b.n - 32;
    b.offSize = t[6];
    b.refSize = t[7];
    b.count = bigEndian(t + 8, 8);
    b.top = bigEndian(t + 16, 8);
    b.table = bigEndian(t + 24, 8);
    uint64_t end = b.n - 32;
    if (b.offSize < 1 || b.offSize > 8 || b.refSize < 1 || b.refSize > 8 || b.count == 0 || b.top >= b.count ||
        b.table < 8 || b.table > end || b.count > (end - b.table) / b.offSize)
        return "damaged property list trailer";
    return {};
}

// Walks the containers without recursion: references in bounds, no cycles,
// nesting depth, and the values made by expanding shared containers.
std::string checkStructure(const Binary& b, size_t maxSharedValues) {
    enum : uint8_t { kNew, kOpen, kDone };
    std::vector<uint8_t> state(b.count, kNew);
    std::vector<uint32_t> height(b.count, 0);
    std::vector<uint64_t> expanded(b.count, 0);
    struct Frame {
        uint64_t node;
        std::vector<uint64_t> kids;
        size_t next = 0;
    };
    std::vector<Frame> stack;
    uint64_t totalRefs = 0;
    auto open = [&](uint64_t node) -> bool {
        Frame f{node, {}, 0};
        if (!b.children(node, f.kids)) return false;
        totalRefs += f.kids.size();
        state[node] = kOpen;
        stack.push_back(std::move(f));
        return true;
    };
    if (!open(b.top)) return "damaged property list object";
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
    // Without shared containers the parsed tree holds one value per reference.
    if (expanded[b.top] - std::min(expanded[b.top], totalRefs + 1) > maxSharedValues)
        return "property list shares too many containers";
    return {};
}

// Objects the parser would misread, rewritten into forms it reads right: an
// ASCII string holding a NUL (read only up to the NUL) as UTF-16, a 16-byte
// integer outside the unsigned 64-bit range (read as its low 8 bytes) as an
// 8-byte integer when it fits, else as a real. The rewritten objects are
// appended and the offset table written anew; none when nothing is misread.
Bytes rewriteMisread(const Binary& b) {
    std::vector<std::pair<uint64_t, Bytes>> rewrites;
    for (uint64_t i = 0; i < b.count; ++i) {
        uint64_t off;
        if (!b.offsetOf(i, off)) continue;
        uint8_t marker = b.p[off];
        if (marker == 0x14) {
            if (off + 17 > b.table) continue;
            uint64_t high = bigEndian(b.p + off + 1, 8), low = bigEndian(b.p + off + 9, 8);
            if (high == 0) continue;  // read right, as unsigned
            Bytes o;
            if (high == ~uint64_t(0) && (low >> 63)) {
                o.push_back(0x13);
                pushBigEndian(o, low, 8);
            } else {
                double v = double(int64_t(high)) * 18446744073709551616.0 + double(low);
                uint64_t bits;
                std::memcpy(&bits, &v, 8);
                o.push_back(0x23);
                pushBigEndian(o, bits, 8);
            }
            rewrites.emplace_back(i, std::move(o));
        } else if ((marker >> 4) == 0x5) {
            uint64_t pos, length;
            if (!b.countAt(off, pos, length) || length > b.table - pos) continue;
            const uint8_t* s = b.p + pos;
            if (!std::memchr(s, 0, length)) continue;
            Bytes o;
            if (length < 15) {
                o.push_back(uint8_t(0x60 | length));
            } else {
                o.push_back(0x6F);
                o.push_back(0x13);
                pushBigEndian(o, length, 8);
            }
            o.reserve(o.size() + 2 * length);
            for (uint64_t k = 0; k < length; ++k) {
                o.push_back(0);
                o.push_back(s[k]);
            }
            rewrites.emplace_back(i, std::move(o));
        }
    }
    if (rewrites.empty()) return {};

    Bytes out(b.p, b.p + b.table);
    std::vector<uint64_t> offsets(b.count);
    for (uint64_t i = 0; i < b.count; ++i) offsets[i] = bigEndian(b.p + b.table + i * b.offSize, b.offSize);
    for (auto& [i, o] : rewrites) {
        offsets[i] = out.size();
        out.insert(out.end(), o.begin(), o.end());
    }
    uint64_t table = out.size();
    for (uint64_t off : offsets) pushBigEndian(out, off, 8);
    const uint8_t* t = b.p + b.n - 32;
    out.insert(out.end(), t, t + 6);
    out.push_back(8);
    out.push_back(uint8_t(b.refSize));
    pushBigEndian(out, b.count, 8);
    pushBigEndian(out, b.top, 8);
    pushBigEndian(out, table, 8);
    return out;
}

Parsed parseBinary(const Bytes& data, size_t maxSharedValues) {
    Parsed out;
    Binary b{data.data(), data.size()};
    out.error = readTrailer(b);
    if (out.error.empty()) out.error = checkStructure(b, maxSharedValues);
    if (!out.error.empty()) return out;
    Bytes rewritten = rewriteMisread(b);
    const Bytes& bytes = rewritten.empty() ? data : rewritten;
    if (bytes.size() > UINT32_MAX) {
        out.error = "archive too large";
        return out;
    }
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), uint32_t(bytes.size()), &out.root);
    if (!out.root) out.error = "damaged property list object";
    return out;
}

// Follows the XML parser's reading of tags (processing instructions,
// comments, DOCTYPE, CDATA skipped as it skips them) to bound the nesting of
// arrays and dictionaries and the keys of one dictionary before it runs.
std::string checkXml(std::string_view s) {
    if (s.find('\0') != std::string_view::npos) return "damaged property list";
    struct Level {
        bool dictionary;
        size_t keys;
    };
    std::vector<Level> levels;
    auto skipPast = [&](size_t& i, std::string_view end) {
        size_t at = s.find(end, i);
        if (at == std::string_view::npos) return false;
        i = at + end.size();
        return true;
    };
    size_t i = 0;
    while ((i = s.find('<', i)) != std::string_view::npos) {
        std::string_view rest = s.substr(i);
        bool good = true;
        if (rest.starts_with("<?")) {
            i += 2;
            good = skipPast(i, "?>");
        } else if (rest.starts_with("<!--")) {
            i += 4;
            good = skipPast(i, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i += 9;
            good = skipPast(i, "]]>");
        } else if (rest.starts_with("<!DOCTYPE")) {
            size_t at = s.find_first_of("[>", i + 9);
            if (at == std::string_view::npos) return "damaged property list";
            i = at + 1;
            if (s[at] == '[') good = skipPast(i, "]>");
        } else if (rest.starts_with("<!")) {
            return "damaged property list";
        } else {
            size_t nameEnd = s.find_first_of(" \t\r\n<>", i + 1);
            if (nameEnd == std::string_view::npos) return "damaged property list";
            size_t close = s.find_first_of("<>", nameEnd);
            if (close == std::string_view::npos || s[close] != '>') return "damaged property list";
            std::string_view name = s.substr(i + 1, nameEnd - i - 1);
            bool empty = s[close - 1] == '/';
            if (empty && name.ends_with('/')) name.remove_suffix(1);
            if ((name == "array" || name == "dict") && !empty) {
                if (levels.size() >= kMaxPlistDepth) return "property list nested too deeply";
                levels.push_back({name == "dict", 0});
            } else if (name == "/array" || name == "/dict") {
                if (!levels.empty()) levels.pop_back();
            } else if (name == "key" && !levels.empty() && levels.back().dictionary) {
                if (++levels.back().keys > kMaxXmlDictionaryKeys) return "property list dictionary too large";
            }
            i = close + 1;
        }
        if (!good) return "damaged property list";
    }
    return {};
}

Parsed parseXml(const Bytes& data) {
    Parsed out;
    out.xml = true;
    out.error = checkXml(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!out.error.empty()) return out;
    plist_from_xml(reinterpret_cast<const char*>(data.data()), uint32_t(data.size()), &out.root);
    if (!out.root) out.error = "damaged property list";
    return out;
}

bool looksLikeXml(const Bytes& data) {
    size_t i = 0;
    if (data.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) i = 3;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n')) ++i;
    return i < data.size() && data[i] == '<';
}

} // namespace

Parsed parse(const Bytes& data, size_t maxSharedValues) {
    if (data.size() > UINT32_MAX) return {nullptr, false, "archive too large"};
    return looksLikeXml(data) ? parseXml(data) : parseBinary(data, maxSharedValues);
}

} // namespace foundation::archiveplist
