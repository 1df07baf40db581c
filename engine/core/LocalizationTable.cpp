/*
 * Loads key/value text rows from a spreadsheet saved as XML into heap-allocated records that the
 * table owns, then looks values up by key with a linear scan. LoadXml appends without clearing, so
 * after two loads the older rows come first and Get returns their match for a shared key. Clear,
 * which the destructor also runs, frees every record.
 */
#include "core/LocalizationTable.h"

#include "core/StringUtils.h"

#include <pugixml.hpp>

VCLocalizationTable::~VCLocalizationTable() { Clear(); }

void VCLocalizationTable::Clear() {
    for (VS_LOCALIZATION_ROW* row : m_rows) delete row;
    m_rows.clear();
    m_rowCount = 0;
}

void VCLocalizationTable::LoadXml(const pugi::xml_document* document, std::int32_t keyColumn,
                                  std::int32_t valueColumn) {
    // Zero picks the defaults, key column 1 and value column 2; columns count from 1.
    m_keyColumn = keyColumn == 0 ? 1 : keyColumn;
    m_valueColumn = valueColumn == 0 ? 2 : valueColumn;
    if (!document) return;
    const pugi::xml_node table = document->child("Workbook").child("Worksheet").child("Table");
    std::int32_t number = 1;
    for (pugi::xml_node row = table.child("Row"); row; row = row.next_sibling()) {
        if (row.type() != pugi::node_element) continue;
        auto* record = new VS_LOCALIZATION_ROW;
        record->number = number;
        std::int32_t position = 1;
        // Position counts only element children, so text or comment nodes between cells don't
        // shift the column numbering; a row lacking the key or value cell keeps the record's
        // placeholder text.
        for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling()) {
            if (cell.type() != pugi::node_element) continue;
            if (position == m_keyColumn || position == m_valueColumn) {
                const pugi::xml_node data =
                    cell.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
                // The cell's first element child holds the text; a cell with no element child
                // gives an empty string.
                const std::string text = data.text().get();
                if (position == m_keyColumn) record->key = text;
                if (position == m_valueColumn) record->value = text;
            }
            ++position;
        }
        m_rows.push_back(record);
        ++number;
    }
    m_rowCount = static_cast<std::int32_t>(m_rows.size());
}

std::string VCLocalizationTable::Get(std::string_view key) const {
    for (const VS_LOCALIZATION_ROW* row : m_rows)
        if (row->key == key) return row->value;
    // A missing key falls back to the key itself, so untranslated strings still show something
    // readable.
    return std::string(key);
}

std::u16string VCLocalizationTable::GetWide(const std::string& key) const { return Utf8ToUtf16(Get(key)); }

std::u16string VCLocalizationTable::GetWideByCStr(const char* key) const {
    // A null C string is looked up as the empty key.
    return Utf8ToUtf16(Get(key ? std::string_view(key) : std::string_view()));
}
