#pragma once
// The game's image generators. Every image is drawn from code into a catalog of
// (path below the data folder, image) pairs; the tool writes the catalog as PNG files.
// Cards.cpp: card atlases. Widgets.cpp: widget strips and panels. Screens.cpp: full-screen
// art, logos, spinner, ears, cursor. Icons.cpp: trophies and shop pictures.
// To add an image, draw it in the file of its kind and Add it to the catalog under its path;
// the build writes it and the contact sheet shows it.

#include <string>
#include <vector>

#include "Canvas.h"

namespace art {

// One palette for everything.
namespace pal {
inline const RGBA kIvory = Hex(0xFBF7EE);
inline const RGBA kCardEdge = Hex(0xA99F8A);
inline const RGBA kRed = Hex(0xC81E2C);
inline const RGBA kBlack = Hex(0x191D28);
inline const RGBA kGold = Hex(0xE3B04B);
inline const RGBA kGoldLight = Hex(0xF7DC8E);
inline const RGBA kGoldDark = Hex(0x93631B);
inline const RGBA kTeal = Hex(0x23717F);
inline const RGBA kTealDark = Hex(0x134650);
inline const RGBA kNavy = Hex(0x1B2C45);
inline const RGBA kCream = Hex(0xF4E8CF);
inline const RGBA kInk = Hex(0x1E2A30);
inline const RGBA kFelt = Hex(0x1D6A45);
inline const RGBA kGreen = Hex(0x3E9A5C);
inline const RGBA kWhite = Hex(0xFFFFFF);
}  // namespace pal

// The one corner radius of the art.
inline constexpr float kRadius = 7.f;

// Card atlas geometry: 13 x 6 frames; each frame holds a card body with a margin for the
// shadow and the highlight glow.
inline constexpr int kAtlasColumns = 13;
inline constexpr int kAtlasRows = 6;
inline constexpr int kCardFrameW = 84;
inline constexpr int kCardFrameH = 112;
inline constexpr int kCardMargin = 6;
inline constexpr int kCardW = kCardFrameW - 2 * kCardMargin;
inline constexpr int kCardH = kCardFrameH - 2 * kCardMargin;
// Card backs the options window offers.
inline constexpr int kOptionsBacks = 8;

// Folders below the data folder.
inline const std::string kGuiDir = "data/share/image/gui/";
inline const std::string kTitleDir = "data/share/image/title/";
inline const std::string kCardsDir = "data/share/image/cards/";
inline const std::string kTableDir = "data/share/image/table/";
// The loading images; datagen packs them into "data/share/image/loading.zip".
inline const std::string kLoadingDir = "data/share/image/loading/";

struct Fonts {
    Font sans, sansBold, serifBold, condensedBold;
    bool Load(const std::string& dir);
};

struct Asset {
    std::string path;  // below the data folder
    Image image;
};

class Catalog {
public:
    void Add(const std::string& path, Image image) { items_.push_back({path, std::move(image)}); }
    const std::vector<Asset>& Items() const { return items_; }
    const Image* Find(const std::string& path) const;

private:
    std::vector<Asset> items_;
};

// Face sets of the card atlas.
enum class FaceStyle { Classic, LargePrint };

Image MakeCardAtlas(const Fonts& fonts, FaceStyle style);
void MakeCards(const Fonts& fonts, Catalog& out);
void MakeWidgets(const Fonts& fonts, Catalog& out);
void MakeScreens(const Fonts& fonts, Catalog& out);
void MakeIcons(const Fonts& fonts, Catalog& out);
void MakeAll(const Fonts& fonts, Catalog& out);

// The joker's jester star: six points alternating red and black around a gold hub, turned by
// `turn` radians; tip and inner are the point and notch radii, dot the tips' gold dots.
void DrawJesterStar(Image& img, float cx, float cy, float tip, float inner, float dot, float hub, float turn);

// One overview picture of every image in the catalog, each labelled with its path.
Image MakeContactSheet(const Fonts& fonts, const Catalog& catalog);

}  // namespace art
