#pragma once
// The one place messages for the player go: standard error (the log) always, and a message box
// too when a window system is visible. Never blocks without a person to answer.

#include <functional>
#include <string>

struct SDL_Window;

// Shows caption and text (UTF-8) and returns 1 (the OK answer). parent may be null. Once the
// game has been asked to quit (QuitRequested) only the log gets it.
int ShowMessage(const std::string& caption, const std::string& text, SDL_Window* parent = nullptr);

// The same for the log only (standard error), never a box: what the player need not answer.
void LogMessage(const std::string& caption, const std::string& text);

// The text as a box shows it on a screen screenWidth pixels wide: broken into lines that fit,
// at blanks, and a word longer than a line (a file's path) after its slashes. Breaks only: the
// text stays otherwise as it is, and breaks it already holds are kept.
std::string FitMessageToScreen(const std::string& text, int screenWidth);
// The widest a line of a box's text may be on such a screen, and how wide a line is (at most), in
// pixels.
int MessageLineLimit(int screenWidth);
int MessageLineWidth(const std::string& line);

// Receives every message instead of the box or standard error while set (tests); empty
// function restores the normal sink.
using MessageCapture = std::function<void(const std::string& caption, const std::string& text)>;
void SetMessageCapture(MessageCapture capture);
