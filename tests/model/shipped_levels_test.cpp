// The shipped gameplay data: the levels of every pack parse and keep the rules that the three rule sets
// (pairs, chain, bowling) and the board's drawing rely on, and the gameplay settings hold every
// section and name pictures and fonts that the build generates. Read with pugixml alone, from the
// source tree, so a broken level is reported by file and card before any game code loads it.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPackLevels = 10;
constexpr int kSpecials = 10;         // the bowling pins
constexpr int kReservePiles = 2;      // passes: the two throws of a frame
constexpr int kStockFirstId = 10001;  // ids the stock gives its cards

// Card art: the frame (quad) and the visible body inside it.
constexpr double kQuadW = 84, kQuadH = 112;
constexpr double kBodyW = 72, kBodyH = 100;

// Screen: the HUD keeps the top band; the stock row lies below the board.
constexpr double kScreenW = 1024, kScreenH = 768;
constexpr double kHudBottom = 64;

// Overlaps of bodies below this many square pixels count as touching, not covering; real overlaps
// are kept well above the next bound so that the covering is clear to the eye.
constexpr double kTouchArea = 1.0;
constexpr double kClearOverlap = 100.0;

std::string SourceFile(const std::string& rel) { return std::string(SOLITAIRE_SOURCE_DIR) + "/" + rel; }

bool Exists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// A pack is a folder of the data tree, or the folder the build packs into its zip.
std::string LevelPath(int pack, int n) {
    char name[64];
    std::snprintf(name, sizeof name, "Resources/Pack%02d/level_%02d.xml", pack, n);
    if (Exists(SourceFile(name))) return SourceFile(name);
    std::snprintf(name, sizeof name, "tools/datagen/Pack%02d/level_%02d.xml", pack, n);
    return SourceFile(name);
}

