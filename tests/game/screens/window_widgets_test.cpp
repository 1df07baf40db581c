// The shipped window descriptions, read as data: a picture under the controls must not take
// their presses.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <pugixml.hpp>

namespace {

namespace fs = std::filesystem;

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A PANEL is offered every press before the widgets after it and takes the presses over it (it
// can be grabbed and dragged), so buttons drawn on a panel never click; pictures are IMAGEs.
TEST(ShippedWindowWidgets, NoPanelSharesAGuiWithControlsThatTakeClicks) {
    static const std::set<std::string> kClickable = {"BUTTON5", "CHECKBOX", "CHECKBOX_IOS", "LINEBOX",
                                                     "LISTBOX", "SLIDER13", "SIMPLESLIDER"};
    const fs::path share = fs::path(SOLITAIRE_SOURCE_DIR) / "Resources/data/share/main";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(share / "windows"))
        if (entry.path().extension() == ".xml") files.push_back(entry.path());
    for (const auto& entry : fs::directory_iterator(share / "other"))
        if (entry.path().filename().string().rfind("hud_", 0) == 0 ||
            entry.path().filename().string().rfind("tutorial_", 0) == 0)
            files.push_back(entry.path());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(file.c_str())) << file;
        for (const pugi::xpath_node& gui : document.select_nodes("//GUI")) {
            std::string panels;
            bool clickable = false;
            for (pugi::xml_node widget : gui.node().children()) {
                const std::string name = Upper(widget.name());
                if (name == "PANEL") panels += std::string(" ") + widget.attribute("ID").value();
                clickable = clickable || kClickable.count(name) > 0;
            }
            EXPECT_TRUE(panels.empty() || !clickable)
                << file.filename().string() << ": PANEL" << panels
                << " would take the presses meant for the controls; draw pictures with IMAGE";
        }
    }
}

}  // namespace
