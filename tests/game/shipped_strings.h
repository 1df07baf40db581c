#pragma once
// The shipped string tables of every language, read as the game reads them, and the conversions
// of a template as the formatter sees them.

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/LocalizationTable.h"

namespace gametest {

// Lower case for the letters of the shipped languages.
inline std::u16string Lower(std::u16string text) {
    for (char16_t& c : text) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'\u0410' && c <= u'\u042F'))
            c = char16_t(c + 0x20);
        else if (c == u'\u0401')
            c = u'\u0451';
    }
    return text;
}

// The languages shipped in the data tree: every "data/<lang>" folder holding a "strings.xml".
inline std::vector<std::string> ShippedLanguages() {
    std::vector<std::string> languages;
    std::error_code ec;
    const std::filesystem::path data = std::filesystem::path(SOLITAIRE_RESOURCES_DIR) / "data";
    for (const auto& entry : std::filesystem::directory_iterator(data, ec))
        if (std::filesystem::exists(entry.path() / "strings.xml")) languages.push_back(entry.path().filename());
    std::sort(languages.begin(), languages.end());
    return languages;
}

// The table of one language; empty when its file does not load.
inline std::unique_ptr<VCLocalizationTable> LoadShippedTable(const std::string& language) {
    auto table = std::make_unique<VCLocalizationTable>();
    pugi::xml_document document;
    const std::string path = std::string(SOLITAIRE_RESOURCES_DIR) + "/data/" + language + "/strings.xml";
    if (document.load_file(path.c_str())) table->LoadXml(&document);
    return table;
}

// Key -> text of a table (the first row of a key wins, as in lookups).
inline std::map<std::string, std::string> TableTexts(const VCLocalizationTable& table) {
    std::map<std::string, std::string> texts;
    for (const VS_LOCALIZATION_ROW* row : table.GetRows()) texts.emplace(row->key, row->value);
    return texts;
}

// A text made of lower-case words joined by '_' ("title_btn_play") is a key, not a text.
inline bool LooksLikeKey(const std::string& text) {
    return !text.empty() && text.find('_') != std::string::npos &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::islower(c) || std::isdigit(c) || c == '_'; });
}

// The conversions of a template in order, each as written ("%d", "%05.2f", "%ls"); "%%" is text.
// The grammar is the formatter's: '%', an optional '0', digits, an optional '.' and digits, length
// letters 'l'/'h', then the conversion letter.
inline std::vector<std::string> Conversions(const std::string& text) {
    std::vector<std::string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        size_t j = i + 1;
        if (j < text.size() && text[j] == '%') {
            i = j;
            continue;
        }
        while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) ++j;
        while (j < text.size() && (text[j] == 'l' || text[j] == 'h')) ++j;
        found.push_back(text.substr(i, std::min(j + 1, text.size()) - i));
        i = j;
    }
    return found;
}

}  // namespace gametest