// The shipped packs: Pack01, Pack02, ... as long as the next one has its first level.
int PackCount() {
    int n = 0;
    while (Exists(LevelPath(n + 1, 1))) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Geometry: rotated rectangles and the area two of them share.

struct Pt {
    double x, y;
};
using Poly = std::vector<Pt>;

Poly Rect(double cx, double cy, double degrees, double w, double h) {
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    Poly p;
    for (auto [u, v] :
         std::array<std::pair<double, double>, 4>{{{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}}})
        p.push_back({cx + u * c - v * s, cy + u * s + v * c});
    return p;
}

double Cross(const Pt& a, const Pt& b, const Pt& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

double Area(const Poly& p) {
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) s += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    return std::fabs(s) / 2;
}

// Convex clipping (both polygons convex, the clipper wound as Rect winds it).
double OverlapArea(const Poly& subject, const Poly& clipper) {
    Poly out = subject;
    for (size_t i = 0; i < clipper.size() && !out.empty(); ++i) {
        const Pt a = clipper[i], b = clipper[(i + 1) % clipper.size()];
        Poly in;
        in.swap(out);
        for (size_t j = 0; j < in.size(); ++j) {
            const Pt p = in[j], q = in[(j + 1) % in.size()];
            const double cp = Cross(a, b, p), cq = Cross(a, b, q);
            if (cp >= 0) out.push_back(p);
            if ((cp >= 0) != (cq >= 0)) {
                const double t = cp / (cp - cq);
                out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
            }
        }
    }
    return out.size() >= 3 ? Area(out) : 0.0;
}

// ---------------------------------------------------------------------------------------------
// The level as read from its file.

struct Card {
    int id = 0, zLayer = 0, value = -1;
    double x = 0, y = 0, angle = 0;
    bool special = false;
    std::vector<int> under, over;
};

struct Level {
    std::string path;
    int levelNumber = 0, bonusCards = 0, stock = 0, reservePiles = 0;
    std::vector<int> deck;
    std::vector<Card> cards;

    int Free() const {
        return static_cast<int>(
            std::count_if(cards.begin(), cards.end(), [](const Card& c) { return c.over.empty(); }));
    }
    int Layers() const {
        std::set<int> z;
        for (const Card& c : cards) z.insert(c.zLayer);
        return static_cast<int>(z.size());
    }
};

std::vector<int> IdList(pugi::xml_node card, const char* name) {
    std::vector<int> ids;
    for (pugi::xml_node n : card.children(name)) ids.push_back(n.text().as_int());
    return ids;
}

bool LoadLevel(const std::string& path, Level& out, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_file(path.c_str());
    if (!r) {
        error = path + ": " + r.description();
        return false;
    }
    pugi::xml_node level = doc.child("level");
    if (!level) {
        error = path + ": no level element";
        return false;
    }
    out.path = path;
    out.levelNumber = level.attribute("levelNumber").as_int();
    out.bonusCards = level.attribute("numberOfBonusCards").as_int();
    out.stock = level.attribute("numberOfCardsInStockPile").as_int();
    out.reservePiles = level.attribute("numberOfReservePiles").as_int();
    std::istringstream deck(level.attribute("deck").value());
    for (int v; deck >> v;) out.deck.push_back(v);
    for (pugi::xml_node n : level.children("card")) {
        Card c;
        c.id = n.attribute("id").as_int();
        c.zLayer = n.attribute("zLayer").as_int();
        c.x = n.attribute("x").as_double();
        c.y = n.attribute("y").as_double();
        c.angle = n.attribute("angle").as_double();
        // A missing value reads as 0 in the game; shipped files always write it.
        if (!n.attribute("assignedValue")) {
            error = path + ": card " + std::to_string(c.id) + " has no assignedValue";
            return false;
        }
        c.value = n.attribute("assignedValue").as_int();
        c.special = n.attribute("isSpecial").as_bool();
        c.under = IdList(n, "under");
        c.over = IdList(n, "over");
        out.cards.push_back(std::move(c));
    }
    return true;
}

// The gameplay settings place the board and the stock row on the screen.
struct ScreenLayout {
    double boardX = 0, boardY = 0;  // board offset
    double rowTop = 0;              // top of the stock and slot cards
};

bool LoadLayout(ScreenLayout& out) {
    pugi::xml_document doc;
    if (!doc.load_file(SourceFile("Resources/data/share/main/other/gameplay_settings.xml").c_str())) return false;
    pugi::xml_node root = doc.first_child();
    std::istringstream t(root.child("gameprocess").child_value("transform"));
    if (!(t >> out.boardX >> out.boardY)) return false;
    std::istringstream pos(root.child("cards_deck").child("property").attribute("pos").value());
    double px = 0, py = 0;
    if (!(pos >> px >> py)) return false;
    out.rowTop = py - kQuadH / 2;
    return true;
}

// Pairs rules deal values four of one rank at a time: 0, 13, 26, 39, 1, 14, ... (board cards in
// file order, then the stock), starting over after 52.
int PairsDealtValue(int position) {
    const int q = position % 52;
    return (q % 4) * 13 + q / 4;
}

// ---------------------------------------------------------------------------------------------

struct Expect {
    int pack;
    int level;
};

void PrintTo(const Expect& e, std::ostream* os) { *os << "pack " << e.pack << " level " << e.level; }

// Every level of every shipped pack.
std::vector<Expect> AllLevels() {
    std::vector<Expect> all;
    const int packs = PackCount();
    for (int p = 1; p <= packs; ++p)
        for (int n = 1; n <= kPackLevels; ++n) all.push_back({p, n});
    return all;
}

class ShippedLevel : public ::testing::TestWithParam<Expect> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadLevel(LevelPath(GetParam().pack, GetParam().level), level_, error)) << error;
        for (const Card& c : level_.cards) byId_[c.id] = &c;
    }
    std::string Where(const Card& c) const { return level_.path + " card " + std::to_string(c.id); }

    Level level_;
    std::map<int, const Card*> byId_;
};

