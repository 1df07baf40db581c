#pragma once
// Opening files that something else may have put in place of the one expected: a FIFO, a
// device, a folder. Only regular files are read, and opening never waits on one.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The descriptor (read-only, close-on-exec, blocking again once open) of path when it is a
// regular file, with its length in size; -1 otherwise, with the reason in error.
int OpenRegularFile(const std::string& path, std::uint64_t& size, std::string* error = nullptr);

// The same as a stdio stream for reading ("rb"); null otherwise.
std::FILE* OpenRegularStream(const std::string& path, std::string* error = nullptr);

// Reads the whole regular file at path when it holds at most maxBytes; false otherwise, with the
// reason in error. exists tells a missing file from one that cannot be read.
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string* error = nullptr,
                     bool* exists = nullptr);
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                     std::string* error = nullptr, bool* exists = nullptr);
