#pragma once
// The one place messages for the player go: standard error (the log) always, and a message box
// too when a window system is visible. Never blocks without a person to answer.

#include <functional>
#include <string>

struct SDL_Window;

// Shows caption and text (UTF-8) and returns 1 (the OK answer). parent may be null.
int ShowMessage(const std::string& caption, const std::string& text, SDL_Window* parent = nullptr);

// The same for the log only (standard error), never a box: what the player need not answer.
void LogMessage(const std::string& caption, const std::string& text);

// Receives every message instead of the box or standard error while set (tests); empty
// function restores the normal sink.
using MessageCapture = std::function<void(const std::string& caption, const std::string& text)>;
void SetMessageCapture(MessageCapture capture);