TEST_P(ShippedLevel, CountsServeEveryRuleSet) {
    const int n = GetParam().level;
    EXPECT_EQ(level_.levelNumber, n) << level_.path;
    EXPECT_EQ(level_.reservePiles, kReservePiles) << level_.path;
    EXPECT_GE(level_.bonusCards, 0) << level_.path;
    EXPECT_LE(level_.bonusCards, 3) << level_.path;
    const int board = static_cast<int>(level_.cards.size());
    EXPECT_GE(board, 24) << level_.path;
    EXPECT_LE(board, 52) << level_.path;
    EXPECT_GE(level_.Layers(), 2) << level_.path;
    EXPECT_LE(level_.Layers(), 5) << level_.path;
    EXPECT_GT(level_.stock, 0) << level_.path;
    EXPECT_EQ((board + level_.stock) % 4, 0) << level_.path << ": board " << board << " + stock " << level_.stock;
    EXPECT_EQ(std::count_if(level_.cards.begin(), level_.cards.end(), [](const Card& c) { return c.special; }),
              kSpecials)
        << level_.path;
    // Bonus flags go to ordinary cards only.
    EXPECT_LE(level_.bonusCards, board - kSpecials) << level_.path;
}

TEST_P(ShippedLevel, IdsAreUniqueAndCoverageIsMirrored) {
    std::set<int> ids;
    for (const Card& c : level_.cards) {
        EXPECT_TRUE(ids.insert(c.id).second) << Where(c) << ": id used twice";
        EXPECT_LT(c.id, kStockFirstId) << Where(c) << ": id taken by a stock card";
        EXPECT_GE(c.id, 0) << Where(c);
    }
    // Each id of one list names another card whose opposite list holds this card exactly once.
    auto mirrored = [&](const Card& c, const std::vector<int>& ids, const char* list, std::vector<int> Card::*back,
                        const char* backList) {
        for (int id : ids) {
            auto it = byId_.find(id);
            ASSERT_NE(it, byId_.end()) << Where(c) << ": " << list << " names no card " << id;
            EXPECT_NE(id, c.id) << Where(c) << ": " << list << " names the card itself";
            const std::vector<int>& other = it->second->*back;
            EXPECT_EQ(std::count(other.begin(), other.end(), c.id), 1)
                << Where(c) << ": card " << id << " does not list it " << backList;
        }
    };
    for (const Card& c : level_.cards) {
        mirrored(c, c.under, "under", &Card::over, "over");
        mirrored(c, c.over, "over", &Card::under, "under");
        EXPECT_EQ(std::set<int>(c.over.begin(), c.over.end()).size(), c.over.size()) << Where(c) << ": over repeats";
    }
}

TEST_P(ShippedLevel, CoveringHasNoCycle) {
    // Depth-first over "over": a card reached again while on the path closes a cycle.
    std::map<int, int> state;  // 0 new, 1 on the path, 2 done
    std::function<bool(int)> acyclic = [&](int id) {
        state[id] = 1;
        for (int o : byId_.at(id)->over) {
            if (!byId_.count(o)) continue;  // reported by the mirror test
            if (state[o] == 1) return false;
            if (state[o] == 0 && !acyclic(o)) return false;
        }
        state[id] = 2;
        return true;
    };
    for (const Card& c : level_.cards) {
        if (state[c.id] == 0) {
            EXPECT_TRUE(acyclic(c.id)) << Where(c) << ": on a cycle of covering cards";
        }
    }
}

