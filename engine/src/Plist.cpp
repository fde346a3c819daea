// XML property lists, read with pugixml: dict, array, string, integer, real, true, false,
// date and data (the last two as text).
#include <pugixml.hpp>

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"

namespace engine {
namespace {

Value readElement(const pugi::xml_node& element);

ValueMap readDict(const pugi::xml_node& dict) {
    ValueMap map;
    for (pugi::xml_node child = dict.first_child(); child; child = child.next_sibling()) {
        if (std::string(child.name()) != "key") continue;
        pugi::xml_node value = child.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        if (!value) break;
        map[child.text().as_string()] = readElement(value);
        child = value;
    }
    return map;
}

Value readElement(const pugi::xml_node& element) {
    const std::string name = element.name();
    if (name == "dict") return Value(readDict(element));
    if (name == "array") {
        ValueVector vector;
        for (pugi::xml_node child : element.children()) {
            if (child.type() == pugi::node_element) vector.push_back(readElement(child));
        }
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
    return readDict(dict);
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
