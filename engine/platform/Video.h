#pragma once
// SDL video start-up shared by the window and tools: counted init and quit, the desktop size,
// and whether there is a window system a person can see.

#include <string>

// Starts SDL's video (and events); false with a reason when it cannot. Each success is paired
// with one ReleaseVideo.
bool AcquireVideo(std::string* error = nullptr);
void ReleaseVideo();

// The desktop size of the first display; false when it is unknown.
bool QueryDesktopSize(int& width, int& height);

// True when nobody can see a window: the offscreen or dummy video driver, no display, or
// SOLITAIRE_HEADLESS set to a non-empty value other than "0".
bool IsHeadless();

// Asks for an OpenGL 3.3 core context, double-buffered, RGBA8, no depth; call before creating
// a window with SDL_WINDOW_OPENGL.
void SetOpenGlWindowAttributes();
