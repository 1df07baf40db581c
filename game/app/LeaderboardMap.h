#pragma once
// The game's leaderboard names ("money", "score") and the platform ids they are submitted under,
// from the file the edition names.

#include <map>
#include <string>

class VCLeaderboardMap {
public:
    // Reads the required file's pairs: each child of the root with "name" and "leaderboard_id";
    // a child lacking either is skipped, a name given twice keeps its first id. A missing or
    // malformed file ends the process naming it.
    void Load(const std::string& fileName);
    // The id of the name, or "".
    std::string GetId(const std::string& name) const;
    const std::map<std::string, std::string>& GetIds() const { return m_ids; }

private:
    std::map<std::string, std::string> m_ids;
};
