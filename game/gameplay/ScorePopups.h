#pragma once
// The queue of score popups shown one after another in the window "gameplay_score": bonus texts
// and result words. Each popup puts its own text into the window when its turn comes, and its
// callback runs once, after that popup has hidden.

#include <cstdint>
#include <deque>
#include <string>

class VCWindowManager;
class SG_WINDOW_LEVEL_SCORE;

class gcScorePopups {
public:
    using Callback = void (*)(void* user);

    static constexpr const char* kWindowName = "gameplay_score";

    explicit gcScorePopups(VCWindowManager* manager = nullptr) : m_manager(manager) {}
    ~gcScorePopups();
    gcScorePopups(const gcScorePopups&) = delete;
    gcScorePopups& operator=(const gcScorePopups&) = delete;

    void SetManager(VCWindowManager* manager) { m_manager = manager; }

    // Queues a bonus text; nothing without the window.
    void ShowBonus(std::u16string text);
    // Queues a result word; without the window the callback runs at once.
    void ShowWord(int32_t kind, int32_t number, void* user, Callback callback);
    // Forgets the queued popups and the callback of the one on screen (it still hides).
    void Clear();

    bool IsShowing() const { return m_showing; }
    size_t GetQueuedCount() const { return m_queue.size(); }

private:
    struct Popup {
        bool word = false;
        std::u16string text;
        int32_t kind = 0;
        int32_t number = 0;
        void* user = nullptr;
        Callback callback = nullptr;
    };

    SG_WINDOW_LEVEL_SCORE* FindWindow() const;
    void Enqueue(Popup popup);
    void ShowNext();
    static void OnHidden(void* self);

    VCWindowManager* m_manager;
    std::deque<Popup> m_queue;
    Popup m_current;
    bool m_showing = false;
};
