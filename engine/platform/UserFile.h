#pragma once
// Files anyone running as the player can replace with a link, a pipe, a device, a folder or a
// huge file: read only when regular, never waiting, their size checked before reading; new
// files made exclusively, never through a link.

#include <cstddef>
#include <string>

// Reads a whole regular file of at most maxBytes; false when it is missing, not a regular file,
// cannot be read or is larger. exists tells a missing file from an unreadable one.
bool ReadRegularFile(const std::string& path, std::string& bytes, std::size_t maxBytes, bool* exists = nullptr);

// Writes the bytes to a new file beside target ("<target>.tmp.XXXXXX", created exclusively, so
// nothing planted there is followed) and syncs it. Its path, or "" with the reason; a file that
// could not be written whole is removed.
std::string WriteTemporaryFile(const std::string& target, const char* data, std::size_t size,
                               std::string* error = nullptr);