TEST_P(ShippedLevel, ValuesKeepPairsComplete) {
    // Every card's value as the pairs deal gives it: the fixed ones (board, then the stock's
    // "deck"), and the others from the dealing order with each fixed value passed over once.
    std::array<int, 13> fixedRanks{}, dealtRanks{};
    std::vector<int> fixed;
    for (const Card& c : level_.cards) {
        EXPECT_GE(c.value, -1) << Where(c);
        EXPECT_LE(c.value, 51) << Where(c);
        if (c.value >= 0 && c.value <= 51) fixed.push_back(c.value);
    }
    EXPECT_LE(static_cast<int>(level_.deck.size()), level_.stock) << level_.path << ": deck longer than the stock";
    for (int k = 0; k < level_.stock && k < static_cast<int>(level_.deck.size()); ++k) {
        EXPECT_GE(level_.deck[k], 0) << level_.path << ": deck value " << k;
        EXPECT_LE(level_.deck[k], 51) << level_.path << ": deck value " << k;
        if (level_.deck[k] >= 0 && level_.deck[k] <= 51) fixed.push_back(level_.deck[k]);
    }
    std::vector<int> skip = fixed;
    std::vector<int> values;
    int position = 0;
    auto dealt = [&] {
        for (;;) {
            const int v = PairsDealtValue(position++);
            const auto it = std::find(skip.begin(), skip.end(), v);
            if (it == skip.end()) return v;
            skip.erase(it);
        }
    };
    for (const Card& c : level_.cards) values.push_back(c.value >= 0 ? c.value : dealt());
    for (int k = 0; k < level_.stock; ++k)
        values.push_back(k < static_cast<int>(level_.deck.size()) ? level_.deck[k] : dealt());
    for (int v : fixed) ++fixedRanks[v % 13];
    for (int v : values) ++dealtRanks[((v % 52) + 52) % 13];
    for (int r = 0; r < 13; ++r) {
        EXPECT_EQ(fixedRanks[r] % 2, 0) << level_.path << ": fixed values leave rank " << r << " odd";
        EXPECT_EQ(dealtRanks[r] % 2, 0) << level_.path << ": the pairs deal leaves rank " << r << " odd";
    }
    // Each full deck of the deal holds every value once (a level of 52 cards: each card once).
    if (values.size() <= 52) {
        const std::set<int> distinct(values.begin(), values.end());
        EXPECT_EQ(distinct.size(), values.size()) << level_.path << ": a value is dealt twice";
    }
}

TEST_P(ShippedLevel, CoveringMatchesTheLayout) {
    // A card covers exactly the cards of lower layers whose bodies it overlaps; cards of one layer
    // never overlap.
    const auto& cs = level_.cards;
    for (size_t i = 0; i < cs.size(); ++i) {
        const Poly a = Rect(cs[i].x, cs[i].y, cs[i].angle, kBodyW, kBodyH);
        for (size_t j = i + 1; j < cs.size(); ++j) {
            const Poly b = Rect(cs[j].x, cs[j].y, cs[j].angle, kBodyW, kBodyH);
            const double area = OverlapArea(a, b);
            const Card* hi = cs[i].zLayer >= cs[j].zLayer ? &cs[i] : &cs[j];
            const Card* lo = hi == &cs[i] ? &cs[j] : &cs[i];
            const bool listed = std::count(hi->under.begin(), hi->under.end(), lo->id) > 0 ||
                                std::count(lo->under.begin(), lo->under.end(), hi->id) > 0;
            if (area <= kTouchArea) {
                EXPECT_FALSE(listed) << Where(*hi) << " and card " << lo->id
                                     << " do not overlap but one covers the other";
                continue;
            }
            EXPECT_GE(area, kClearOverlap) << Where(*hi) << " and card " << lo->id << " barely overlap";
            EXPECT_NE(hi->zLayer, lo->zLayer) << Where(*hi) << " overlaps card " << lo->id << " of its own layer";
            if (hi->zLayer == lo->zLayer) continue;
            EXPECT_EQ(std::count(hi->under.begin(), hi->under.end(), lo->id), 1)
                << Where(*hi) << " overlaps card " << lo->id << " of a lower layer without covering it";
            EXPECT_EQ(std::count(lo->under.begin(), lo->under.end(), hi->id), 0)
                << Where(*lo) << " lies on card " << hi->id << " of a higher layer";
        }
    }
}

