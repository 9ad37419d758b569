/*
 * Turns XML into a tree of XMLValue nodes by one recursive walk over the tree pugixml parsed. Both
 * entry points load a document and pass it to readDocument, which hands each top-level element to
 * readElement. That returns text, a dictionary or nothing, and the caller stores a result in its
 * own dictionary through insertEntry. Excess depth is reported separately in `failed`, because an
 * empty result alone just means an absent element.
 */
#include "effects/XMLDictionary.h"

#include <pugixml.hpp>

namespace {

// Deeper documents are refused rather than walked (the lists are two levels).
constexpr int kMaxDepth = 256;

bool isTrimmed(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Rule 2: a second element of one name turns the entry into a list.
void insertEntry(XMLValue& dictionary, const std::string& name, XMLValue value) {
    XMLValue* existing = dictionary.find(name);
    if (!existing) {
        dictionary.entries().emplace_back(name, std::move(value));
    } else if (existing->isList()) {
        existing->items().push_back(std::move(value));
    } else {
        XMLValue list = XMLValue::makeList();
        // `existing` points into the entry vector, so nothing may be added to the dictionary
        // before the assignment below.
        list.items().push_back(std::move(*existing));
        list.items().push_back(std::move(value));
        *existing = std::move(list);
    }
}

// The element's value at its end, or none when it has neither text nor
// entries. `failed` is set when the document is nested too deeply.
std::optional<XMLValue> readElement(const pugi::xml_node& node, int depth, bool& failed) {
    if (depth > kMaxDepth) {
        failed = true;
        return std::nullopt;
    }
    XMLValue dictionary;
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        dictionary.entries().emplace_back(std::string("@") + attribute.name(),
                                          XMLValue::makeText(attribute.value()));
    }
    std::string text;
    for (const pugi::xml_node& child : node.children()) {
        switch (child.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata:
            // Each piece is trimmed on its own: "a ", a child element and " c" collect "ac", with
            // no space between.
            text += XMLDictionary::trim(child.value());
            break;
        case pugi::node_element:
            if (auto value = readElement(child, depth + 1, failed)) {
                insertEntry(dictionary, child.name(), std::move(*value));
            }
            // Checked as well as the value, since none is also the normal answer for an empty
            // child.
            if (failed) return std::nullopt;
            break;
        default:
            break;
        }
    }
    if (!text.empty()) {
        if (dictionary.entries().empty()) return XMLValue::makeText(std::move(text));
        // The element's own text wins over a child element called "text": with x in the child and
        // y beside it, y is kept.
        if (XMLValue* existing = dictionary.find("text")) {
            *existing = XMLValue::makeText(std::move(text));
        } else {
            dictionary.entries().emplace_back("text", XMLValue::makeText(std::move(text)));
        }
        return dictionary;
    }
    if (dictionary.entries().empty()) return std::nullopt;
    return dictionary;
}

std::optional<XMLValue> readDocument(const pugi::xml_document& document) {
    XMLValue top;
    bool failed = false;
    for (const pugi::xml_node& child : document.children()) {
        if (child.type() != pugi::node_element) continue;
        if (auto value = readElement(child, 1, failed)) insertEntry(top, child.name(), std::move(*value));
        if (failed) return std::nullopt;
    }
    // A root element with neither text nor entries gives an empty dictionary here, not none.
    return top;
}

} // namespace

XMLValue XMLValue::makeText(std::string text) {
    XMLValue value;
    value.kind_ = Kind::Text;
    value.text_ = std::move(text);
    return value;
}

XMLValue XMLValue::makeList() {
    XMLValue value;
    value.kind_ = Kind::List;
    return value;
}

const XMLValue* XMLValue::find(std::string_view key) const {
    for (const Entry& entry : entries_) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

// The pointer goes stale once entries are added to this dictionary.
XMLValue* XMLValue::find(std::string_view key) {
    for (Entry& entry : entries_) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

// A name that occurred twice holds a list, so it gives none even when both elements were plain
// text.
std::optional<std::string> XMLValue::textFor(std::string_view key) const {
    const XMLValue* value = find(key);
    if (!value || !value->isText()) return std::nullopt;
    return value->text();
}

// The view points into the caller's characters and must not outlive them. White space alone gives
// an empty view.
std::string_view XMLDictionary::trim(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isTrimmed(text[begin])) ++begin;
    while (end > begin && isTrimmed(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::optional<XMLValue> XMLDictionary::dictionaryForXMLString(std::string_view xml) {
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size())) return std::nullopt;
    return readDocument(document);
}

std::optional<XMLValue> XMLDictionary::dictionaryForXMLFile(const std::string& path) {
    pugi::xml_document document;
    if (!document.load_file(path.c_str())) return std::nullopt;
    return readDocument(document);
}
