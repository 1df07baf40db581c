/*
 * Queues popups and shows them one at a time in the level score window. ShowNext moves the front
 * popup into m_current, fills the window and shows it; the window's hidden stage calls OnHidden,
 * which unhooks, runs that popup's callback and shows the next. m_showing keeps a second popup
 * from starting while one is on screen.
 */
#include "gameplay/ScorePopups.h"

#include "gui/windows/WindowManager.h"
#include "screens/LevelScoreWindow.h"

gcScorePopups::~gcScorePopups() {
    if (!m_showing) return;
    // Unhooks so the window's hidden stage no longer calls OnHidden with this object.
    if (SG_WINDOW_LEVEL_SCORE* window = FindWindow()) window->SetStageHandler(VCWindow::STAGE_HIDDEN, nullptr, nullptr);
}

SG_WINDOW_LEVEL_SCORE* gcScorePopups::FindWindow() const {
    if (!m_manager) return nullptr;
    return dynamic_cast<SG_WINDOW_LEVEL_SCORE*>(m_manager->FindLoaded(kWindowName));
}

void gcScorePopups::ShowBonus(std::u16string text) {
    Popup popup;
    popup.text = std::move(text);
    Enqueue(std::move(popup));
}

void gcScorePopups::ShowWord(int32_t kind, int32_t number, void* user, Callback callback) {
    Popup popup;
    popup.word = true;
    popup.kind = kind;
    popup.number = number;
    popup.user = user;
    popup.callback = callback;
    Enqueue(std::move(popup));
}

void gcScorePopups::Clear() {
    m_queue.clear();
    // With the callback gone, OnHidden of the popup on screen runs nothing for it.
    m_current.callback = nullptr;
}

void gcScorePopups::Enqueue(Popup popup) {
    // Without the window the popup is dropped and its callback, if any, runs at once.
    if (!FindWindow()) {
        if (popup.callback) popup.callback(popup.user);
        return;
    }
    m_queue.push_back(std::move(popup));
    ShowNext();
}

void gcScorePopups::ShowNext() {
    // A popup whose window has gone runs its callback and the loop tries the next one.
    while (!m_showing && !m_queue.empty()) {
        m_current = std::move(m_queue.front());
        m_queue.pop_front();
        SG_WINDOW_LEVEL_SCORE* window = FindWindow();
        if (!window) {
            if (m_current.callback) m_current.callback(m_current.user);
            continue;
        }
        if (m_current.word)
            window->ShowWord(m_current.kind, m_current.number);
        else
            window->ShowBonus(m_current.text);
        // The hook is set before the window is shown, so its hiding always reaches OnHidden.
        window->SetStageHandler(VCWindow::STAGE_HIDDEN, this, &gcScorePopups::OnHidden);
        m_showing = true;
        m_manager->ShowQueued(kWindowName, false);
    }
}

void gcScorePopups::OnHidden(void* self) {
    auto* popups = static_cast<gcScorePopups*>(self);
    if (SG_WINDOW_LEVEL_SCORE* window = popups->FindWindow())
        window->SetStageHandler(VCWindow::STAGE_HIDDEN, nullptr, nullptr);
    popups->m_showing = false;
    // m_current is emptied before the callback runs, since the callback may queue a popup that
    // ShowNext puts into m_current straight away.
    const Popup done = std::move(popups->m_current);
    popups->m_current = Popup();
    if (done.callback) done.callback(done.user);
    popups->ShowNext();
}