TEST_P(ShippedLevel, FitsTheScreenAboveTheStock) {
    ScreenLayout screen;
    ASSERT_TRUE(LoadLayout(screen)) << "gameplay settings without board offset or stock position";
    for (const Card& c : level_.cards) {
        for (const Pt& p : Rect(screen.boardX + c.x, screen.boardY + c.y, c.angle, kQuadW, kQuadH)) {
            EXPECT_GE(p.x, 0) << Where(c);
            EXPECT_LE(p.x, kScreenW) << Where(c);
            EXPECT_GE(p.y, kHudBottom) << Where(c) << ": under the HUD";
            EXPECT_LE(p.y, screen.rowTop) << Where(c) << ": over the stock row";
        }
    }
    EXPECT_LE(screen.rowTop + kQuadH, kScreenH);
}

INSTANTIATE_TEST_SUITE_P(Packs, ShippedLevel, ::testing::ValuesIn(AllLevels()),
                         [](const ::testing::TestParamInfo<Expect>& info) {
                             char name[32];
                             std::snprintf(name, sizeof name, "Pack%02d_level_%02d", info.param.pack, info.param.level);
                             return std::string(name);
                         });

// ---------------------------------------------------------------------------------------------
// The pack as a whole.

class ShippedPack : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        for (int n = 1; n <= kPackLevels; ++n) {
            Level l;
            std::string error;
            ASSERT_TRUE(LoadLevel(LevelPath(GetParam(), n), l, error)) << error;
            levels_.push_back(std::move(l));
        }
    }
    std::vector<Level> levels_;
};

TEST_P(ShippedPack, GrowsHarderLevelByLevel) {
    // Fewer free cards at the deal, no shallower layers, no larger stock than the level before.
    std::printf("Pack%02d level  board stock layers free\n", GetParam());
    for (int i = 0; i < kPackLevels; ++i) {
        const Level& l = levels_[i];
        std::printf("%12d  %5zu %5d %6d %4d\n", l.levelNumber, l.cards.size(), l.stock, l.Layers(), l.Free());
        if (i == 0) continue;
        const Level& prev = levels_[i - 1];
        EXPECT_LE(l.Free(), prev.Free()) << l.path;
        EXPECT_GE(l.Layers(), prev.Layers()) << l.path;
        EXPECT_LE(l.stock, prev.stock) << l.path;
    }
    EXPECT_GT(levels_.front().Free(), levels_.back().Free());
}

TEST_P(ShippedPack, StartsHarderThanThePackBefore) {
    // Its first level has fewer free cards at the deal, or a smaller stock, than the first level
    // of the pack before it.
    if (GetParam() == 1) return;
    Level before;
    std::string error;
    ASSERT_TRUE(LoadLevel(LevelPath(GetParam() - 1, 1), before, error)) << error;
    const Level& first = levels_.front();
    EXPECT_TRUE(first.Free() < before.Free() || (first.Free() == before.Free() && first.stock < before.stock))
        << first.path << ": " << first.Free() << " free, stock " << first.stock << "; the pack before starts with "
        << before.Free() << " free, stock " << before.stock;
}

TEST_P(ShippedPack, MeetsThePackWideDemands) {
    // The first pack carries the engine's demands on the data; every pack turns cards.
    int big = 0, withDeck = 0;
    for (const Level& l : levels_) {
        if (static_cast<int>(l.cards.size()) + l.stock >= 52) ++big;
        if (!l.deck.empty()) ++withDeck;
    }
    if (GetParam() == 1) {
        EXPECT_GE(big, 1) << "no level deals a whole deck";
        EXPECT_GE(withDeck, 2) << "fixed stock values are shipped in fewer than two levels";
    }
    bool angled = false;
    for (const Level& l : levels_)
        for (const Card& c : l.cards) angled = angled || c.angle != 0;
    EXPECT_TRUE(angled) << "no level turns a card";
}

