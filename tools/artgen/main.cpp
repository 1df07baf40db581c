// artgen: draws every image of the game into the data folder.
//   artgen <data folder> [contact sheet png] [font folder]

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "Art.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: artgen <data folder> [contact sheet png] [font folder]\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::string fontDir = argc > 3 ? argv[3] : "/usr/share/fonts/truetype/dejavu";
    art::Fonts fonts;
    if (!fonts.Load(fontDir)) {
        std::fprintf(stderr, "artgen: cannot load the DejaVu fonts from %s\n", fontDir.c_str());
        return 1;
    }
    art::Catalog catalog;
    art::MakeAll(fonts, catalog);
    const auto& items = catalog.Items();
    for (const art::Asset& a : items) {
        std::error_code ec;
        std::filesystem::create_directories((root / a.path).parent_path(), ec);
    }
    // Encoding dominates the run time; two workers share the files.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        // The atomic post-increment hands each index to exactly one thread, and a thread stops
        // once its claimed index reaches the item count.
        for (size_t i; (i = next++) < items.size();) {
            std::filesystem::path p = root / items[i].path;
            if (!items[i].image.Write(p.string())) {
                std::fprintf(stderr, "artgen: cannot write %s\n", p.string().c_str());
                // Either thread may set the flag, and it is read only after join, so every file is
                // tried before the run fails.
                failed = true;
            }
        }
    };
    // Each folder is made before the workers start, so the threads only write files; a folder that
    // cannot be made shows up later as a failed Write.
    std::thread helper(work);
    work();
    helper.join();
    if (failed) return 1;
    // The contact sheet is drawn only after every image was written, and only when a second
    // argument was given.
    if (argc > 2) {
        std::filesystem::path sheet = argv[2];
        std::error_code ec;
        if (sheet.has_parent_path()) std::filesystem::create_directories(sheet.parent_path(), ec);
        if (!art::MakeContactSheet(fonts, catalog).WritePng(sheet.string())) {
            std::fprintf(stderr, "artgen: cannot write %s\n", sheet.string().c_str());
            return 1;
        }
    }
    return 0;
}
