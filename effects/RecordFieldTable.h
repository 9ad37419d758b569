#pragma once
// The machinery of the records' field tables. A record lists every field once
// in an X-macro whose rows begin with the same four columns:
//   X(type, name, coder, archive position, ...the record's own columns)
// and records that have defaults follow them with
//   X(type, name, coder, archive position, default, init, copy, ...)
// coder:    F float; FOrOne float that reads 1.0 when its key is absent;
//           I integer (of the field's width); FI an integer stored as a float
//           (read back truncated toward zero); B bool; O text; Points a list
//           of point values; XY a point as two floats under name+"X" and
//           name+"Y"; None = not archived (position 0)
// position: the field's place in the archive, 1 to the number archived
// init:     Init = initProperties sets the default; Keep = left untouched
// copy:     Copy = getCopy copies it; Keep = the copy keeps its fresh value
//
// Expansions, each given to the record's table macro:
//   RECORD_DECLARE_FIELD   the member with its zero value (`type name{};`)
//   RECORD_COUNT_FIELD     +1 per field, for a count check
//   RECORD_INIT_FIELD      in initProperties: the Init fields take their defaults
//   RECORD_COPY_FIELD      in getCopy: the Copy fields go into `*copy`
//   RECORD_ARCHIVED_FIELD  where `Record` names the record: one ArchivedField
//                          per archived field, for archiveTable()
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/PlistValue.h"

// How one archived field is written and read.
enum class ArchiveCoder : std::uint8_t {
    Float,           // encodeFloat / decodeFloat
    FloatOrOne,      // the same; 1.0 when the archive lacks the key
    Integer,         // encodeInt64 / decodeInt64, or the Int32 pair for a 32-bit field
    IntegerAsFloat,  // a 64-bit integer through encodeFloat / decodeFloat
    Bool,            // encodeBool / decodeBool
    Text,            // encodeString / decodeString
    Points,          // encodePoints / decodePoints (absent: empty)
    PointXY,         // two floats under `key` and `keyY`
};

// One archived field of the record R: its position, key, coder and member.
template <class R>
struct ArchivedField {
    int position = 0;
    const char* key = nullptr;
    const char* keyY = nullptr;  // PointXY: the second key
    ArchiveCoder coder = ArchiveCoder::Float;
    float R::*f = nullptr;
    std::int64_t R::*i64 = nullptr;
    std::int32_t R::*i32 = nullptr;
    bool R::*b = nullptr;
    std::optional<std::string> R::*text = nullptr;
    std::vector<Point> R::*points = nullptr;
    Point R::*point = nullptr;

    template <class M>
    static constexpr ArchivedField of(int position, const char* key, ArchiveCoder coder, M R::*member,
                                      const char* keyY = nullptr) {
        ArchivedField a{position, key, keyY, coder};
        a.bind(member);
        return a;
    }

    // Whether the coder can write the member it was given.
    constexpr bool fits() const {
        switch (coder) {
        case ArchiveCoder::Float:
        case ArchiveCoder::FloatOrOne: return f != nullptr;
        case ArchiveCoder::Integer: return i64 != nullptr || i32 != nullptr;
        case ArchiveCoder::IntegerAsFloat: return i64 != nullptr;
        case ArchiveCoder::Bool: return b != nullptr;
        case ArchiveCoder::Text: return text != nullptr;
        case ArchiveCoder::Points: return points != nullptr;
        case ArchiveCoder::PointXY: return point != nullptr && keyY != nullptr;
        }
        return false;
    }

    void encode(const R& r, foundation::KeyedArchiver& coder) const {
        switch (this->coder) {
        case ArchiveCoder::Float:
        case ArchiveCoder::FloatOrOne: coder.encodeFloat(r.*f, key); break;
        case ArchiveCoder::Integer:
            if (i64) coder.encodeInt64(r.*i64, key);
            else coder.encodeInt32(r.*i32, key);
            break;
        case ArchiveCoder::IntegerAsFloat: coder.encodeFloat(float(r.*i64), key); break;
        case ArchiveCoder::Bool: coder.encodeBool(r.*b, key); break;
        case ArchiveCoder::Text: coder.encodeString(r.*text, key); break;
        case ArchiveCoder::Points: coder.encodePoints(r.*points, key); break;
        case ArchiveCoder::PointXY:
            coder.encodeFloat(float((r.*point).x), key);
            coder.encodeFloat(float((r.*point).y), keyY);
            break;
        }
    }

