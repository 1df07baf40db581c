#pragma once
// The game's player profile: counters, difficulty, the in-app flag, progress records for both
// difficulties and the texture of the chosen card faces.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/PackProgress.h"
#include "app/Player.h"
#include "data/Plist.h"

struct VS_TEXTUREINFO;

class gPlayer_Solitaire : public VCPlayer {
public:
    // Counter names in the order SetDefaults sets them.
    static constexpr const char* kCounterNames[] = {
        "player_back_id",         "player_faces_id",           "player_money",
        "player_money_counter",   "player_slots_amount",       "player_shuffle_amount",
        "player_shuffle_counter", "player_joker_amount",       "player_joker_counter",
        "player_strike_counter",  "player_strike_counter_max", "player_undo_amount",
        "player_undo_counter",    "player_undo_bought"};

    gPlayer_Solitaire();
    // Copies the profile without the counters' change closure; the copy has no faces texture.
    gPlayer_Solitaire(const gPlayer_Solitaire& other);
    gPlayer_Solitaire& operator=(const gPlayer_Solitaire&) = delete;
    ~gPlayer_Solitaire() override;

    // Counter defaults, difficulty 0 (easy list current), no in-app purchase.
    void SetDefaults();

    // The counters are replaced by the "plist" child when there is one; pack records and earned
    // trophies are appended. A malformed "plist" raises Plist::PlistError.
    void LoadXml(const pugi::xml_node& element) override;
    void SaveXml(pugi::xml_node element) const override { SaveXml(element, true); }
    // Without the records the "packs" child is written empty; AppendPacksText then gives the text
    // the whole "packs" element has in the file at that indentation depth.
    void SaveXml(pugi::xml_node element, bool withRecords) const;
    void AppendPacksText(std::string& out, int32_t depth) const;

    VNT::gPlist& GetCounters() { return m_counters; }
    const VNT::gPlist& GetCounters() const { return m_counters; }
    // Adding to "player_money" adds to "player_money_counter" first.
    void AddCounter(const char* name, int32_t n);
    // Never below 0.
    void SubtractCounter(const char* name, int32_t n);
    void SetCounter(const char* name, int32_t n);
    void SetCounterListener(void* context, VNT::gPlist::ChangeClosure::Function function);

    int32_t GetDifficulty() const { return m_difficulty; }
    void SetDifficulty(int32_t difficulty);
    bool IsInappBought() const { return m_inappBought; }
    void SetInappBought(bool bought) { m_inappBought = bought; }

    // ---- trophies earned, kept with the profile ("trophies") ----
    bool HasTrophy(const std::string& name) const { return m_trophies.count(name) != 0; }
    void AddTrophy(const std::string& name) { m_trophies.insert(name); }
    const std::set<std::string>& GetTrophies() const { return m_trophies; }

    // 0 easy, 1 hard, 2 the list of the current difficulty.
    std::vector<gcPackProgress>& GetPackList(int32_t list);
    const std::vector<gcPackProgress>& GetPackList(int32_t list) const;
    // ---- pack records ----
    // The first record of the list with that name, or null.
    gcPackProgress* FindPackProgress(const std::string& name, int32_t list);
    // Appends {name, last_level -1, one open level} when missing.
    gcPackProgress& FindOrAddPackProgress(const std::string& name, int32_t list);
    void OpenLevelInPack(const std::string& name, int32_t list);
    // last_level of the hard record of that name, when there is one.
    void SetHardPackLastLevel(const std::string& name, int32_t level);
    gLevelInfo* GetLevelInfo(const std::string& name, int32_t level, int32_t list);
    // The second easy record (list order) has an open level.
    bool IsSecondEasyPackOpen() const;
    int32_t CountPacksScoringAtLeast(int32_t score, int32_t list) const;
    // Records at the maximum score of the loaded pack of that name; records naming no loaded pack
    // are skipped.
    int32_t CountMaxScorePacks(int32_t list) const;
    int32_t SumScoresEasy() const { return SumScores(0); }
    int32_t SumScoresHard() const { return SumScores(1); }
    int32_t SumScores(int32_t list) const;

    // "player_faces_id" when "cards_faces.xml" names a file for it, else the default 0.
    int32_t GetFacesId() const;
    // "player_back_id" when the card atlas holds that back, else the default 0.
    int32_t GetBackId() const;
    // Takes the texture of the faces named by GetFacesId from the repository (giving a
    // texture it held back first); the default texture when there is none.
    void LoadFacesTexture();
    void ReleaseFacesTexture();
    VS_TEXTUREINFO* GetFacesTexture() const { return m_facesTexture; }

private:
    VNT::gPlist m_counters;
    std::vector<gcPackProgress> m_packsEasy;
    std::vector<gcPackProgress> m_packsHard;
    int32_t m_difficulty = 0;
    bool m_inappBought = false;
    std::set<std::string> m_trophies;
    VS_TEXTUREINFO* m_facesTexture = nullptr;
};
