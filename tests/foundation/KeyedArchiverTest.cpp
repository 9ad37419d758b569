/*
 * Tests the writing and reading of keyed archives: property lists whose $objects array holds every
 * object once, linked by UIDs. Sample writes one key for each coder, fullSample fills it, and
 * expectFullSample checks what comes back. The reader is fed from three sources: the archiver's
 * own output, archives built by hand through libplist or byte by byte, and fixture files. A value
 * of the wrong type merely reads as absent, while a damaged, oversized or disallowed archive sets
 * an error, after which nothing more is decoded.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"

using namespace foundation;

namespace {

// A small archivable class with one key of every coder.
struct Sample : Archivable {
    static constexpr const char* kArchiveClassName = "Sample";
    float f = 0;
    double d = 0;
    int32_t i32 = 0;
    int64_t i64 = 0;
    bool b = false;
    // Optional so that an unset string can be told from an empty one after a round trip.
    std::optional<std::string> s;
    Bytes data;
    Point p;
    std::shared_ptr<Sample> child;
    std::vector<std::shared_ptr<Sample>> children;
    std::vector<Point> points;

    const char* archiveClassName() const override { return kArchiveClassName; }
    // The keys must match those in initWithCoder. A key that differs isn't an error on reading;
    // the field would silently keep an empty or zero value.
    void encodeWithCoder(KeyedArchiver& c) const override {
        c.encodeFloat(f, "f");
        c.encodeDouble(d, "d");
        c.encodeInt32(i32, "i32");
        c.encodeInt64(i64, "i64");
        c.encodeBool(b, "b");
        c.encodeString(s, "s");
        c.encodeData(data, "data");
        c.encodePoint(p, "p");
        c.encodeObject(child, "child");
        c.encodeArrayOfObjects(children, "children");
        c.encodePoints(points, "points");
    }
    // Reads every key without checking for errors, since a failed read gives zero, null or
    // nothing. The value_or calls turn an absent collection into an empty one, so the two can't be
    // told apart in a Sample.
    static std::shared_ptr<Sample> initWithCoder(KeyedUnarchiver& c) {
        auto o = std::make_shared<Sample>();
        o->f = c.decodeFloat("f");
        o->d = c.decodeDouble("d");
        o->i32 = c.decodeInt32("i32");
        o->i64 = c.decodeInt64("i64");
        o->b = c.decodeBool("b");
        o->s = c.decodeString("s");
        o->data = c.decodeData("data").value_or(Bytes{});
        o->p = c.decodePoint("p");
        o->child = c.decodeObjectOfClass<Sample>("child");
        o->children = c.decodeArrayOfObjects<Sample>("children").value_or(std::vector<std::shared_ptr<Sample>>{});
        o->points = c.decodePoints("points").value_or(std::vector<Point>{});
        return o;
    }
};

// The class that doesn't fit: it stands where a Sample is expected, or serves as the only class
// allowed. It writes a key which it ignores on reading.
struct Other : Archivable {
    static constexpr const char* kArchiveClassName = "Other";
    const char* archiveClassName() const override { return kArchiveClassName; }
    void encodeWithCoder(KeyedArchiver& c) const override { c.encodeInt32(1, "x"); }
    static std::shared_ptr<Other> initWithCoder(KeyedUnarchiver&) { return std::make_shared<Other>(); }
};

// The classes that the reader may create. Collection classes such as NSArray and NSDictionary need
// no entry here, as the reader handles them itself.
const ArchiveClasses kClasses = {archiveClass<Sample>(), archiveClass<Other>()};

// Owns a parsed property list for inspection.
struct Plist {
    plist_t root = nullptr;
    // The nodes that the methods below return still belong to this tree, so they may not be freed
    // or used after the object is gone.
    explicit Plist(const Bytes& d) { plist_from_bin(reinterpret_cast<const char*>(d.data()), uint32_t(d.size()), &root); }
    ~Plist() { plist_free(root); }
    plist_t get(const char* key) const { return plist_dict_get_item(root, key); }
    // A UID is an index into $objects, with "$null" at 0.
    plist_t object(uint64_t uid) const { return plist_array_get_item(get("$objects"), uint32_t(uid)); }
    // Follows a reference node to the object it names; the node must be a UID, or the lookup falls
    // back on index 0.
    plist_t deref(plist_t uidNode) const {
        uint64_t u = 0;
        plist_get_uid_val(uidNode, &u);
        return object(u);
    }
};

// Takes the length from libplist and not from a terminator, so embedded NULs are kept. The node
// must be a string.
std::string str(plist_t n) {
    uint64_t len = 0;
    const char* s = plist_get_string_ptr(n, &len);
    return std::string(s, len);
}

// Takes over root and frees it, so the caller must not use the tree afterwards. The buffer comes
// from libplist, so it is copied out and released through libplist's own function.
Bytes toBin(plist_t root) {
    char* bin = nullptr;
    uint32_t len = 0;
    plist_to_bin(root, &bin, &len);
    Bytes out(reinterpret_cast<uint8_t*>(bin), reinterpret_cast<uint8_t*>(bin) + len);
    plist_to_bin_free(bin);
    plist_free(root);
    return out;
}

// A keyed archive assembled by hand: $top {"root": UID(1)} and the given objects after "$null".
Bytes handArchive(std::vector<plist_t> objects, int64_t version = 100000) {
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$version", plist_new_uint(uint64_t(version)));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(1));
    plist_dict_set_item(root, "$top", top);
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_string("$null"));
    // The array takes ownership of each node, so a node can't be used in two archives. With
    // "$null" at 0, the first object given has UID 1, the second UID 2 and so on; the test cases
    // below rely on this numbering.
    for (plist_t o : objects) plist_array_append_item(list, o);
    plist_dict_set_item(root, "$objects", list);
    return toBin(root);
}

// Describes a class the way the archiver does: its name, and the chain of classes from itself up
// to NSObject.
plist_t classEntry(const char* name) {
    plist_t c = plist_new_dict();
    plist_dict_set_item(c, "$classname", plist_new_string(name));
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_string(name));
    plist_array_append_item(list, plist_new_string("NSObject"));
    plist_dict_set_item(c, "$classes", list);
    return c;
}

// The UIDs follow the numbering of handArchive. They aren't checked here, which lets a test point
// them at nothing or at the array itself.
plist_t arrayObject(std::vector<uint64_t> uids, uint64_t classUid) {
    plist_t o = plist_new_dict();
    plist_t list = plist_new_array();
    for (auto u : uids) plist_array_append_item(list, plist_new_uid(u));
    plist_dict_set_item(o, "NS.objects", list);
    plist_dict_set_item(o, "$class", plist_new_uid(classUid));
    return o;
}

// Picks values that simple storage would spoil: an integer beyond 32 bits, a string outside ASCII,
// bytes 0 and 255, and a small number that prints with an exponent.
std::shared_ptr<Sample> fullSample() {
    auto s = std::make_shared<Sample>();
    s->f = 1.25f;
    s->d = 0.1;
    s->i32 = -7;
    s->i64 = -5000000000LL;
    s->b = true;
    s->s = "héllo";
    s->data = {0, 1, 2, 255};
    s->p = {10.25, -3.5};
    s->child = std::make_shared<Sample>();
    s->child->i32 = 42;
    // The same child appears under "child" and twice in the list, so the archive must store it
    // once and the reader must restore one shared object.
    s->children = {s->child, std::make_shared<Sample>(), s->child};
    s->points = {{1, 2}, {0.1, -1e-7}, {-300.5, 4096}};
    return s;
}

// The small archives of tests/fixtures/archives/make_reader_cases.py.
Bytes readerFixture(const std::string& name) {
    Bytes data;
    std::string path = std::string(ORVANTA_TEST_FIXTURES) + "/archives/reader/" + name;
    // If the fixture can't be read, the test is marked as failed but goes on with empty bytes,
    // which the reader then refuses.
    EXPECT_TRUE(FileSystem::readFile(path, data)) << path;
    return data;
}

// What fullSample() reads back as.
void expectFullSample(const Sample& out) {
    EXPECT_EQ(out.f, 1.25f);
    EXPECT_EQ(out.d, 0.1);
    EXPECT_EQ(out.i32, -7);
    EXPECT_EQ(out.i64, -5000000000LL);
    EXPECT_TRUE(out.b);
    EXPECT_EQ(out.s, "héllo");
    EXPECT_EQ(out.data, (Bytes{0, 1, 2, 255}));
    EXPECT_EQ(out.p, Point(10.25, -3.5));
    // Leaves only this helper on failure, which is enough to keep the lines below from using a
    // null child.
    ASSERT_TRUE(out.child);
    EXPECT_EQ(out.child->i32, 42);
    ASSERT_EQ(out.children.size(), 3u);
    EXPECT_EQ(out.children[0], out.child) << "shared objects decode to one object";
    EXPECT_EQ(out.children[2], out.child);
    EXPECT_EQ(out.points, fullSample()->points);
    EXPECT_FALSE(out.child->s) << "a none string stays none";
}

} // namespace

TEST(KeyedArchiver, WritesTheStandardLayout) {
    Bytes bin = KeyedArchiver::archivedData(fullSample());
    ASSERT_GT(bin.size(), 8u);
    EXPECT_EQ(std::memcmp(bin.data(), "bplist00", 8), 0);
    Plist pl(bin);
    EXPECT_EQ(str(pl.get("$archiver")), "NSKeyedArchiver");
    // The comparison returns 0 for equal values.
    EXPECT_EQ(plist_uint_val_compare(pl.get("$version"), 100000), 0);
    EXPECT_EQ(str(pl.object(0)), "$null");
    plist_t rootRef = plist_dict_get_item(pl.get("$top"), "root");
    // Must be a reference and not the object itself, since deref reads a UID from it.
    ASSERT_EQ(plist_get_node_type(rootRef), PLIST_UID);
    plist_t obj = pl.deref(rootRef);

    // Scalars inline with their own types; strings and data as objects.
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(obj, "f")), PLIST_REAL);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(obj, "d")), PLIST_REAL);
    // Both integers are negative in the sample; libplist reports them under the same node type as
    // positive ones.
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(obj, "i32")), PLIST_UINT);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(obj, "i64")), PLIST_UINT);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(obj, "b")), PLIST_BOOLEAN);
    EXPECT_EQ(str(pl.deref(plist_dict_get_item(obj, "s"))), "héllo");
    EXPECT_EQ(plist_get_node_type(pl.deref(plist_dict_get_item(obj, "data"))), PLIST_DATA);
    EXPECT_EQ(str(pl.deref(plist_dict_get_item(obj, "p"))), "{10.25, -3.5}");

    plist_t cls = pl.deref(plist_dict_get_item(obj, "$class"));
    EXPECT_EQ(str(plist_dict_get_item(cls, "$classname")), "Sample");
    plist_t classes = plist_dict_get_item(cls, "$classes");
    ASSERT_EQ(plist_array_get_size(classes), 2u);
    EXPECT_EQ(str(plist_array_get_item(classes, 1)), "NSObject");

    // Object lists and point lists as arrays of UIDs; points as "NSValue".
    plist_t arr = pl.deref(plist_dict_get_item(obj, "children"));
    // Takes two hops: the array's $class is a UID, and only the entry it leads to holds the name.
    EXPECT_EQ(str(plist_dict_get_item(pl.deref(plist_dict_get_item(arr, "$class")), "$classname")), "NSMutableArray");
    plist_t items = plist_dict_get_item(arr, "NS.objects");
    ASSERT_EQ(plist_array_get_size(items), 3u);
    // Compares the UIDs themselves. Equal contents alone wouldn't show that both places refer to
    // one stored object.
    uint64_t first = 0, third = 0;
    plist_get_uid_val(plist_array_get_item(items, 0), &first);
    plist_get_uid_val(plist_array_get_item(items, 2), &third);
    EXPECT_EQ(first, third) << "a shared object is stored once";

    plist_t pts = plist_dict_get_item(pl.deref(plist_dict_get_item(obj, "points")), "NS.objects");
    plist_t value = pl.deref(plist_array_get_item(pts, 1));
    EXPECT_EQ(str(plist_dict_get_item(pl.deref(plist_dict_get_item(value, "$class")), "$classname")), "NSValue");
    EXPECT_EQ(plist_uint_val_compare(plist_dict_get_item(value, "NS.special"), 1), 0);
    // This is points[1], -1e-7 in the source; the exponent is written with two digits.
    EXPECT_EQ(str(plist_dict_get_item(value, "NS.pointval")), "{0.1, -1e-07}");
}

TEST(KeyedArchiver, RoundTripsEveryCoder) {
    auto out = KeyedUnarchiver::unarchivedObjectOfClass<Sample>(KeyedArchiver::archivedData(fullSample()), kClasses);
    ASSERT_TRUE(out);
    expectFullSample(*out);
}

TEST(KeyedArchiver, RootUnderAnExplicitKeyAndPlainGraphValues) {
    ArchiveDictionary dict;
    dict.items = {{"Version", ArchiveValue(1)},
                  {"Name", ArchiveValue("x")},
                  {"List", ArchiveValue(ArchiveArray{{ArchiveValue(2.5), ArchiveValue(true), ArchiveValue()}, false})}};
    Bytes bin = KeyedArchiver::archivedData(dict, "data");
    // The graph was stored under "data", so asking for "root" finds nothing.
    EXPECT_TRUE(KeyedUnarchiver::unarchivedValue(bin, {}, "root").isNone());

    ArchiveValue v = KeyedUnarchiver::unarchivedValue(bin, {}, "data");
    auto m = v.dictionary();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->items.size(), 3u);
    // std::get throws when another type is held, so these lines check the kind of number as well
    // as its value.
    EXPECT_EQ(std::get<int64_t>(m->find("Version")->storage()), 1);
    EXPECT_EQ(*m->find("Name")->string(), "x");
    auto list = m->find("List")->array();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->items.size(), 3u);
    EXPECT_EQ(std::get<double>(list->items[0].storage()), 2.5);
    EXPECT_EQ(std::get<bool>(list->items[1].storage()), true);
    // The none inside the list keeps its place and isn't dropped, so the count stays 3.
    EXPECT_TRUE(list->items[2].isNone());

    // An empty array stays an empty array, not none.
    KeyedArchiver a;
    a.encodeArrayOfObjects(std::vector<std::shared_ptr<Sample>>{}, "root");
    KeyedUnarchiver u(a.finishEncoding(), kClasses);
    auto empty = u.decodeArrayOfObjects<Sample>("root");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(KeyedArchiver, WrongTypesAndAbsentKeysReadAsAbsent) {
    KeyedArchiver a;
    a.encodeString(std::string("text"), "string");
    // 2^40 fits 64 bits but not 32, so the two integer decoders must treat it differently.
    a.encodeInt64(int64_t(1) << 40, "big");
    a.encodeDouble(1e300, "huge");
    a.encodeDouble(-1e20, "negative");
    a.encodeDouble(NAN, "nan");
    a.encodeDouble(INFINITY, "inf");
    a.encodeFloat(12.7f, "real");
    a.encodeBool(true, "flag");
    a.encodeObject(std::make_shared<Other>(), "other");
    ArchiveArray mixed;
    // One element of each class, so the list suits neither a reader of Samples nor one of points.
    mixed.items = {ArchiveValue(std::make_shared<Sample>()), ArchiveValue(std::make_shared<Other>())};
    a.encodeValue(mixed, "mixed");
    KeyedUnarchiver u(a.finishEncoding(), kClasses);
    ASSERT_TRUE(u.ok()) << u.error();

    EXPECT_TRUE(u.containsValueForKey("string"));
    EXPECT_FALSE(u.containsValueForKey("missing"));
    EXPECT_EQ(u.decodeFloat("string"), 0);
    EXPECT_EQ(u.decodeInt64("missing"), 0);
    EXPECT_FALSE(u.decodeString("big"));
    EXPECT_FALSE(u.decodeData("string"));
    EXPECT_FALSE(u.decodeObjectOfClass<Sample>("other")) << "another class reads as absent";
    EXPECT_TRUE(u.decodeObjectOfClass<Other>("other"));
    // A single element of another class makes the whole array absent; it isn't shortened to the
    // elements that fit.
    EXPECT_FALSE(u.decodeArrayOfObjects<Sample>("mixed"));
    EXPECT_FALSE(u.decodePoints("mixed"));

    // Numbers convert across integer, real and bool; out of range clamps.
    EXPECT_EQ(u.decodeInt32("big"), INT32_MAX);
    EXPECT_EQ(u.decodeInt32("huge"), INT32_MAX);
    EXPECT_EQ(u.decodeInt64("huge"), INT64_MAX);
    EXPECT_EQ(u.decodeInt32("negative"), INT32_MIN);
    // The fraction is cut off, not rounded: 12.7 gives 12.
    EXPECT_EQ(u.decodeInt64("real"), 12);
    // Unlike the integer decoders, the float decoder doesn't clamp: 1e300 would become infinite,
    // so 0 is returned.
    EXPECT_EQ(u.decodeFloat("huge"), 0) << "beyond float range is not finite";
    EXPECT_EQ(u.decodeFloat("flag"), 1);
    EXPECT_TRUE(u.decodeBool("real"));
    // Non-finite reals are refused.
    EXPECT_EQ(u.decodeDouble("nan"), 0);
    EXPECT_EQ(u.decodeFloat("inf"), 0);
    EXPECT_EQ(u.decodeInt64("nan"), 0);
    EXPECT_EQ(u.decodeInt32("inf"), 0);
    // Checked last, after every mismatch above, because an error would have made the later reads
    // come back empty.
    EXPECT_TRUE(u.ok()) << "wrong types are no error";
}

TEST(KeyedArchiver, PointStrings) {
    EXPECT_EQ(stringFromPoint({3, -0.5}), "{3, -0.5}");
    struct Case {
        const char* text;
        std::optional<Point> point;
    } cases[] = {
        {"{1.5, -2}", Point(1.5, -2)}, {" { 1e2 ,+3 } ", Point(100, 3)}, {"{1, 2", std::nullopt},
        {"{nan, 1}", std::nullopt},    {"{1e999, 1}", std::nullopt},     {"1, 2", std::nullopt},
        {"{, 2}", std::nullopt},       {"", std::nullopt},               {"{1, 2, 3}", std::nullopt},
        {"{1, 2}x", std::nullopt},     {"{1, 2} ", Point(1, 2)},
    };
    // Spaces around the parts, a plus sign and exponents are accepted. The braces, exactly two
    // finite numbers and nothing but space after them are required, so "{1, 2} " passes and "{1,
    // 2}x" doesn't.
    for (auto& c : cases) EXPECT_EQ(pointFromString(c.text), c.point) << c.text;
}

TEST(KeyedUnarchiver, OnlyAllowedClassesAreMade) {
    Bytes bin = KeyedArchiver::archivedData(fullSample());
    foundation::Log::Capture log;
    std::string error;
    EXPECT_FALSE(KeyedUnarchiver::unarchivedValue(bin, {archiveClass<Other>()}, "root", &error).object());
    EXPECT_EQ(error, "class not allowed in keyed archive: Sample");
    EXPECT_TRUE(log.contains("class not allowed"));
    // A nested disallowed class fails the whole read, not just its key.
    auto outer = std::make_shared<Sample>();
    outer->child = std::make_shared<Sample>();
    KeyedArchiver a;
    // Two entries in one archive: the first uses an allowed class, the second a class that isn't.
    a.encodeObject(std::make_shared<Other>(), "root");
    a.encodeObject(outer, "second");
    KeyedUnarchiver u(a.finishEncoding(), {archiveClass<Other>()});
    // Read before the other entry on purpose: it succeeds now and comes back as none further down,
    // once the error is set.
    EXPECT_TRUE(u.decodeObjectOfClass<Other>("root"));
    EXPECT_TRUE(u.ok());
    EXPECT_TRUE(u.decodeValue("second").isNone());
    EXPECT_FALSE(u.ok());
    EXPECT_TRUE(u.decodeValue("root").isNone()) << "nothing more is read after an error";
}

TEST(KeyedUnarchiver, CorruptArchivesGiveErrors) {
    foundation::Log::Capture log;
    // Functions and not ready nodes, because handArchive takes over what it is given and each case
    // needs a fresh entry.
    auto sampleClass = [] { return classEntry("Sample"); };
    auto arrayClass = [] { return classEntry("NSArray"); };
    struct Case {
        const char* name;
        Bytes archive;
        const char* error;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not a property list"});
    cases.push_back({"text", Bytes{'h', 'e', 'l', 'l', 'o'}, "not a property list"});
    {
        plist_t xml = plist_new_dict();
        char* text = nullptr;
        uint32_t len = 0;
        plist_to_xml(xml, &text, &len);
        cases.push_back({"xml dictionary", Bytes(text, text + len), "not a keyed archive of version 100000"});
        plist_to_xml_free(text);
        plist_free(xml);
    }
    {
        std::string text = "<plist><array><string>a</string>";
        cases.push_back({"cut xml", Bytes(text.begin(), text.end()), "damaged property list"});
    }
    cases.push_back({"plain dictionary", toBin(plist_new_dict()), "not a keyed archive of version 100000"});
    cases.push_back({"other version", handArchive({plist_new_string("x")}, 99), "not a keyed archive of version 100000"});
    {
        plist_t o = plist_new_dict();
        // Only UIDs 0 and 1 exist in this archive, so 9 points past the end.
        plist_dict_set_item(o, "$class", plist_new_uid(9));
        cases.push_back({"class UID out of range", handArchive({o}), "UID reference out of range"});
    }
    // Member 1 is the array itself and would form a cycle, but the error expected is the one for
    // member 7, which doesn't exist.
    cases.push_back({"member UID out of range", handArchive({arrayObject({1, 7}, 2), arrayClass()}),
                     "UID reference out of range"});
    // The array has UID 1 and lists UID 1 as its only member.
    cases.push_back({"array containing itself", handArchive({arrayObject({1}, 2), arrayClass()}),
                     "reference cycle in keyed archive"});
    {
        // The same loop as above, but made through an ordinary member of a Sample and not through
        // a collection.
        plist_t o = plist_new_dict();
        plist_dict_set_item(o, "child", plist_new_uid(1));
        plist_dict_set_item(o, "$class", plist_new_uid(2));
        cases.push_back({"object containing itself", handArchive({o, sampleClass()}), "reference cycle in keyed archive"});
    }
    {
        plist_t o = plist_new_dict();
        cases.push_back({"object without class", handArchive({o}), "object without a class"});
    }
    {
        plist_t o = plist_new_dict();
        // UID 2 exists but is a plain integer, so the range check passes and the type check must
        // catch it.
        plist_dict_set_item(o, "$class", plist_new_uid(2));
        cases.push_back({"class entry not a dictionary", handArchive({o, plist_new_uint(3)}), "damaged class entry"});
    }
    {
        plist_t o = plist_new_dict();
        // A UID stands where the list of keys belongs. It is reported as a damaged collection even
        // though UID 3 doesn't exist either.
        plist_dict_set_item(o, "NS.keys", plist_new_uid(3));
        plist_dict_set_item(o, "$class", plist_new_uid(2));
        cases.push_back({"dictionary keys not a list", handArchive({o, classEntry("NSDictionary")}), "damaged collection"});
    }
    {
        plist_t o = plist_new_dict();
        plist_t keys = plist_new_array();
        // UID 3 is the integer placed after the class entry. It serves as both key and value; as a
        // value it would be fine.
        plist_array_append_item(keys, plist_new_uid(3));
        plist_t values = plist_new_array();
        plist_array_append_item(values, plist_new_uid(3));
        plist_dict_set_item(o, "NS.keys", keys);
        plist_dict_set_item(o, "NS.objects", values);
        plist_dict_set_item(o, "$class", plist_new_uid(2));
        cases.push_back({"dictionary key not a string", handArchive({o, classEntry("NSDictionary"), plist_new_uint(1)}),
                         "dictionary key is not a string"});
    }
    for (auto& c : cases) {
        std::string error;
        EXPECT_TRUE(KeyedUnarchiver::unarchivedValue(c.archive, kClasses, "root", &error).isNone()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(KeyedUnarchiver, CapsCountsDepthAndSizes) {
    auto nested = std::make_shared<Sample>();
    // Wraps the first Sample five times, giving a chain of six. Afterwards nested is the outermost
    // one, which also gets the data and the points.
    for (int i = 0; i < 5; ++i) {
        auto outer = std::make_shared<Sample>();
        outer->child = nested;
        nested = outer;
    }
    nested->data.assign(100, 7);
    nested->points.assign(50, Point(1, 1));
    Bytes bin = KeyedArchiver::archivedData(nested);

    // The limits for data and collection lie one below what the outer Sample holds, 99 against 100
    // bytes and 49 against 50 points, so they also pin down the boundary. The first row shows that
    // the same archive passes under the defaults.
    struct Case {
        const char* name;
        void (*tweak)(KeyedUnarchiver::Limits&);
        const char* error;
    } cases[] = {
        {"defaults", [](KeyedUnarchiver::Limits&) {}, ""},
        {"depth", [](KeyedUnarchiver::Limits& l) { l.maxDepth = 4; }, "keyed archive nested too deeply"},
        {"data", [](KeyedUnarchiver::Limits& l) { l.maxDataBytes = 99; }, "data too long"},
        {"collection", [](KeyedUnarchiver::Limits& l) { l.maxCollectionCount = 49; }, "collection too large"},
        {"values", [](KeyedUnarchiver::Limits& l) { l.maxDecodedValues = 60; }, "keyed archive decodes to too many values"},
        {"objects", [](KeyedUnarchiver::Limits& l) { l.maxObjects = 10; }, "keyed archive with a bad object count"},
        {"bytes", [](KeyedUnarchiver::Limits& l) { l.maxArchiveBytes = 100; }, "archive too large"},
    };
    for (auto& c : cases) {
        KeyedUnarchiver::Limits limits;
        c.tweak(limits);
        KeyedUnarchiver u(bin, kClasses, limits);
        auto o = u.decodeObjectOfClass<Sample>("root");
        EXPECT_EQ(u.error(), c.error) << c.name;
        // An object is returned exactly when there was no error; a partly decoded one must not get
        // out.
        EXPECT_EQ(bool(o), u.ok()) << c.name;
    }
}

namespace {
// A hand-made binary list: each object is raw bytes using 4-byte references.
Bytes rawBinaryPlist(const std::vector<Bytes>& objects, uint64_t top) {
    // Lays out the header, the objects, a table of 4-byte offsets and a 32-byte trailer. Two
    // objects of one byte each would start at 8 and 9, with the table at 10. Nothing is validated,
    // so references, counts and the top index may be wrong on purpose.
    Bytes out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<uint32_t> offsets;
    for (auto& o : objects) {
        offsets.push_back(uint32_t(out.size()));
        out.insert(out.end(), o.begin(), o.end());
    }
    // Taken before the offsets are appended, because the trailer has to name the place where the
    // table starts.
    uint64_t table = out.size();
    // Appends the lowest n bytes of v with the highest first, as the format is big-endian.
    auto be = [&](uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
    };
    for (auto o : offsets) be(o, 4);
    out.insert(out.end(), 6, 0);
    // The first of these two is the size of an offset, the second that of a reference. Both must
    // agree with the 4 bytes written here and in rawArray.
    out.push_back(4);
    out.push_back(4);
    be(objects.size(), 8);
    be(top, 8);
    be(table, 8);
    return out;
}
// Up to 14 references fit into the low half of the marker byte. From 15 on, the marker is 0xAF and
// the count follows as a 4-byte integer: 1000 references start with AF 12 00 00 03 E8.
Bytes rawArray(std::vector<uint32_t> refs) {
    Bytes o;
    if (refs.size() < 15) o.push_back(uint8_t(0xA0 | refs.size()));
    else {
        o.push_back(0xAF);
        o.push_back(0x12);
        for (int i = 3; i >= 0; --i) o.push_back(uint8_t(refs.size() >> (8 * i)));
    }
    for (auto r : refs)
        for (int i = 3; i >= 0; --i) o.push_back(uint8_t(r >> (8 * i)));
    return o;
}
} // namespace

TEST(KeyedUnarchiver, HostilePropertyListStructures) {
    // Nesting deep enough to exhaust the stack of a recursive parser.
    std::vector<Bytes> deep;
    // Object i holds only object i + 1, which makes 200000 levels with the value true (0x09) at
    // the bottom.
    for (uint32_t i = 0; i < 200000; ++i) deep.push_back(rawArray({i + 1}));
    deep.push_back({0x09});
    // Containers sharing containers: tiny on disk, huge once expanded.
    std::vector<Bytes> wide;
    // Each of four arrays refers 1000 times to the next. That takes about 16 KB on disk but would
    // expand to 1000^4 values.
    for (uint32_t level = 0; level < 4; ++level) wide.push_back(rawArray(std::vector<uint32_t>(1000, level + 1)));
    wide.push_back({0x09});
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    auto repeat = [](const char* s, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += s;
        return out;
    };
    std::string deepXml = "<plist>" + repeat("<array>", 200000) + repeat("</array>", 200000) + "</plist>";
    // Closing tags inside comments and CDATA close nothing.
    std::string hiddenXml = "<plist>" + repeat("<array><!-- </array> --><string><![CDATA[</array>]]></string>", 9) +
                            repeat("</array>", 9) + "</plist>";
    std::string wideXml = "<plist><dict>" + repeat("<key>k</key><true/>", 5000) + "</dict></plist>";
    // The binary rows break the structure itself: a loop, a reference or count too large for the
    // data, a top index beyond the objects. The XML rows repeat the attack on depth and size in
    // text form. The row with the NUL passes its length explicitly, as a plain literal would end
    // at that byte.
    struct Case {
        const char* name;
        Bytes archive;
        const char* error;
    } cases[] = {
        {"deep", rawBinaryPlist(deep, 0), "property list nested too deeply"},
        {"wide", rawBinaryPlist(wide, 0), "property list shares too many containers"},
        {"cycle", rawBinaryPlist({rawArray({1}), rawArray({0})}, 0), "property list refers to itself"},
        {"reference past the end", rawBinaryPlist({rawArray({5})}, 0), "damaged property list object"},
        {"count past the end", rawBinaryPlist({{0xAF, 0x13, 0, 0, 0, 0, 0xFF, 0, 0, 0}}, 0), "damaged property list object"},
        {"top past the end", rawBinaryPlist({{0x09}}, 3), "damaged property list trailer"},
        {"deep xml", text(deepXml), "property list nested too deeply"},
        {"closers hidden in xml comments", text(hiddenXml), "property list nested too deeply"},
        {"xml dictionary of many keys", text(wideXml), "property list dictionary too large"},
        {"xml holding a NUL", text(std::string("<plist><string>a\0b</string></plist>", 36)), "damaged property list"},
    };
    for (auto& c : cases) {
        // The error must be there right after construction, before anything is decoded.
        KeyedUnarchiver u(c.archive, kClasses);
        EXPECT_EQ(u.error(), c.error) << c.name;
    }
}

TEST(KeyedUnarchiver, DamagedBytesNeverCrash) {
    foundation::Log::Capture log;
    // Returns the rule under test: a damaged archive may still decode, but an object must never
    // come together with an error.
    auto read = [](const Bytes& bin) {
        KeyedUnarchiver u(bin, kClasses);
        auto s = u.decodeObjectOfClass<Sample>("root");
        return !s || u.ok();
    };
    for (const Bytes& good : {KeyedArchiver::archivedData(fullSample()), readerFixture("xml-form.plist")}) {
        ASSERT_TRUE(read(good));
        // Cuts the archive at every third length, starting from nothing at all.
        for (size_t n = 0; n < good.size(); n += 3) EXPECT_TRUE(read(Bytes(good.begin(), good.begin() + n)));
        // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
        std::mt19937 rng(1234);
        for (int i = 0; i < 3000; ++i) {
            Bytes bad = good;
            int flips = 1 + int(rng() % 4);
            // The mask lies between 1 and 255 and is never 0, so each step really changes the byte
            // it hits.
            for (int f = 0; f < flips; ++f) bad[rng() % bad.size()] ^= uint8_t(1 + rng() % 255);
            EXPECT_TRUE(read(bad)) << "no object comes with an error";
        }
    }
}

TEST(KeyedArchiver, LargeGraphsUseWideReferences) {
    auto s = std::make_shared<Sample>();
    // Each point is stored as an object of its own, so 70000 of them push the UIDs beyond what two
    // bytes can hold.
    for (int i = 0; i < 70000; ++i) s->points.emplace_back(i * 0.5, -i);
    s->data.assign(70000, 9);
    // Too long for a count in the marker byte. The last character lies outside the 16-bit range
    // and takes a surrogate pair in UTF-16.
    s->s = std::string(300, 'x') + "é𝄞";
    Bytes bin = KeyedArchiver::archivedData(s);
    auto back = KeyedUnarchiver::unarchivedObjectOfClass<Sample>(bin, kClasses);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->points, s->points);
    EXPECT_EQ(back->data, s->data);
    EXPECT_EQ(back->s, s->s);
}

TEST(KeyedUnarchiverFixtures, XmlFormReadsLikeTheBinaryForm) {
    auto s = KeyedUnarchiver::unarchivedObjectOfClass<Sample>(readerFixture("xml-form.plist"), kClasses);
    ASSERT_TRUE(s);
    expectFullSample(*s);
}

TEST(KeyedUnarchiverFixtures, NumbersBeyondTheRangesClamp) {
    // One stored number, read through each of the four numeric decoders.
    struct Row {
        const char* what;
        float f;
        double d;
        int32_t i32;
        int64_t i64;
    };
    // Integers clamp at their limits, while a float that would be infinite reads as 0. The middle
    // rows find that edge: just below the midpoint between FLT_MAX and 2^128 a double rounds down
    // to FLT_MAX, at the midpoint it rounds to infinity. 2^64 - 1 has no exact double and reads as
    // 2^64.
    const Row rows[] = {
        {"2^63 in 16 bytes", 0x1p63f, 0x1p63, INT32_MAX, INT64_MAX},
        {"2^64 - 1 in 16 bytes", 0x1p64f, 0x1p64, INT32_MAX, INT64_MAX},
        {"shortest digits of FLT_MAX", FLT_MAX, 3.4028235e38, INT32_MAX, INT64_MAX},
        {"their negative", -FLT_MAX, -3.4028235e38, INT32_MIN, INT64_MIN},
        {"just below the midpoint", FLT_MAX, 0x1.fffffefffffffp127, INT32_MAX, INT64_MAX},
        {"the midpoint to infinity", 0, 0x1.ffffffp127, INT32_MAX, INT64_MAX},
        {"beyond", 0, 3.4028236e38, INT32_MAX, INT64_MAX},
        {"-5 in 16 bytes", -5, -5, -5, -5},
        {"2^70 in 16 bytes", 0x1p70f, 0x1p70, INT32_MAX, INT64_MAX},
        {"-2^70 in 16 bytes", -0x1p70f, -0x1p70, INT32_MIN, INT64_MIN},
    };
    // The XML form holds the rows up to "beyond".
    for (auto [file, count] : {std::pair{"numbers.plist", 10u}, std::pair{"numbers-xml.plist", 7u}}) {
        auto s = KeyedUnarchiver::unarchivedObjectOfClass<Sample>(readerFixture(file), kClasses);
        ASSERT_TRUE(s) << file;
        // Guards the indexing below. The children must also be in the same order as the rows.
        ASSERT_EQ(s->children.size(), count) << file;
        for (size_t i = 0; i < count; ++i) {
            const Row& r = rows[i];
            const Sample& c = *s->children[i];
            EXPECT_EQ(c.f, r.f) << file << ": " << r.what;
            EXPECT_EQ(c.d, r.d) << file << ": " << r.what;
            EXPECT_EQ(c.i32, r.i32) << file << ": " << r.what;
            EXPECT_EQ(c.i64, r.i64) << file << ": " << r.what;
        }
    }
}

TEST(KeyedUnarchiverFixtures, StringsReadByTheirStoredLength) {
    auto s = KeyedUnarchiver::unarchivedObjectOfClass<Sample>(readerFixture("nul-strings.plist"), kClasses);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->s, std::string("a\0b", 3)) << "ASCII";
    ASSERT_EQ(s->children.size(), 1u);
    // Four bytes in UTF-8: two for the accented letter, one for the NUL and one for the x. The
    // length has to be given, as the literal would otherwise end at the NUL.
    EXPECT_EQ(s->children[0]->s, std::string("é\0x", 4)) << "UTF-16";

    auto own = std::make_shared<Sample>();
    own->s = std::string("a\0b", 3);
    auto back = KeyedUnarchiver::unarchivedObjectOfClass<Sample>(KeyedArchiver::archivedData(own), kClasses);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->s, own->s) << "own round trip";
}

TEST(KeyedUnarchiverFixtures, OneListSharedByManyArrays) {
    Bytes data = readerFixture("shared-list.plist");
    auto s = KeyedUnarchiver::unarchivedObjectOfClass<Sample>(data, kClasses);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->children.size(), 10u);
    for (auto& c : s->children) {
        ASSERT_EQ(c->points.size(), 1500u);
        EXPECT_EQ(c->points.back(), Point(749.5, -1499));
    }
    KeyedUnarchiver::Limits limits;
    // Ten arrays of 1500 points come to 15000 values once the shared list is expanded. That passes
    // the default limit, as shown above, but not this one.
    limits.maxSharedValues = 10000;
    KeyedUnarchiver u(data, kClasses, limits);
    EXPECT_EQ(u.error(), "property list shares too many containers");
}

TEST(KeyedUnarchiverFixtures, UnreadablePointsAreLeftOut) {
    foundation::Log::Capture log;
    KeyedUnarchiver u(readerFixture("unreadable-points.plist"), kClasses);
    auto s = u.decodeObjectOfClass<Sample>("root");
    ASSERT_TRUE(s) << u.error();
    EXPECT_TRUE(u.ok());
    // The readable points close up and keep their order; one bad entry doesn't cost the whole
    // list.
    EXPECT_EQ(s->points, (std::vector<Point>{{1, 2}, {3, 4}, {5, 6}}));
    for (const char* text : {"{1e400, 2}", "{nan, 2}", "{1, 2, 3}", "{1, 2}x"})
        EXPECT_TRUE(log.contains(std::string("Leaving out an unreadable point \"") + text + "\"")) << text;
    // A single point has no list to be left out of, so it falls back to the default.
    EXPECT_EQ(s->p, Point()) << "text after a point refuses it";
}

TEST(KeyedUnarchiverFixtures, WhatIsNotAKeyedArchiveIsRefused) {
    foundation::Log::Capture log;
    // The expected texts are compared in full, so each file must fail for its own reason and not
    // through some other check.
    struct Case {
        const char* file;
        const char* error;
    } cases[] = {
        {"archiver-missing.plist", "not a keyed archive: $archiver missing or unknown"},
        {"archiver-other.plist", "not a keyed archive: $archiver missing or unknown"},
        {"first-not-null.plist", "keyed archive without $null first"},
        {"class-without-classes.plist", "class entry without $classes"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_TRUE(KeyedUnarchiver::unarchivedValue(readerFixture(c.file), kClasses, "root", &error).isNone())
            << c.file;
        EXPECT_EQ(error, c.error) << c.file;
    }
}
