#pragma once
// The reasons the file readers give ("not a regular file", "file too large", a system error text,
// "malformed XML: ...") as sentences for the player, in English or Russian.

#include <string>
#include <string_view>

// One or more whole sentences for the reason; language "ru" gives Russian, any other English.
// A reason not known here is shown as a sentence of its own text in English, and left out ("") in
// Russian.
std::string DescribeFailure(std::string_view reason, std::string_view language);

enum class VE_FAILURE_KIND {
    MISSING_OR_MALFORMED,  // not there, or its XML does not parse
    UNREADABLE,            // there, but its bytes cannot be read (a folder, a FIFO, too large, ...)
    REFUSED,               // read, but what it holds cannot be used
};
VE_FAILURE_KIND ClassifyFailure(std::string_view reason);

// The reason the readers give for a folder in place of a file.
inline constexpr std::string_view kFolderReason = "is a folder";
// The reason for a file that is not there.
inline constexpr std::string_view kMissingReason = "there is no such file";
// The reason for a file read whole whose content its reader refused.
inline constexpr std::string_view kContentReason = "its content cannot be used";

// Says once per path, in the log, that the picture in the file cannot be read, with the reason
// the reader gave (any thread; the undecodable pictures share the once).
void ReportUnreadablePicture(const std::string& path, std::string_view reason);

// The language set for the load messages (SetLoadFailureLanguage); the warnings about the
// player's files use it too.
std::string GetLoadFailureLanguage();
