#pragma once
// New files in folders anyone running as the player can write to: made exclusively, never through
// a link (reading such files: platform/RegularFile.h).

#include <cstddef>
#include <string>

// Writes the bytes to a new file beside target ("<target>.tmp.XXXXXX", created exclusively, so
// nothing planted there is followed) and syncs it. Its path, or "" with the reason; a file that
// could not be written whole is removed.
std::string WriteTemporaryFile(const std::string& target, const char* data, std::size_t size,
                               std::string* error = nullptr);
