/*
 * Helpers shared by the in-level windows. Commands and the level-from-path query go to the global
 * game and do nothing when there is no game. Window parameters are read into a sorted map. A
 * throw's kind leads to its parameter names, and from those to localized, number-formatted text.
 */
#include "screens/LevelCommands.h"

#include <vector>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "core/Format.h"
#include "core/LocalizationTable.h"

void SendLevelCommand(const char* command) {
    if (gcGame* game = gcGameGlobals::GetGame()) game->HandleCommand(command);
}

bool IsLevelFromPath() {
    const gcGame* game = gcGameGlobals::GetGame();
    return game && game->IsLevelFromPath();
}

void gcWindowParameters::LoadXml(const pugi::xml_node& settings) {
    for (pugi::xml_node child : settings.children()) {
        if (child.type() != pugi::node_element) continue;
        // A child without "key" or "value" is stored with an empty string in that place, because
        // pugixml reads a missing attribute as empty.
        m_values.emplace(child.attribute("key").value(), child.attribute("value").value());
    }
}

const std::string& gcWindowParameters::Get(const std::string& key) const {
    // Static, so the reference returned for an absent key stays valid after the call.
    static const std::string kEmpty;
    const auto found = m_values.find(key);
    return found == m_values.end() ? kEmpty : found->second;
}

const gcResultWord* FindResultWord(int32_t kind) {
    static constexpr gcResultWord kWords[] = {
        {"word_strike", "sound_strike"},
        {"word_spare", "sound_spare"},
        {"word_other", "sound_other"},
    };
    return kind >= 0 && kind < 3 ? &kWords[kind] : nullptr;
}

std::u16string LocalizedParameter(const gcWindowParameters& parameters, const char* key) {
    const VCLocalizationTable* strings = gcGameGlobals::GetLocalization();
    return strings ? strings->GetWide(parameters.Get(key)) : std::u16string();
}

std::u16string FormatResultWord(const std::u16string& word, int32_t number) {
    // The buffer is zero-filled and the result is read up to the first zero; for example, a
    // 4-character word gets 10 slots.
    std::vector<char16_t> buffer(word.size() + 6, u'\0');
    FormatWBuffer(buffer.data(), buffer.size(), word, number);
    return buffer.data();
}
