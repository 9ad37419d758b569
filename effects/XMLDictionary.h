#pragma once
// XML documents read into nested dictionaries, the way the catalogue's lists
// are read:
//  - every element becomes a dictionary stored in its parent under the
//    element's name; the document is the outermost dictionary;
//  - a second element of the same name turns the entry into a list;
//  - attributes are stored under "@" + name;
//  - text pieces are trimmed at both ends and appended;
//  - at an element's end: text with entries goes under "text"; text alone
//    replaces the element's dictionary; an element with neither is absent;
//  - a parse failure yields no document.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class XMLValue {
public:
    enum class Kind { Text, Dictionary, List };
    using Entry = std::pair<std::string, XMLValue>;

    XMLValue() : kind_(Kind::Dictionary) {}
    static XMLValue makeText(std::string text);
    static XMLValue makeDictionary() { return XMLValue(); }
    static XMLValue makeList();

    Kind kind() const { return kind_; }
    bool isText() const { return kind_ == Kind::Text; }
    bool isDictionary() const { return kind_ == Kind::Dictionary; }
    bool isList() const { return kind_ == Kind::List; }

    // Text of a text value; empty for the other kinds.
    const std::string& text() const { return text_; }

    // Dictionary entries in document order; empty for the other kinds.
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry>& entries() { return entries_; }
    // The entry of that name, or null (also when this is not a dictionary).
    const XMLValue* find(std::string_view key) const;
    XMLValue* find(std::string_view key);
    // The text stored under key, when that entry is text.
    std::optional<std::string> textFor(std::string_view key) const;

    // List items; empty for the other kinds.
    const std::vector<XMLValue>& items() const { return items_; }
    std::vector<XMLValue>& items() { return items_; }

private:
    Kind kind_;
    std::string text_;
    std::vector<Entry> entries_;
    std::vector<XMLValue> items_;
};

class XMLDictionary {
public:
    // The document as a dictionary, or none when the text does not parse.
    static std::optional<XMLValue> dictionaryForXMLString(std::string_view xml);
    // The same for a file; none when it cannot be read or does not parse.
    static std::optional<XMLValue> dictionaryForXMLFile(const std::string& path);

    // Trims the characters the reader treats as white space and line ends.
    static std::string_view trim(std::string_view text);
};
