#pragma once
// Opening documents and starting programs named by data. Names are resolved against a folder
// and must stay inside it; nothing goes through a shell.

#include <string>

// The real path of folder/name when it exists and lies inside folder (symbolic links followed).
bool ResolveInsideFolder(const std::string& folder, const std::string& name, std::string& resolved);

// Opens the document with the desktop's handler (xdg-open); false when the name does not
// resolve inside the folder or the handler cannot be started.
bool OpenDocument(const std::string& folder, const std::string& name);

// Starts the program (a regular executable file inside the folder) without arguments and
// without waiting for it.
bool RunProgram(const std::string& folder, const std::string& name);

// Opens target, a path inside the current working folder (the start folder): programs are
// started, anything else is opened as a document.
bool OpenUrl(const std::string& target);
