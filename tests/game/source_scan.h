#pragma once
// Names the game's own sources hand to a call, found by a pattern over the C++ files.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <regex>
#include <string>

namespace gametest {

// For every match of the pattern in the .cpp and .h files below the source tree's folders: the
// first group that matched, mapped to the name of the file it stands in.
inline std::map<std::string, std::string> ScanSources(std::initializer_list<const char*> folders,
                                                      const std::regex& pattern) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> found;
    for (const char* folder : folders)
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(SOLITAIRE_SOURCE_DIR) / folder)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text(std::istreambuf_iterator<char>(in), {});
            for (std::sregex_iterator m(text.begin(), text.end(), pattern), end; m != end; ++m)
                for (size_t group = 1; group < m->size(); ++group)
                    if ((*m)[group].matched) {
                        found.emplace((*m)[group].str(), entry.path().filename().string());
                        break;
                    }
        }
    return found;
}

}  // namespace gametest