TEST_P(ShippedPack, TutorialLevelKeepsSmallStableIds) {
    // The tutorial names cards of the first level by id: they run 1, 2, 3, ... in file order.
    if (GetParam() != 1) return;
    const Level& first = levels_.front();
    for (size_t i = 0; i < first.cards.size(); ++i) EXPECT_EQ(first.cards[i].id, static_cast<int>(i) + 1);
}

INSTANTIATE_TEST_SUITE_P(Packs, ShippedPack, ::testing::Range(1, PackCount() + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "Pack%02d", info.param);
                             return std::string(name);
                         });

// ---------------------------------------------------------------------------------------------
// The gameplay settings: every section the board, the stock and the controller read, and every
// picture and font they name present in the generated data.

// A resource name "package file" as a path below the build's data folder.
std::string ResourcePath(const std::string& name) {
    std::string path = name;
    const size_t blank = path.find(' ');
    if (blank != std::string::npos) path[blank] = '/';
    return std::string(SOLITAIRE_RESOURCES_DIR) + "/" + path;
}

// Width and height from a PNG header; (0, 0) when the file is missing or no PNG.
std::pair<int, int> PngSize(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {0, 0};
    unsigned char h[24] = {};
    const size_t got = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    if (got != sizeof h || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    auto be = [&](int i) { return (h[i] << 24) | (h[i + 1] << 16) | (h[i + 2] << 8) | h[i + 3]; };
    return {be(16), be(20)};
}

std::vector<double> Numbers(const char* text) {
    std::vector<double> v;
    std::istringstream in(text);
    for (double d; in >> d;) v.push_back(d);
    return v;
}

std::string Param(pugi::xml_node pile, const char* key) {
    return pile.child("params").find_child_by_attribute("key", key).attribute("value").value();
}

class ShippedSettings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc_.load_file(SourceFile("Resources/data/share/main/other/gameplay_settings.xml").c_str()));
        root_ = doc_.first_child();
    }
    pugi::xml_document doc_;
    pugi::xml_node root_;
};

TEST_F(ShippedSettings, FlightsAndBoardOffset) {
    pugi::xml_node deck = root_.child("cards_deck");
    for (pugi::xml_node fly : {root_.child("cards_board").child("fly_pair"),
                               root_.child("cards_board").child("fly_all"), deck.child("deck").child("fly_property"),
                               deck.child("slot").child("fly_property"), deck.child("abyss").child("fly_property")}) {
        ASSERT_TRUE(fly) << "a flight template is missing";
        EXPECT_GT(fly.attribute("time").as_double(), 0) << fly.name();
        EXPECT_EQ(Numbers(fly.attribute("turnover").value()).size(), 3u) << fly.name();
        std::vector<double> delay = Numbers(fly.attribute("delayminmax").value());
        ASSERT_EQ(delay.size(), 2u) << fly.name();
        EXPECT_LE(0, delay[0]);
        EXPECT_LE(delay[0], delay[1]);
    }
    EXPECT_EQ(Numbers(root_.child("gameprocess").child_value("transform")).size(), 12u);
}

TEST_F(ShippedSettings, ScoringMultiplierAndHint) {
    pugi::xml_node game = root_.child("gameprocess");
    pugi::xml_node m = game.child("multipler");
    const double td = m.attribute("time_decrease").as_double(), tr = m.attribute("time_reduction").as_double();
    const int atm = m.attribute("action_to_multipler").as_int();
    EXPECT_EQ(td, 6);
    EXPECT_EQ(tr, 0.5);
    EXPECT_EQ(atm, 3);
    for (int level = 1; level <= 12; ++level) EXPECT_GT(atm * (td - (level - 1) * tr), 0) << "cost of level " << level;
    pugi::xml_node score = game.child("score");
    EXPECT_EQ(score.attribute("no_special").as_int(), 10);
    EXPECT_EQ(score.attribute("special_one").as_int(), 20);
    EXPECT_EQ(score.attribute("special_two").as_int(), 40);
    pugi::xml_node shake = game.child("shake_card");
    EXPECT_EQ(shake.attribute("shift").as_double(), 3);
    EXPECT_EQ(shake.attribute("speed").as_double(), 100);
    EXPECT_EQ(shake.attribute("damping").as_double(), 100);
}

