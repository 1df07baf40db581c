#pragma once
// The platform game centre: authenticates at once and takes scores for leaderboards. No such
// service exists here, so nothing is ever sent.

#include <cstdint>
#include <string>

// Told by the game centre about focus changes.
class VCGameCenter_Delegate {
public:
    virtual ~VCGameCenter_Delegate() = default;
    virtual void OnGameCenterCallback1() {}
    virtual void OnGameCenterCallback2() {}
};

class VCGameCenter {
public:
    // Made at first use: available, not authenticated.
    static VCGameCenter& Instance();

    // Authenticated at once; true.
    bool Authenticate() {
        m_authenticated = true;
        return true;
    }
    // Takes the score for the leaderboard id; sends nothing.
    void SubmitScore(const std::string& leaderboardId, int64_t value) {}

    bool IsAvailable() const { return m_available; }
    void SetAvailable(bool available) { m_available = available; }
    bool IsAuthenticated() const { return m_authenticated; }
    VCGameCenter_Delegate* GetDelegate() const { return m_delegate; }

private:
    VCGameCenter() = default;

    bool m_available = true;
    bool m_authenticated = false;
    VCGameCenter_Delegate* m_delegate = nullptr;  // never set here
};
