#pragma once
// What the in-level windows share: the "level_" command strings they send through the game, whether
// the running level was started by its path (it has no next level), and the key/value parameters
// of their "settings" element.

#include <cstdint>
#include <map>
#include <string>

#include <pugixml.hpp>

// Gives the command to the game, which passes "level_" commands to the running gameplay.
void SendLevelCommand(const char* command);

// The running level was started by its path (the command-line key "level"), not as a level of a
// pack.
bool IsLevelFromPath();

// Key to value, from the "key" and "value" attributes of every child of a "settings" element; a
// repeated key keeps its first value.
class gcWindowParameters {
public:
    void LoadXml(const pugi::xml_node& settings);
    // An absent key reads as an empty value.
    const std::string& Get(const std::string& key) const;

private:
    std::map<std::string, std::string> m_values;
};

// Result words of a throw: 0 strike, 1 spare, 2 other.
struct gcResultWord {
    const char* word;   // parameter naming the localization key of the word
    const char* sound;  // parameter naming the sound played with it
};
// The kind's parameter names, or null for a kind that is not a result word.
const gcResultWord* FindResultWord(int32_t kind);
// The localized text of the key the parameter names.
std::u16string LocalizedParameter(const gcWindowParameters& parameters, const char* key);
// The word formatted with the number, into at most the word's length + 5 characters.
std::u16string FormatResultWord(const std::u16string& word, int32_t number);
