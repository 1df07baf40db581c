#pragma once
// The sound bank: sounds by group and name from "sound.xml", one volume per group, and groups
// played as playlists advanced at a fixed interval.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

class VCSound;
class VCResourceRepository;

// One named sound of a group.
struct VCSoundEntry {
    std::string name;
    std::string path;          // resource name of the Ogg Vorbis file
    bool looped = false;       // stored only
    bool streamed = false;     // handed to the sound as its whole-decode flag
    int bufferCount = 0;       // handed to the sound
    VCSound* sound = nullptr;  // from the repository; null until loaded
};

class VCSoundGroup {
public:
    VCSoundGroup() = default;
    ~VCSoundGroup();
    VCSoundGroup(const VCSoundGroup&) = delete;
    VCSoundGroup& operator=(const VCSoundGroup&) = delete;

    // Every child element becomes an entry under its "name"; a repeated name replaces the
    // earlier entry (its loaded sound is released through the repository).
    void LoadXml(const pugi::xml_node& group, VCResourceRepository* repository);
    // Loads the sound of every entry that has none.
    void LoadSounds(VCResourceRepository* repository);
    // Gives every loaded sound back to the repository; the entries forget them.
    void ReleaseSounds(VCResourceRepository* repository);
    // -1 when the entry or its sound is missing; else 1, restarting it when the volume is above 0.
    int Play(std::string_view name);
    // Starts the playlist at the first entry; -1 when the group is empty.
    int PlayFirst();
    // Moves the playlist on when its current sound has stopped.
    void Advance();
    // Stores the volume (clamped to 0..1) and applies it to every loaded sound.
    void SetVolume(float volume);
    VCSoundEntry* FindEntry(std::string_view name);
    void Clear();

    float GetVolume() const { return m_volume; }
    bool IsPlaylist() const { return m_playlist; }
    // Name of the playlist's current entry (empty before PlayFirst).
    const std::string& GetCurrentName() const { return m_current; }
    const std::map<std::string, std::unique_ptr<VCSoundEntry>, std::less<>>& GetEntries() const { return m_entries; }

private:
    void Start(VCSoundEntry& entry);

    std::map<std::string, std::unique_ptr<VCSoundEntry>, std::less<>> m_entries;
    float m_volume = 1.0f;
    bool m_playlist = false;
    std::string m_current;
};

class VCSoundBank {
public:
    // Sounds come from the given repository, or from the application's when it is null.
    explicit VCSoundBank(VCResourceRepository* repository = nullptr);
    ~VCSoundBank();
    VCSoundBank(const VCSoundBank&) = delete;
    VCSoundBank& operator=(const VCSoundBank&) = delete;

    // Reads the "sound" element: its children are groups, their children entries.
    void LoadXml(const pugi::xml_node& sound);
    // Loads the sounds of a group through the repository; nothing when it is missing.
    void LoadGroup(std::string_view group);
    // Releases a group's sounds through the repository; 0 when it is missing, else 1.
    int UnloadGroup(std::string_view group);
    // -1 when the group, the entry or its sound is missing; 1 otherwise.
    int Play(std::string_view group, std::string_view name);
    // Runs the playlist (also for a missing group, which answers -1) and starts the group.
    int PlayPlaylist(std::string_view group, float interval);
    // -1 when the group is missing; else sets its volume (0..1) on its sounds, 1.
    int SetGroupVolume(std::string_view group, float volume);
    // Playlist step, once per frame, with the frame delta.
    void Update();
    void Update(float deltaSeconds);
    VCSoundGroup* FindGroup(std::string_view name);
    // Deletes every group and entry; sounds are not released here.
    void Clear();

    bool IsPlaylistRunning() const { return m_playlistRunning; }
    float GetPlaylistInterval() const { return m_playlistInterval; }
    float GetPlaylistTimer() const { return m_playlistTimer; }

private:
    VCResourceRepository* Repository() const;

    VCResourceRepository* m_repository = nullptr;
    std::map<std::string, std::unique_ptr<VCSoundGroup>, std::less<>> m_groups;
    bool m_playlistRunning = false;
    float m_playlistInterval = 1.0f;
    float m_playlistTimer = 0.0f;
};
