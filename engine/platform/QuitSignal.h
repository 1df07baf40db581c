#pragma once
// Quit requests from the system (SIGTERM, SIGINT, SIGHUP: a kill, Ctrl+C, a closed terminal or an
// ended session) become close requests that the message pump takes, as the window's close button
// is. A message box on screen does not hold one up: its process is ended and the box returns.

// Installs the handlers in place of SDL's (call before SDL starts its event subsystem); the
// previous ones come back with the last RestoreQuitSignals. Counted.
void InstallQuitSignals();
void RestoreQuitSignals();

// True once after one or more quit requests; the pump turns it into a close request.
bool TakeQuitRequest();
// True from the first quit request on, also after the pump took it: the game is ending, and
// nothing may wait for a person any more.
bool QuitRequested();

// While one lives on a thread, a process that thread forks is a message box's (the window system
// shows one from a forked process): it dies with this process, even when this is killed, and a
// quit request ends it at once so the box call returns. One per box: boxes shown on several
// threads at once all end. Lives exactly as long as the box call, which reaps the box's process.
class VCBoxProcessScope {
public:
    VCBoxProcessScope();
    ~VCBoxProcessScope();
    VCBoxProcessScope(const VCBoxProcessScope&) = delete;
    VCBoxProcessScope& operator=(const VCBoxProcessScope&) = delete;

private:
    bool m_owner = false;
};
