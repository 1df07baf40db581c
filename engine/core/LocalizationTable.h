#pragma once
// Display texts by key, read from a spreadsheet saved as XML ("strings.xml").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
}

struct VS_LOCALIZATION_ROW {
    std::int32_t number = 0;  // from 1 in file order
    std::string key = "Value not loaded";
    std::string value = "Value not loaded";
};

class VCLocalizationTable {
public:
    VCLocalizationTable() = default;
    ~VCLocalizationTable();
    VCLocalizationTable(const VCLocalizationTable&) = delete;
    VCLocalizationTable& operator=(const VCLocalizationTable&) = delete;

    // Appends the rows of Workbook/Worksheet/Table; a column of 0 means key 1, value 2.
    void LoadXml(const pugi::xml_document* document, std::int32_t keyColumn = 0, std::int32_t valueColumn = 0);
    // The value of the first row with this key, else the key itself.
    std::string Get(std::string_view key) const;
    std::u16string GetWide(const std::string& key) const;
    std::u16string GetWideByCStr(const char* key) const;
    void Clear();

    std::int32_t GetRowCount() const { return m_rowCount; }
    const std::vector<VS_LOCALIZATION_ROW*>& GetRows() const { return m_rows; }

private:
    std::vector<VS_LOCALIZATION_ROW*> m_rows;  // owned
    std::int32_t m_rowCount = 0;
    std::int32_t m_keyColumn = 1;
    std::int32_t m_valueColumn = 2;
};