TEST_F(ShippedSettings, BonusTableIsComplete) {
    const std::map<std::string, int> counters = {
        {"player_money", 50}, {"player_joker_amount", 1}, {"player_shuffle_amount", 1}, {"player_undo_amount", 1}};
    double sum = 0;
    int others = 0;
    std::set<std::string> seen;
    for (pugi::xml_node b : root_.child("gameprocess").child("bonuses").children()) {
        const std::string type = b.attribute("type").value();
        EXPECT_TRUE(seen.insert(type).second) << type << " listed twice";
        EXPECT_GT(b.attribute("probability").as_double(), 0) << type;
        sum += b.attribute("probability").as_double();
        EXPECT_STRNE(b.attribute("text").value(), "") << type << " has no text key";
        if (type.rfind("player_", 0) == 0) {
            ASSERT_TRUE(counters.count(type)) << type;
            EXPECT_EQ(b.attribute("value").as_int(), counters.at(type)) << type;
        } else {
            EXPECT_EQ(type, "remove_specials");
            ++others;
        }
    }
    EXPECT_EQ(seen.size(), counters.size() + 1);
    EXPECT_EQ(others, 1);
    EXPECT_NEAR(sum, 1.0, 1e-9);
}

TEST_F(ShippedSettings, StockSlotsAndTheirPictures) {
    pugi::xml_node deck = root_.child("cards_deck");
    pugi::xml_node prop = deck.child("property");
    for (const char* key : {"pos", "offset_slots", "offset_between_slots"})
        EXPECT_EQ(Numbers(prop.attribute(key).value()).size(), 2u) << key;
    EXPECT_EQ(Param(deck.child("deck"), "is_face"), "false");
    EXPECT_EQ(Param(deck.child("slot"), "is_face"), "true");
    EXPECT_EQ(Param(deck.child("slot"), "max_draw_cards"), "1");
    EXPECT_EQ(Param(deck.child("abyss"), "back_sprite"), "") << "the abyss lies off screen without a picture";

    // Pile pictures are card frames of the generated atlas.
    const auto atlas = PngSize(ResourcePath("data/share/image/cards cards_classic.png"));
    ASSERT_GT(atlas.first, 0) << "no generated card atlas";
    const std::pair<int, int> frame = {atlas.first / 13, atlas.second / 6};
    for (const char* pile : {"deck", "slot"}) {
        const std::string sprite = Param(deck.child(pile), "back_sprite");
        EXPECT_EQ(PngSize(ResourcePath(sprite)), frame) << pile << " back sprite " << sprite;
    }
    for (const char* gui : {"GUI_Finish", "GUI_Shuffle"}) {
        pugi::xml_node button = deck.child(gui).child("BUTTON5");
        ASSERT_TRUE(button) << gui;
        EXPECT_GT(PngSize(ResourcePath(button.attribute("TEXTURE").value())).first, 0) << gui;
    }
    pugi::xml_node label = deck.child("WLABEL");
    EXPECT_STREQ(label.attribute("FONT").value(), "data/share/font sans_24.xml");
    pugi::xml_document font;
    EXPECT_TRUE(font.load_file(ResourcePath(label.attribute("FONT").value()).c_str()));
    EXPECT_GT(PngSize(ResourcePath(label.attribute("FONT_TEXTURE").value())).first, 0);
}

}  // namespace
