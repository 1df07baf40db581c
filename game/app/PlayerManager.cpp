#include "app/PlayerManager.h"

#include <exception>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <pugixml.hpp>

#include "app/PlayerSolitaire.h"
#include "app/SaveWriter.h"
#include "core/FileSystem.h"
#include "core/StringUtils.h"
#include "platform/SystemInfo.h"

gcPlayerManager::~gcPlayerManager() {
    for (gPlayer_Solitaire* player : m_players) delete player;
}

// ---------------------------------------------------------------- the file

bool gcPlayerManager::Load(const std::string& folder, const std::string& /*hash*/) {
    const std::string path = folder + kFileName;
    std::vector<Renamed> renamed;
    const VE_SAVE_SOURCE source = LoadSavedFile(
        path, [&](const std::string& bytes) { return LoadFromBytes(bytes, &renamed); }, m_writer);
    if (source == VE_SAVE_SOURCE::NONE) return false;
    if (!renamed.empty()) {
        std::string text = "The file \"" + (source == VE_SAVE_SOURCE::BACKUP ? gcSaveWriter::BackupPath(path) : path) +
                           "\" holds more than one player of the same name. Kept under a new name:";
        for (const Renamed& r : renamed)
            text += " \"" + Utf16ToUtf8(r.from) + "\" as \"" + Utf16ToUtf8(r.to) + "\"" +
                    (&r == &renamed.back() ? "." : ",");
        ShowGameMessage("Warning", text);
    }
    return true;
}

namespace {

// A name no profile has yet: the base with the lowest number from 2 on, cut so the whole stays
// within the name length (a name entry takes letters and digits only, so no separator). next holds,
// per base, the number to try first: names are only ever added, so a number found taken stays taken
// and the search for many namesakes goes on where the last one ended.
std::u16string UnusedName(const std::u16string& base, const std::unordered_set<std::u16string>& taken,
                          std::unordered_map<std::u16string, uint32_t>& next) {
    uint32_t& n = next.try_emplace(base, 2).first->second;
    for (;; ++n) {
        const std::u16string number = Utf8ToUtf16(std::to_string(n));
        std::u16string stem = base;
        while (!stem.empty() && Utf16Length(stem) + number.size() > gcPlayerManager::kMaxNameLength)
            stem.resize(stem.size() - Utf16UnitsBefore(stem, stem.size()));
        std::u16string name = stem + number;
        if (!taken.count(name)) return name;
    }
}

}  // namespace

bool gcPlayerManager::LoadFromBytes(const std::string& bytes, std::vector<Renamed>* renamed) {
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto)) return false;
    pugi::xml_node root = document.document_element();
    if (!root) return false;
    // Read into a scratch list first so an error in any profile changes nothing.
    std::vector<std::unique_ptr<gPlayer_Solitaire>> read;
    try {
        for (pugi::xml_node node : root.children()) {
            if (node.type() != pugi::node_element) continue;
            read.push_back(std::make_unique<gPlayer_Solitaire>());
            read.back()->LoadXml(node);
        }
    } catch (const std::exception&) {
        return false;
    }
    // A later namesake of a profile is kept under a name that no profile, listed or read, has.
    std::unordered_set<std::u16string> taken;
    for (const gPlayer_Solitaire* player : m_players) taken.insert(player->GetName());
    for (const auto& player : read) taken.insert(player->GetName());
    std::unordered_set<std::u16string> seen;
    for (const gPlayer_Solitaire* player : m_players) seen.insert(player->GetName());
    std::unordered_map<std::u16string, uint32_t> next;
    for (auto& player : read) {
        if (seen.insert(player->GetName()).second) continue;
        const std::u16string name = UnusedName(player->GetName(), taken, next);
        if (renamed) renamed->push_back({player->GetName(), name});
        player->SetName(name);
        taken.insert(name);
        seen.insert(name);
    }
    // Every name is unique now: appended without a search of the list for each.
    const bool wasEmpty = m_players.empty();
    m_players.reserve(m_players.size() + read.size());
    for (auto& player : read) m_players.push_back(player.release());
    if (wasEmpty && !m_players.empty()) SelectPlayer(m_players.front());
    const std::u16string current = Utf8ToUtf16(root.attribute("current").value());
    if (!current.empty()) SelectPlayerByName(current);
    return true;
}

std::string gcPlayerManager::Serialize() const {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Players");
    root.append_attribute("current").set_value(m_current ? m_current->GetNameUtf8().c_str() : "");
    // The progress records, most of the file, are written as text in place of each empty "packs".
    for (const gPlayer_Solitaire* player : m_players) player->SaveXml(root.append_child("player"), false);
    // Straight into one string: a save happens after every scoring move.
    struct StringWriter : pugi::xml_writer {
        std::string bytes;
        void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), size); }
    } writer;
    writer.bytes.reserve(64 * 1024);
    document.save(writer, "\t", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
    // Only an element is written as this text: names and values in it are escaped.
    static constexpr std::string_view kEmptyPacks = "\t\t<packs />\n";
    std::string bytes;
    bytes.reserve(writer.bytes.size() + m_players.size() * 64 * 1024);
    size_t from = 0;
    for (const gPlayer_Solitaire* player : m_players) {
        const size_t at = writer.bytes.find(kEmptyPacks, from);
        if (at == std::string::npos) break;
        bytes.append(writer.bytes, from, at - from);
        player->AppendPacksText(bytes, 2);
        from = at + kEmptyPacks.size();
    }
    bytes.append(writer.bytes, from, std::string::npos);
    return bytes;
}

std::string gcPlayerManager::Save(const std::string& folder) {
    CreateDirectories(folder);
    const std::string path = folder + kFileName;
    std::string bytes = Serialize();
    if (m_writer)
        m_writer->Save(path, std::move(bytes));
    else
        gcSaveWriter::WriteFileNow(path, bytes);
    return GetFileDigest(path);
}

// ---------------------------------------------------------------- the list

bool gcPlayerManager::AddPlayer(gPlayer_Solitaire* player) {
    if (!player || FindByName(player->GetName())) return false;
    m_players.push_back(player);
    if (m_players.size() == 1) SelectPlayer(player);
    return true;
}

bool gcPlayerManager::RemovePlayer(const std::u16string& name) {
    for (auto it = m_players.begin(); it != m_players.end(); ++it) {
        if ((*it)->GetName() != name) continue;
        if (*it == m_current) m_current = nullptr;
        delete *it;
        m_players.erase(it);
        return true;
    }
    return false;
}

bool gcPlayerManager::SelectPlayer(const gPlayer_Solitaire* player) {
    return player && SelectPlayerByName(player->GetName());
}

bool gcPlayerManager::SelectPlayerByName(const std::u16string& name) {
    gPlayer_Solitaire* player = FindByName(name);
    if (!player) return false;
    m_current = player;
    return true;
}

gPlayer_Solitaire* gcPlayerManager::FindByName(const std::u16string& name) const {
    for (gPlayer_Solitaire* player : m_players)
        if (player->GetName() == name) return player;
    return nullptr;
}

std::vector<std::u16string>* gcPlayerManager::ListNames() const {
    auto* names = new std::vector<std::u16string>;
    for (const gPlayer_Solitaire* player : m_players) names->push_back(player->GetName());
    return names;
}
