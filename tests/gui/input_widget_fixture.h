#pragma once
// Textures and a letter font for the panel, line box, list box, slider and paged-list tests, on
// top of the shared widget environment.
#include <cstdint>
#include <string>
#include <vector>

#include "widget_fixture.h"

namespace inputwidgets {

// Every printable ASCII glyph, each 6 x 10 and advancing 8; line height 12.
inline void WriteLetterFont(const std::filesystem::path& folder) {
    widgettest::WriteTga(folder / "letters.tga", 256, 64, [](int, int) { return 0xffffffffu; });
    std::string text = "<font><common lineHeight=\"12\" base=\"10\" scaleW=\"256\" scaleH=\"64\"/><chars>";
    for (int c = 32; c < 127; ++c) {
        const int i = c - 32;
        text += "<char id=\"" + std::to_string(c) + "\" x=\"" + std::to_string(i % 32 * 8) + "\" y=\"" +
                std::to_string(i / 32 * 12) +
                "\" width=\"6\" height=\"10\" xoffset=\"0\" yoffset=\"0\" xadvance=\"8\"/>";
    }
    text += "</chars></font>";
    std::ofstream(folder / "letters.xml") << text;
}

inline uint32_t Solid(int, int) { return 0xff808080u; }

// Widgets pass their closure's argument (usually themselves); every call is recorded here.
inline std::vector<void*> gFired;
inline int32_t Record(void* argument) {
    gFired.push_back(argument);
    return 0;
}

class Environment : public widgettest::WidgetEnvironment {
public:
    explicit Environment(const std::string& name) : WidgetEnvironment(name) {
        using widgettest::WriteTga;
        WriteLetterFont(folder);
        WriteTga(folder / "box.tga", 120, 30, Solid);         // line box background
        WriteTga(folder / "piece.tga", 10, 10, Solid);        // nine-slice pieces
        WriteTga(folder / "list_panel.tga", 100, 60, Solid);  // list background
        WriteTga(folder / "list_sel.tga", 100, 12, Solid);    // selection bar
        WriteTga(folder / "row.tga", 100, 15, Solid);         // row picture
        widgettest::WriteStrip(folder / "strip13.tga", 13, 10, 10);
        WriteTga(folder / "progress.tga", 200, 10, Solid);  // track 100 wide
        WriteTga(folder / "runner.tga", 10, 10, Solid);
        repository.MountMain();
    }
};

}  // namespace inputwidgets
