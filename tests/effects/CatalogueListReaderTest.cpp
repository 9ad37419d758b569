// The catalogue's list readers: value rules, tab-separated lists, XML lists.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>

#include "effects/TZEffectFactory.h"
#include "effects/XMLDictionary.h"
#include "platform/foundation/Log.h"
#include "tests/support/TempHome.h"

namespace {

// Both readers take the leading integer and ignore what follows it. A flag is true when that
// integer is exactly 1, so "1.9" and "01" are set, while "2" and "yes" are not.
TEST(CatalogueValues, LeadingIntegerAndFlags) {
    struct Case {
        const char* text;
        int value;
        bool flag;
    };
    // Whitespace may come before the sign but not after it, so "- 5" reads 0. Numbers beyond int
    // range stop at INT_MAX or INT_MIN instead of wrapping.
    const Case cases[] = {
        {"12", 12, false},       {"12abc", 12, false},   {"  -7", -7, false},     {"+3", 3, false},
        {"\n\t 1", 1, true},     {"1", 1, true},         {"01", 1, true},         {"1.9", 1, true},
        {"2", 2, false},         {"yes", 0, false},      {"", 0, false},          {"-", 0, false},
        {"abc12", 0, false},     {"- 5", 0, false},      {"99999999999", INT_MAX, false},
        {"-99999999999", INT_MIN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TZEffectFactory::intValue(c.text), c.value);
        EXPECT_EQ(TZEffectFactory::flagValue(c.text), c.flag);
    }
}

TEST(CatalogueTypeList, ReadsRecordsByColumnName) {
    using Records = std::vector<TZEffectFactory::TypeRecord>;
    // One file's content with the records it must give. A null diagnostic demands a silent load,
    // not merely an unchecked one.
    struct Case {
        const char* name;
        std::string text;
        Records records;
        const char* diagnostic;  // fragment of a logged line, or null
    };
    const Case cases[] = {
        {"header only", "a\tb\n", {}, nullptr},
        {"header without line end", "a\tb", {}, nullptr},
        {"empty file", "", {}, nullptr},
        {"blank lines anywhere", "\n\na\tb\n\n1\t2\n\n\n3\t4\n\n", {{{"a", "1"}, {"b", "2"}}, {{"a", "3"}, {"b", "4"}}},
         nullptr},
        {"columns in any order", "b\ta\tc\n1\t2\t3\n", {{{"b", "1"}, {"a", "2"}, {"c", "3"}}}, nullptr},
        {"empty values kept", "a\tb\tc\n\t\tx\n", {{{"a", ""}, {"b", ""}, {"c", "x"}}}, nullptr},
        {"too few values skipped", "a\tb\n1\n2\t3\n", {{{"a", "2"}, {"b", "3"}}}, "Skipping line 2"},
        {"too many values skipped", "a\tb\n1\t2\t3\n4\t5\n", {{{"a", "4"}, {"b", "5"}}}, "3 values for 2 columns"},
        {"UTF-8 mark dropped", "\xEF\xBB\xBF" "a\tb\n1\t2\n", {{{"a", "1"}, {"b", "2"}}}, nullptr},
        {"UTF-16 text converted", std::string("\xFF\xFE" "a\0\t\0b\0\n\0" "1\0\t\0" "2\0", 16),
         {{{"a", "1"}, {"b", "2"}}}, nullptr},
        {"not text", "a\tb\n\xFF\xFE\xFD\t1\n", {}, "Error during loadTypeList. ERROR: "},
    };
    testsupport::TempDir dir;
    TZEffectFactory factory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("list.txt");
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before loadTypeList opens it. Truncating clears the previous case from the shared path.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        // A new capture for each case, so that a message from an earlier one cannot satisfy or
        // spoil this one.
        foundation::Log::Capture log;
        // With false the first argument is used as a path as it stands; without it the name goes
        // through the resolver, as the next test shows.
        EXPECT_EQ(factory.loadTypeList(path, false), c.records);
        if (c.diagnostic) {
            EXPECT_TRUE(log.contains(c.diagnostic)) << (log.lines().empty() ? "" : log.lines()[0]);
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
    }
}

TEST(CatalogueTypeList, MissingFileLogsAndYieldsNothing) {
    // A resolver that finds nothing, to separate a name that cannot be resolved from a path that
    // cannot be opened.
    TZEffectFactory factory([](const std::string&, const std::string&) { return std::optional<std::string>(); });
    foundation::Log::Capture log;
    EXPECT_TRUE(factory.loadTypeList("TZLensFilters.txt").empty());
    EXPECT_TRUE(factory.loadTypeList("/nonexistent/list.txt", false).empty());
    // An unresolved name has no path to report, hence the "(null)"; an explicit path is printed as
    // given.
    EXPECT_TRUE(log.contains("Error during loadTypeList. ERROR: No resource named TZLensFilters.txt   PATH:(null)"));
    EXPECT_TRUE(log.contains("PATH:/nonexistent/list.txt"));
}

// Writes an XML value compactly: text as "text", dictionaries as {k=v,...},
// lists as [a,b].
std::string describe(const XMLValue& value) {
    // Calls itself for list items and dictionary values, so one string shows the whole tree. Text
    // is not escaped, which is enough for the inputs used here.
    switch (value.kind()) {
    case XMLValue::Kind::Text:
        return "\"" + value.text() + "\"";
    case XMLValue::Kind::List: {
        std::string out = "[";
        for (size_t i = 0; i < value.items().size(); ++i) {
            if (i) out += ",";
            out += describe(value.items()[i]);
        }
        return out + "]";
    }
    case XMLValue::Kind::Dictionary: {
        std::string out = "{";
        // Entries are written in stored order, without sorting, so the expected strings also pin
        // the order of the keys.
        for (size_t i = 0; i < value.entries().size(); ++i) {
            if (i) out += ",";
            out += value.entries()[i].first;
            out += "=";
            out += describe(value.entries()[i].second);
        }
        return out + "}";
    }
    }
    // Reached only by a kind outside the three cases, since each of them returns.
    return "";
}

TEST(CatalogueXMLList, ReadsDocumentsIntoDictionaries) {
    struct Case {
        const char* xml;
        const char* dictionary;  // null: no document
    };
    // "{}" and null mean different things: "{}" is a document that parsed but held nothing, null
    // one that failed to parse. Records that come out empty vanish from a list too, so three R
    // elements with an empty one in the middle leave two items.
    const Case cases[] = {
        // One record is a dictionary, several a list.
        {"<root><R><name>a</name></R></root>", "{root={R={name=\"a\"}}}"},
        {"<root><R><name>a</name></R><R><name>b</name></R><R><name>c</name></R></root>",
         "{root={R=[{name=\"a\"},{name=\"b\"},{name=\"c\"}]}}"},
        // Text is trimmed at both ends of each piece and the pieces joined.
        {"<root><R><name>\n   Big  Mech \t</name></R></root>", "{root={R={name=\"Big  Mech\"}}}"},
        {"<root><R>hello <b>x</b> world</R></root>", "{root={R={b=\"x\",text=\"helloworld\"}}}"},
        {"<root><R><name>a &amp; <![CDATA[ b ]]></name></R></root>", "{root={R={name=\"a &b\"}}}"},
        // Attributes go under "@", so a field given as an attribute is no field.
        {"<root><R name=\"a\"><icon>i.png</icon></R></root>", "{root={R={@name=\"a\",icon=\"i.png\"}}}"},
        {"<root><R><name lang=\"en\">Rex</name></R></root>", "{root={R={name={@lang=\"en\",text=\"Rex\"}}}}"},
        // Empty elements are absent; a record of empty fields is absent too.
        {"<root><R><name>a</name><icon/><visible>  </visible></R></root>", "{root={R={name=\"a\"}}}"},
        {"<root><R><icon></icon></R></root>", "{}"},
        // Repeated fields form a list of texts; an empty one drops only itself.
        {"<root><R><n>1</n><n>2</n></R></root>", "{root={R={n=[\"1\",\"2\"]}}}"},
        {"<root><R><name>a</name></R><R/><R><name>b</name></R></root>",
         "{root={R=[{name=\"a\"},{name=\"b\"}]}}"},
        // Comments and declarations carry nothing.
        {"<?xml version=\"1.0\"?><!-- list --><root><R><name>a</name><!-- x --></R></root>",
         "{root={R={name=\"a\"}}}"},
        // Parse failures yield no document.
        {"<root><R><name>a</R></root>", nullptr},
        {"", nullptr},
        {"not xml at all", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        std::optional<XMLValue> document = XMLDictionary::dictionaryForXMLString(c.xml);
        if (!c.dictionary) {
            EXPECT_FALSE(document.has_value());
        } else {
            // Has to stop the case before the optional is dereferenced.
            ASSERT_TRUE(document.has_value());
            EXPECT_EQ(describe(*document), c.dictionary);
        }
    }
}

// The 5000 opening tags are all matched by closing ones, so the document is well formed and the
// refusal can come only from its depth.
TEST(CatalogueXMLList, RefusesRunawayNesting) {
    std::string xml;
    for (int i = 0; i < 5000; ++i) xml += "<a>";
    xml += "x";
    for (int i = 0; i < 5000; ++i) xml += "</a>";
    EXPECT_FALSE(XMLDictionary::dictionaryForXMLString(xml).has_value());
}

} // namespace