    void decode(R& r, foundation::KeyedUnarchiver& coder) const {
        switch (this->coder) {
        case ArchiveCoder::Float: r.*f = coder.decodeFloat(key); break;
        case ArchiveCoder::FloatOrOne: r.*f = coder.containsValueForKey(key) ? coder.decodeFloat(key) : 1.0f; break;
        case ArchiveCoder::Integer:
            if (i64) r.*i64 = coder.decodeInt64(key);
            else r.*i32 = coder.decodeInt32(key);
            break;
        // decodeFloat gives finite values only.
        case ArchiveCoder::IntegerAsFloat: r.*i64 = foundation::clampToInt64(coder.decodeFloat(key)); break;
        case ArchiveCoder::Bool: r.*b = coder.decodeBool(key); break;
        case ArchiveCoder::Text: r.*text = coder.decodeString(key); break;
        case ArchiveCoder::Points: r.*points = coder.decodePoints(key).value_or(std::vector<Point>{}); break;
        case ArchiveCoder::PointXY: r.*point = Point(coder.decodeFloat(key), coder.decodeFloat(keyY)); break;
        }
    }

private:
    constexpr void bind(float R::*m) { f = m; }
    constexpr void bind(std::int64_t R::*m) { i64 = m; }
    constexpr void bind(std::int32_t R::*m) { i32 = m; }
    constexpr void bind(bool R::*m) { b = m; }
    constexpr void bind(std::optional<std::string> R::*m) { text = m; }
    constexpr void bind(std::vector<Point> R::*m) { points = m; }
    constexpr void bind(Point R::*m) { point = m; }
};

// The archived fields sorted by position. A table whose positions do not run
// 1 to N, each once, or whose coder does not fit its field, does not compile
// where it is constexpr.
template <class R, std::size_t N>
constexpr std::array<ArchivedField<R>, N> archiveTable(const ArchivedField<R> (&fields)[N]) {
    std::array<ArchivedField<R>, N> sorted{};
    std::copy(fields, fields + N, sorted.begin());
    std::sort(sorted.begin(), sorted.end(),
              [](const ArchivedField<R>& x, const ArchivedField<R>& y) { return x.position < y.position; });
    for (std::size_t i = 0; i < N; ++i) {
        if (sorted[i].position != int(i) + 1) throw std::logic_error("archive positions must run 1 to N, each once");
        if (!sorted[i].fits()) throw std::logic_error("the coder does not fit the field");
    }
    return sorted;
}

template <class R, std::size_t N>
void encodeArchivedFields(const R& r, const std::array<ArchivedField<R>, N>& table, foundation::KeyedArchiver& coder) {
    for (const ArchivedField<R>& field : table) field.encode(r, coder);
}

template <class R, std::size_t N>
void decodeArchivedFields(R& r, const std::array<ArchivedField<R>, N>& table, foundation::KeyedUnarchiver& coder) {
    for (const ArchivedField<R>& field : table) field.decode(r, coder);
}

// Rules of the init, reset and copy columns.
#define RECORD_RULE_Init(target, value) target = value;
#define RECORD_RULE_Reset(target, value) target = value;
#define RECORD_RULE_Copy(target, value) target = value;
#define RECORD_RULE_Keep(target, value)

#define RECORD_DECLARE_FIELD(type, name, ...) type name{};
#define RECORD_COUNT_FIELD(...) +1
#define RECORD_INIT_FIELD(type, name, coder, position, value, init, ...) RECORD_RULE_##init(name, value)
#define RECORD_COPY_FIELD(type, name, coder, position, value, init, copyRule, ...) \
    RECORD_RULE_##copyRule(copy->name, name)

#define RECORD_ARCHIVED_FIELD(type, name, coder, position, ...) RECORD_ARCHIVED_##coder(name, position)
#define RECORD_ARCHIVED_None(name, position)
#define RECORD_ARCHIVED_AS(coder, name, position) \
    ArchivedField<Record>::of(position, #name, ArchiveCoder::coder, &Record::name),
#define RECORD_ARCHIVED_F(name, position) RECORD_ARCHIVED_AS(Float, name, position)
#define RECORD_ARCHIVED_FOrOne(name, position) RECORD_ARCHIVED_AS(FloatOrOne, name, position)
#define RECORD_ARCHIVED_I(name, position) RECORD_ARCHIVED_AS(Integer, name, position)
#define RECORD_ARCHIVED_FI(name, position) RECORD_ARCHIVED_AS(IntegerAsFloat, name, position)
#define RECORD_ARCHIVED_B(name, position) RECORD_ARCHIVED_AS(Bool, name, position)
#define RECORD_ARCHIVED_O(name, position) RECORD_ARCHIVED_AS(Text, name, position)
#define RECORD_ARCHIVED_Points(name, position) RECORD_ARCHIVED_AS(Points, name, position)
#define RECORD_ARCHIVED_XY(name, position) \
    ArchivedField<Record>::of(position, #name "X", ArchiveCoder::PointXY, &Record::name, #name "Y"),
