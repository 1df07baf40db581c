#pragma once
// A player profile: name, volumes, tutorial and cursor flags and item counts.

#include <cstdint>
#include <map>
#include <string>

#include <pugixml.hpp>

class VCPlayer {
public:
    // Volumes run from 0 to 1.
    static constexpr float kDefaultVolume = 0.5f;

    VCPlayer() = default;
    VCPlayer(const VCPlayer&) = default;
    VCPlayer& operator=(const VCPlayer&) = default;
    virtual ~VCPlayer() = default;

    // Lenient: a missing volume reads 0, a missing "game_cursor" false. A stored volume above 1
    // is a percentage (50 reads 0.5); volumes are clamped to 0..1.
    virtual void LoadXml(const pugi::xml_node& element);
    virtual void SaveXml(pugi::xml_node element) const;

    void SetName(const std::u16string& name) { m_name = name; }
    const std::u16string& GetName() const { return m_name; }
    std::string GetNameUtf8() const;
    float GetSoundVolume() const { return m_soundVolume; }
    void SetSoundVolume(float volume);
    float GetMusicVolume() const { return m_musicVolume; }
    void SetMusicVolume(float volume);
    bool HasPassedTutorial() const { return m_passedTutorial; }
    void SetPassedTutorial(bool passed) { m_passedTutorial = passed; }
    bool UsesGameCursor() const { return m_gameCursor; }
    void SetGameCursor(bool on) { m_gameCursor = on; }
    std::map<std::string, int32_t>& GetItems() { return m_items; }
    const std::map<std::string, int32_t>& GetItems() const { return m_items; }

    // A volume as stored: a percentage above 1, clamped to 0..1; 0 for what is not a number.
    static float NormalizeVolume(float volume);

private:
    std::map<std::string, int32_t> m_items;
    std::u16string m_name;
    float m_soundVolume = kDefaultVolume;
    float m_musicVolume = kDefaultVolume;
    bool m_passedTutorial = false;
    bool m_gameCursor = true;
};
