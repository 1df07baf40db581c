#pragma once
// The list of player profiles and the current one, kept in "players.xml" in the user folder.

#include <cstdint>
#include <string>
#include <vector>

class gPlayer_Solitaire;
class gcSaveWriter;

class gcPlayerManager {
public:
    static constexpr const char* kFileName = "players.xml";
    // The longest name a name entry takes, in characters.
    static constexpr uint32_t kMaxNameLength = 20;

    gcPlayerManager() = default;
    ~gcPlayerManager();
    gcPlayerManager(const gcPlayerManager&) = delete;
    gcPlayerManager& operator=(const gcPlayerManager&) = delete;

    // Reads folder + "players.xml" (or its backup); false, nothing changed, when neither can be
    // read (a first run). An unreadable file is moved aside; renamed namesakes are named in one
    // "Warning". The hash is not used.
    bool Load(const std::string& folder, const std::string& hash);
    // A profile read under a name another profile had already, and the name it is kept under.
    struct Renamed {
        std::u16string from, to;
    };
    // Reads the profiles from the file's bytes; false, nothing changed, when they are unreadable.
    // A later namesake is kept under a new name and listed in renamed; Load names them once.
    bool LoadFromBytes(const std::string& bytes, std::vector<Renamed>* renamed = nullptr);
    // Hands the file to the save writer (written at once without one); returns the file's digest
    // text, empty on this platform.
    std::string Save(const std::string& folder);
    // The whole file as it is written.
    std::string Serialize() const;

    // False when the name is taken; the first player added becomes current. Takes ownership
    // when accepted.
    bool AddPlayer(gPlayer_Solitaire* player);
    bool RemovePlayer(const std::u16string& name);
    bool SelectPlayer(const gPlayer_Solitaire* player);
    bool SelectPlayerByName(const std::u16string& name);
    gPlayer_Solitaire* FindByName(const std::u16string& name) const;
    // A new vector (the caller's) of the names in list order.
    std::vector<std::u16string>* ListNames() const;
    int32_t GetCount() const { return static_cast<int32_t>(m_players.size()); }

    gPlayer_Solitaire* GetCurrentPlayer() const { return m_current; }
    const std::vector<gPlayer_Solitaire*>& GetPlayers() const { return m_players; }
    // Where Save hands the file; null writes at once.
    void SetSaveWriter(gcSaveWriter* writer) { m_writer = writer; }

private:
    gPlayer_Solitaire* m_current = nullptr;
    std::vector<gPlayer_Solitaire*> m_players;
    gcSaveWriter* m_writer = nullptr;
};
