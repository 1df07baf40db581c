// The shipped HUD descriptions in a real HUD manager, and levels played through the gameplay with
// that HUD: scores, floating gains, the multiplier bar and undo through the HUD's button.
#include "core/StringUtils.h"
#include "game/gameplay/hud_fixture.h"
#include "gameplay/HUD_Counter.h"
#include "gameplay/HUD_LevelProgress.h"
#include "gameplay/HUD_LevelProgress_Bonus.h"
#include "gameplay/HUD_LevelProgress_Bowling.h"
#include "gui/particles/ParticleLibrary.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Image.h"
#include "platform/Image.h"
#include "render/Animation.h"
#include "render/FontRegistry.h"
#include "render/TextMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace hudtest {
namespace {

struct ShippedPanel {
    const char* name;
    std::vector<int32_t> controls;
};

// The pairs and the bowling editions' HUD lists.
class HudShippedEdition : public HudShippedTest, public ::testing::WithParamInterface<const char*> {
protected:
    bool Bowling() const { return std::string(GetParam()) == "bowling"; }
};

TEST_P(HudShippedEdition, ListLoadsEveryPanelWithItsControlsAndNoMessage) {
    StartShipped(GetParam());
    const std::vector<std::string> expected = {"HUD_top",
                                               "HUD_buttons",
                                               "HUD_joker",
                                               "HUD_shuffle",
                                               "HUD_money",
                                               "HUD_multiplier",
                                               Bowling() ? "HUD_bowling" : "HUD_progress",
                                               "HUD_bonus"};
    std::vector<std::string> names;
    for (VCWindow* w : Hud()->LoadedWindowList()) names.push_back(w->GetName());
    EXPECT_EQ(names, expected);
    EXPECT_NE(Find<gcHUD_Base>("HUD_top"), nullptr);
    EXPECT_NE(Find<gcHUD_Base>("HUD_buttons"), nullptr);
    auto* money = Find<gcHUD_Counter>("HUD_money");
    ASSERT_NE(money, nullptr);
    EXPECT_NE(money->GetLabel(), nullptr);
    auto* multiplier = Find<gcHUD_Multipler>("HUD_multiplier");
    ASSERT_NE(multiplier, nullptr);
    EXPECT_NE(multiplier->GetLabel(), nullptr);
    auto* bonus = Find<gcHUD_LevelProgress_Bonus>("HUD_bonus");
    ASSERT_NE(bonus, nullptr);
    EXPECT_TRUE(bonus->IsUsable());
    EXPECT_NE(bonus->GetBar(), nullptr);
    // Label 1 shows the amount the full bar pays.
    EXPECT_EQ(TextOf(bonus, 1), bonus->GetParameters().Get("bonus").GetText());
    EXPECT_GT(bonus->GetParameters().Get("bonus").GetInt(), 0);
    ActivateHudWindows(Hud());
    // The multiplier bar has a picture for more than one fill.
    ASSERT_NE(multiplier->GetBar(), nullptr);
    EXPECT_GT(multiplier->GetBar()->GetFrameCount(), 1);
    if (Bowling()) {
        auto* pins = Find<gcHUD_LevelProgress_Bowling>("HUD_bowling");
        ASSERT_NE(pins, nullptr);
        EXPECT_NE(pins->GetPinImage(), nullptr);
        ASSERT_NE(pins->GetPinBar(), nullptr);
        // A picture for every count of pins down, none to ten.
        EXPECT_GE(pins->GetPinBar()->GetFrameCount(), 11);
        EXPECT_TRUE(pins->GetScoreStyle().HasFont());
    } else {
        auto* progress = Find<gcHUD_LevelProgress>("HUD_progress");
        ASSERT_NE(progress, nullptr);
        EXPECT_NE(progress->GetPulse(), nullptr);
    }
    // The floating gain is the table's text.
    for (const char* key : {"hud_txt_money_gain", "hud_txt_faster"})
        EXPECT_FALSE(gcGameGlobals::GetLocalization()->GetWide(key).empty()) << key;
    EXPECT_EQ(money->GetEffectText(), gcGameGlobals::GetLocalization()->GetWide("hud_txt_money_gain"));
    for (const char* effect : {"hud_bonus_win", "pair_font", "pair_sprite"})
        EXPECT_TRUE(gcGameGlobals::GetParticleLibrary()->Has(effect)) << effect;
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_P(HudShippedEdition, LevelShowsEveryPanel) {
    StartShipped(GetParam());
    ASSERT_TRUE(Load("play_pairs.xml"));
    for (VCWindow* w : Hud()->LoadedWindowList()) EXPECT_TRUE(w->IsShown()) << w->GetName();
    auto* multiplier = Find<gcHUD_Multipler>("HUD_multiplier");
    ASSERT_NE(multiplier, nullptr);
    ASSERT_NE(multiplier->GetBar(), nullptr);
    const int expected =
        HudBarFrame(multiplier->GetBar()->GetFrameCount(), gameplay->GetLevelValues().GetFloat("multipler_percent"));
    if (expected >= 0) {
        EXPECT_EQ(multiplier->GetBar()->GetFrame(), expected);
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(Editions, HudShippedEdition, ::testing::Values("standard", "bowling"));

TEST_F(HudShippedTest, ChainLevelThroughTheHud) {
    StartShipped("chain");
    ASSERT_TRUE(Load("play_chain.xml"));
    auto* top = Find<gcHUD_Base>("HUD_top");
    auto* money = Find<gcHUD_Counter>("HUD_money");
    auto* buttons = Find<gcHUD_Base>("HUD_buttons");
    ASSERT_TRUE(top && money && buttons);
    EXPECT_TRUE(money->IsShown());
    SetCounter("player_money", 100);
    SetCounter("player_undo_amount", 1);
    EXPECT_TRUE(buttons->GetGui()->FindById(1)->IsEnabled());
    ClickId(1);
    // The points of the move are the level's score and the player's coins, and float as a gain.
    const int32_t gained = Value("score_earned");
    EXPECT_GT(gained, 0);
    EXPECT_EQ(TextOf(top, 4), std::to_string(gained));
    EXPECT_EQ(TextOf(money, 2), std::to_string(100 + gained));
    ASSERT_TRUE(money->GetLabel()->IsVisible() || !money->GetPendingTexts().empty());
    EXPECT_EQ(money->GetLabel()->GetTextW(), u"+" + Utf8ToUtf16(std::to_string(gained)));

    // Undo through the HUD's button: a press and release over it.
    auto* undo = buttons->GetGui()->FindById(1);
    VS_TRANSFORM3 world;
    undo->GetTransform()->ComposeWorld(world);
    const VS_POINTi at{int32_t(world.position.x), int32_t(world.position.y)};
    input.mousePosition = at;
    Tick(1.0f / 60.0f, 40);
    PressAt(at);
    Settle();
    EXPECT_EQ(commands, std::vector<std::string>{"level_undo"});
    EXPECT_FALSE(Card(1)->IsRemoved());
    EXPECT_EQ(Counter("player_undo_amount"), 0);
    EXPECT_FALSE(undo->IsEnabled());
    EXPECT_EQ(TextOf(buttons, 11), "0");
}

TEST_F(HudShippedTest, DestroyingTheHudMidEffectsLeavesNoListener) {
    StartShipped("chain");
    ASSERT_TRUE(Load("play_chain.xml"));
    SetCounter("player_money", 100);
    ClickId(1);
    auto* money = Find<gcHUD_Counter>("HUD_money");
    ASSERT_NE(money, nullptr);
    Tick(0.1f);
    log.gameplay = nullptr;
    gameplay.reset();
    SetCounter("player_money", 500);
    Dispatcher().Post(EV_LEVEL_STARTED, false);
    Dispatcher().FireUnsigned(EV_ADD_MONEY, false, 5);
}

// A press taken by a HUD button over a card goes no further: the joker is armed, and the card
// under the button is not picked by the same press.
TEST_F(HudShippedTest, APressTakenByTheHudDoesNotReachTheCardUnderIt) {
    StartShipped("standard");
    ASSERT_TRUE(Load("play_pairs.xml"));
    SetCounter("player_joker_amount", 1);
    Tick(1.0f / 60.0f, 40);
    auto* buttons = Find<gcHUD_Base>("HUD_joker");
    ASSERT_NE(buttons, nullptr);
    VNT::VC_GUI_OBJECT* joker = buttons->GetGui()->FindById(2);
    ASSERT_TRUE(joker && joker->IsEnabled());
    VS_TRANSFORM3 world;
    joker->GetTransform()->ComposeWorld(world);
    gcCard* card = Card(1);
    ASSERT_TRUE(card && card->IsFree());
    card->SetPosition(VS_POINTf(world.position.x, world.position.y));
    input.mousePosition = VS_POINTi{int32_t(world.position.x), int32_t(world.position.y)};
    gameplay->OnPointerMove();
    ASSERT_TRUE(card->State().hover);
    input.keyStates[1] = VCInput::kPressed;
    gameplay->OnPointerDown(1);
    EXPECT_EQ(Deck().GetFirstSelected(), nullptr) << "the card under the button was picked by the same press";
    input.keyStates[1] = VCInput::kReleased;
    gameplay->OnPointerUp(1);
    input.keyStates[1] = VCInput::kUp;
    Settle();
    EXPECT_EQ(commands, std::vector<std::string>{"level_use_joker"});
    EXPECT_TRUE(gameplay->IsJokerArmed());
    EXPECT_FALSE(card->IsJoker());
}

// The bowling panel shows the board's throws: undoing the take that ended a throw takes the throw
// back from the panel as from the board.
TEST_F(HudShippedTest, BowlingPanelFollowsTheBoardThroughAnUndoneThrow) {
    StartShipped("bowling");
    ASSERT_TRUE(Load("play_bowling_frame3_2pass.xml"));
    auto* pins = Find<gcHUD_LevelProgress_Bowling>("HUD_bowling");
    ASSERT_NE(pins, nullptr);
    ClickId(1);
    ClickId(2);
    for (int i = 0; i < 3; ++i) Command("level_take_from_add_deck");  // 2, 2, then the empty stock
    Frame();
    ASSERT_EQ(Board().Throws(), std::vector<int32_t>{2});
    EXPECT_EQ(pins->GetThrows(), (std::vector<int32_t>{2, 0}));
    SetCounter("player_undo_amount", 1);
    Command("level_undo");
    Frame();
    ASSERT_TRUE(Board().Throws().empty());
    EXPECT_EQ(pins->GetThrows(), std::vector<int32_t>{2});
    ClickId(3);
    ClickId(4);
    Frame();
    EXPECT_EQ(pins->GetThrows(), std::vector<int32_t>{4}) << "one throw of 4, as the board has it";
    ASSERT_NE(pins->GetPinBar(), nullptr);
    EXPECT_EQ(pins->GetPinBar()->GetFrame(), 4);
}

// ---- the HUD beside the cards of every shipped level ----

struct Box {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    bool Empty() const { return right <= left || bottom <= top; }
    void Add(float x, float y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    bool Contains(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The screen box where the pointer's own hit test finds the widget: its local box (0 .. width,
// 0 .. height) taken back through the affine map the hit test uses.
Box HitBox(const VNT::VC_GUI_OBJECT* widget) {
    Box box;
    const float w = widget->GetWidth(), h = widget->GetHeight();
    if (w <= 0.0f || h <= 0.0f) return box;
    auto local = [&](float x, float y) {
        widget->GetTransform()->WorldToLocal(x, y);
        return std::array<float, 2>{x, y};
    };
    const auto o = local(0, 0), ex = local(1, 0), ey = local(0, 1);
    const float a = ex[0] - o[0], b = ey[0] - o[0], c = ex[1] - o[1], d = ey[1] - o[1];
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-9f) return box;
    for (const auto& [lx, ly] : std::array<std::array<float, 2>, 4>{{{0, 0}, {w, 0}, {0, h}, {w, h}}}) {
        const float u = lx - o[0], v = ly - o[1];
        box.Add((d * u - b * v) / det, (-c * u + a * v) / det);
    }
    return box;
}

// The ink of a label's text as its own text mesh lays it out.
Box InkBox(VNT::VC_GUI_WLABEL* label) {
    Box box;
    const std::u16string& text = label->GetTextW();
    if (text.empty()) return box;
    VCTextMesh& mesh = label->GetTextMesh();
    std::u16string escaped;
    for (char16_t c : text) escaped += c == u'%' ? u"%%" : std::u16string(1, c);
    mesh.Reserve(int(escaped.size()) + 1);
    mesh.Printf(0.0f, 0.0f, escaped);
    VS_TRANSFORM3 world;
    label->GetTransform()->ComposeWorld(world);
    const std::vector<VS_VERTEX>& vertices = mesh.GetVertices();
    for (int i = 0; i < mesh.GetLastQuadCount() * 4; ++i)
        box.Add(world.position.x + vertices[size_t(i)].x * world.scale.x,
                world.position.y + vertices[size_t(i)].y * world.scale.y);
    return box;
}

// A card's face as the board lays it: a rectangle turned about its centre.
struct Quad {
    std::array<std::array<float, 2>, 4> p;
    std::string what;
};

Quad CardQuad(float cx, float cy, float degrees, float w, float h, std::string what) {
    const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    Quad q{{}, std::move(what)};
    const float u[4] = {-w / 2, w / 2, w / 2, -w / 2}, v[4] = {-h / 2, -h / 2, h / 2, h / 2};
    for (int i = 0; i < 4; ++i) q.p[size_t(i)] = {cx + u[i] * c - v[i] * s, cy + u[i] * s + v[i] * c};
    return q;
}

// Separating axes of a screen box and a turned rectangle; touching edges do not overlap.
bool Overlaps(const Box& box, const Quad& q) {
    const std::array<std::array<float, 2>, 4> b = {
        {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}}};
    auto separated = [](const auto& a, const auto& c, float ax, float ay) {
        float minA = 1e9f, maxA = -1e9f, minC = 1e9f, maxC = -1e9f;
        for (const auto& p : a)
            minA = std::min(minA, p[0] * ax + p[1] * ay), maxA = std::max(maxA, p[0] * ax + p[1] * ay);
        for (const auto& p : c)
            minC = std::min(minC, p[0] * ax + p[1] * ay), maxC = std::max(maxC, p[0] * ax + p[1] * ay);
        return maxA <= minC + 0.5f || maxC <= minA + 0.5f;
    };
    if (separated(b, q.p, 1, 0) || separated(b, q.p, 0, 1)) return false;
    for (int i = 0; i < 2; ++i) {
        const float ex = q.p[size_t(i + 1)][0] - q.p[size_t(i)][0], ey = q.p[size_t(i + 1)][1] - q.p[size_t(i)][1];
        if (separated(b, q.p, -ey, ex)) return false;
    }
    return true;
}

// A throw's count of ten, printed on its pin as the panel prints it, lies on the pin's drawn body
// with room to spare: the picture is opaque two pixels beyond the text's ink all round.
TEST_F(HudShippedTest, BowlingCountOfTenLiesOnItsPin) {
    StartShipped("bowling");
    ActivateHudWindows(Hud());
    auto* pins = Find<gcHUD_LevelProgress_Bowling>("HUD_bowling");
    ASSERT_NE(pins, nullptr);
    VNT::VC_GUI_IMAGE* pin = pins->GetPinImage();
    ASSERT_NE(pin, nullptr);
    ASSERT_EQ(pin->GetAnimation()->GetHotSpot(), 4) << "the count is printed at the pin's middle";
    VCTextMesh* font = pins->GetScoreStyle().font;
    ASSERT_NE(font, nullptr);
    font->SetAlignment(pins->GetScoreStyle().hotSpot);
    font->Reserve(8);
    font->Printf(0.0f, 0.0f, u"%i", 10);
    Box ink;
    for (int i = 0; i < font->GetLastQuadCount() * 4; ++i)
        ink.Add(font->GetVertices()[size_t(i)].x, font->GetVertices()[size_t(i)].y);
    ASSERT_FALSE(ink.Empty());
    std::string file = pin->GetFileName();
    if (const size_t blank = file.find(' '); blank != std::string::npos) file[blank] = '/';
    VNT::VCImage picture;
    ASSERT_TRUE(VNT::VCImage::DecodeFile(std::string(SOLITAIRE_RESOURCES_DIR) + "/" + file, picture)) << file;
    const float w = pin->GetWidth(), h = pin->GetHeight();
    ASSERT_GT(w, 0.0f);
    auto opaque = [&](float x, float y) {
        const int px = int((x + w / 2) * float(picture.width) / w), py = int((y + h / 2) * float(picture.height) / h);
        if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) return false;
        return picture.pixels[(size_t(py) * size_t(picture.width) + size_t(px)) * 4 + 3] >= 128;
    };
    constexpr float kRoom = 2.0f;
    const float xs[] = {ink.left - kRoom, (ink.left + ink.right) / 2, ink.right + kRoom};
    const float ys[] = {ink.top - kRoom, (ink.top + ink.bottom) / 2, ink.bottom + kRoom};
    for (float x : xs)
        for (float y : ys)
            EXPECT_TRUE(opaque(x, y)) << "\"10\" spans " << ink.left << " " << ink.top << " to " << ink.right << " "
                                      << ink.bottom << " about the pin's middle; the pin is clear at " << x << " " << y;
}

std::string SourcePath(const std::string& rel) { return std::string(SOLITAIRE_SOURCE_DIR) + "/" + rel; }

// The shipped levels: PackNN folders of the data tree, or of the zip the build packs.
std::vector<std::string> ShippedLevelFiles() {
    std::vector<std::string> files;
    for (int pack = 1;; ++pack) {
        bool found = false;
        for (const char* root : {"Resources", "tools/datagen"}) {
            char first[96];
            std::snprintf(first, sizeof first, "%s/Pack%02d/level_01.xml", root, pack);
            if (!fs::exists(SourcePath(first))) continue;
            found = true;
            for (int n = 1; n <= 10; ++n) {
                char name[96];
                std::snprintf(name, sizeof name, "%s/Pack%02d/level_%02d.xml", root, pack, n);
                files.push_back(SourcePath(name));
            }
        }
        if (!found) break;
    }
    return files;
}

// Width and height of a built PNG.
std::pair<float, float> PngSize(const std::string& rel) {
    std::ifstream in(std::string(SOLITAIRE_RESOURCES_DIR) + "/" + rel, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), 24);
    auto be = [&](int at) {
        return float(uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 | h[at + 3]);
    };
    return {be(16), be(20)};
}

// Edition name -> its HUD list file and whether it plays chain rules, from the editions' source.
struct EditionHud {
    std::string edition, list;
    bool chain = false;
};

void PrintTo(const EditionHud& e, std::ostream* os) { *os << e.edition; }

// None when the editions' source cannot be read.
std::vector<EditionHud> ShippedEditionHuds() {
    std::vector<EditionHud> out;
    pugi::xml_document doc;
    if (!doc.load_file(SourcePath("tools/datagen/editions.xml").c_str())) return out;
    const pugi::xml_node root = doc.child("plist").child("dict");
    for (pugi::xml_node key = root.child("key"); key; key = key.next_sibling("key")) {
        const pugi::xml_node dict = key.next_sibling();
        if (std::string(dict.name()) != "dict") continue;
        EditionHud e;
        e.edition = key.text().get();
        for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
            const std::string name = k.text().get();
            const pugi::xml_node value = k.next_sibling();
            if (name == "gameplay_windows") {
                const std::string text = value.text().get();
                e.list = text.substr(text.rfind(' ') + 1);
            }
            if (name == "chain") e.chain = std::string(value.name()) == "true";
        }
        if (!e.list.empty()) out.push_back(e);
    }
    return out;
}

// Where the cards of every shipped level, the stock and each reserve slot lie on the screen.
std::vector<Quad> ShippedCardPlaces(bool chain) {
    std::vector<Quad> places;
    const auto [atlasW, atlasH] = PngSize("data/share/image/cards/cards_classic.png");
    const auto [largeW, largeH] = PngSize("data/share/image/cards/cards_large.png");
    const float cardW = std::max(atlasW, largeW) / 13.0f, cardH = std::max(atlasH, largeH) / 6.0f;
    pugi::xml_document settings;
    EXPECT_TRUE(settings.load_file(SourcePath("Resources/data/share/main/other/gameplay_settings.xml").c_str()));
    const pugi::xml_node root = settings.document_element();
    float bx = 0, by = 0;
    std::istringstream(root.child("gameprocess").child_value("transform")) >> bx >> by;
    for (const std::string& file : ShippedLevelFiles()) {
        pugi::xml_document level;
        EXPECT_TRUE(level.load_file(file.c_str())) << file;
        const std::string name = file.substr(file.find("Pack"));
        for (pugi::xml_node card : level.child("level").children("card"))
            places.push_back(CardQuad(bx + card.attribute("x").as_float(), by + card.attribute("y").as_float(),
                                      card.attribute("angle").as_float(), cardW, cardH,
                                      name + " card " + card.attribute("id").value()));
    }
    // The row of stock and slots, laid out as the stock lays it for each slot count a player can have.
    const pugi::xml_node property = root.child("cards_deck").child("property");
    float cx = 0, cy = 0, sx = 0, sy = 0, dx = 0, dy = 0;
    std::istringstream(property.attribute("pos").value()) >> cx >> cy;
    std::istringstream(property.attribute("offset_slots").value()) >> sx >> sy;
    std::istringstream(property.attribute("offset_between_slots").value()) >> dx >> dy;
    int most = 1;
    pugi::xml_document shop;
    EXPECT_TRUE(shop.load_file(SourcePath("Resources/data/share/main/other/shop_items.xml").c_str()));
    for (pugi::xpath_node item : shop.select_nodes("//item[@name='player_slots_amount']"))
        most = std::max(most, item.node().attribute("value").as_int());
    for (int n = chain ? 1 : 2; n <= (chain ? 1 : most); ++n) {
        const float stockX = cx - (dx * float(n) + sx) / 2, stockY = cy - (dy * float(n) + sy) / 2;
        places.push_back(CardQuad(stockX, stockY, 0, cardW, cardH, "the stock with " + std::to_string(n) + " slots"));
        for (int i = 1; i <= n; ++i)
            places.push_back(CardQuad(stockX + sx + dx * float(i), stockY + sy + dy * float(i), 0, cardW, cardH,
                                      "slot " + std::to_string(i) + " of " + std::to_string(n)));
    }
    return places;
}

template <class F>
void ForEachWidget(VNT::VC_GUI_OBJECT* widget, const F& f) {
    if (!widget) return;
    f(widget);
    for (VNT::VC_GUI_OBJECT* child : widget->GetChildren()) ForEachWidget(child, f);
}

// Every control of every HUD window (shown or not: each shows by the counters' rules), in each
// edition's HUD, lies clear of every card place of every shipped level: of the cards, of the
// stock and of the reserve slots. The logical screen is 1024 x 768 in every screen mode.
class HudShippedEditionHud : public HudShippedTest, public ::testing::WithParamInterface<EditionHud> {};

TEST_P(HudShippedEditionHud, NoControlLiesOverTheCardsOfAnyShippedLevel) {
    std::vector<std::string> overlaps;
    const EditionHud& e = GetParam();
    const std::string played = e.chain ? "chain" : e.list.find("bowling") != std::string::npos ? "bowling" : "standard";
    StartShipped(played, e.list);
    // The joker's "+" and its price show when the player has no joker.
    SetCounter("player_joker_amount", 0);
    ShowAll();
    Tick(0.1f, 10);
    const std::vector<Quad> places = ShippedCardPlaces(e.chain);
    for (VCWindow* window : Hud()->LoadedWindowList()) {
        auto check = [&](const Box& box, int32_t id) {
            for (const Quad& place : places) {
                if (Overlaps(box, place))
                    overlaps.push_back(e.edition + ": " + window->GetName() + " control " + std::to_string(id) +
                                       " over " + place.what);
            }
        };
        ForEachWidget(window->GetGui()->GetRoot(), [&](VNT::VC_GUI_OBJECT* widget) {
            auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(widget);
            const Box box = label ? InkBox(label) : HitBox(widget);
            if (!box.Empty()) check(box, widget->GetId());
        });
        // The bowling panel draws its pin once per throw slot, each a shift further.
        if (auto* bowling = dynamic_cast<gcHUD_LevelProgress_Bowling*>(window); bowling && bowling->GetPinImage()) {
            const Box pin = HitBox(bowling->GetPinImage());
            const VS_POINTf shift = bowling->GetScoreShift();
            for (uint32_t i = 1; i < bowling->GetSlotsToDraw() && !pin.Empty(); ++i)
                check({pin.left + shift.x * float(i), pin.top + shift.y * float(i), pin.right + shift.x * float(i),
                       pin.bottom + shift.y * float(i)},
                      bowling->GetPinImage()->GetId());
        }
    }
    ASSERT_TRUE(overlaps.empty()) << overlaps.size() << " overlaps, first: " << overlaps.front()
                                  << (overlaps.size() > 1 ? "; last: " + overlaps.back() : "");
}

INSTANTIATE_TEST_SUITE_P(Editions, HudShippedEditionHud, ::testing::ValuesIn(ShippedEditionHuds()),
                         [](const ::testing::TestParamInfo<EditionHud>& info) { return info.param.edition; });

// The bonus bar's win effect starts where the bar is drawn.
TEST_F(HudShippedTest, BonusWinEffectStartsOnTheBonusBar) {
    StartShipped("standard");
    ShowAll();
    Tick(0.1f, 10);
    auto* bonus = Find<gcHUD_LevelProgress_Bonus>("HUD_bonus");
    ASSERT_NE(bonus, nullptr);
    ASSERT_NE(bonus->GetBar(), nullptr);
    const Box bar = HitBox(bonus->GetBar());
    ASSERT_FALSE(bar.Empty());
    VCParticles* effect = gcGameGlobals::GetParticleLibrary()->Get("hud_bonus_win");
    ASSERT_NE(effect, nullptr);
    const VS_POINTf at = effect->GetPosition();
    EXPECT_TRUE(bar.Contains(at.x, at.y)) << "the effect starts at " << at.x << " " << at.y << ", the bar spans "
                                          << bar.left << " " << bar.top << " to " << bar.right << " " << bar.bottom;
}

}  // namespace
}  // namespace hudtest
