// XML property lists, read with pugixml: dict, array, string, integer, real, true, false,
// date and data (the last two as text). Containers nested deeper than kMostNesting refuse the
// whole list: the reader recurses once per level, and a stored or downloaded list must not be
// able to exhaust the stack.
#include <pugixml.hpp>

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"

namespace engine {
namespace {

// Far beyond any list the game reads (sprite sheets nest four levels).
constexpr int kMostNesting = 64;

struct Nesting {
    int depth = 0;
    bool tooDeep = false;
};

Value readElement(const pugi::xml_node& element, Nesting& nesting);

ValueMap readDict(const pugi::xml_node& dict, Nesting& nesting) {
    ValueMap map;
    if (++nesting.depth > kMostNesting) nesting.tooDeep = true;
    if (nesting.tooDeep) return map;
    for (pugi::xml_node child = dict.first_child(); child; child = child.next_sibling()) {
        if (std::string(child.name()) != "key") continue;
        pugi::xml_node value = child.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        if (!value) break;
        map[child.text().as_string()] = readElement(value, nesting);
        child = value;
    }
    --nesting.depth;
    return map;
}

Value readElement(const pugi::xml_node& element, Nesting& nesting) {
    const std::string name = element.name();
    if (name == "dict") return Value(readDict(element, nesting));
    if (name == "array") {
        ValueVector vector;
        if (++nesting.depth > kMostNesting) nesting.tooDeep = true;
        for (pugi::xml_node child = element.first_child(); child && !nesting.tooDeep; child = child.next_sibling()) {
            if (child.type() == pugi::node_element) vector.push_back(readElement(child, nesting));
        }
        --nesting.depth;
        return Value(std::move(vector));
    }
    if (name == "integer") return Value(element.text().as_int());
    if (name == "real") return Value(element.text().as_double());
    if (name == "true") return Value(true);
    if (name == "false") return Value(false);
    return Value(std::string(element.text().as_string()));
}

}  // namespace

ValueMap FileUtils::getValueMapFromData(const std::string& xml) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        log("Property list parse error: %s", parsed.description());
        return {};
    }
    pugi::xml_node root = document.child("plist");
    pugi::xml_node dict = root ? root.child("dict") : document.child("dict");
    if (!dict) {
        log("Property list has no root dictionary");
        return {};
    }
    Nesting nesting;
    ValueMap map = readDict(dict, nesting);
    if (nesting.tooDeep) {
        log("Property list refused: containers nested deeper than %d levels", kMostNesting);
        return {};
    }
    return map;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    const std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        log("Property list not found: %s", filename.c_str());
        return {};
    }
    return getValueMapFromData(getStringFromFile(path));
}

}  // namespace engine
