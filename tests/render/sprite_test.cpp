/*
 * Exercises sprites, frame animations and the cursor against a fake render environment rooted in a
 * scratch folder of generated files. The fixture writes its pictures and cursor XML files once per
 * process, including a text file posing as a PNG and a PNG cut off after its header, and every
 * test builds its own FakeEnvironment over that folder. Sprites are loaded from XML or a file
 * name, then Restore takes a texture from the repository and Release gives it back, and the tests
 * check the repository's use counts at each step. Animation tests trace frame stepping, timing and
 * end rules tick by tick, and the cursor tests check drawing and the warnings for undecodable
 * pictures.
 */
#include <gtest/gtest.h>

#include "platform/MessageSink.h"
#include "render/Animation.h"
#include "render/Cursor.h"
#include "render/Sprite.h"
#include "render_fixture.h"

namespace {

using VNT::G_ANIMATION;
using VNT::G_SPRITE;

class SpriteTest : public ::testing::Test {
protected:
    static std::filesystem::path Data() {
        // A function-local static initialised by a lambda, so the files are written on the first
        // call only and every later test in the process reuses the same folder.
        static const std::filesystem::path dir = [] {
            auto d = rendertest::ScratchFolder("sprites");
            rendertest::WritePng(d / "wide.png", 200, 100);
            rendertest::WritePng(d / "strip.png", 256, 64);
            rendertest::WritePng(d / "other.png", 8, 8);
            // Text under a picture name: the repository gets an entry for it but no use, as the
            // missing-texture test expects.
            std::ofstream(d / "junk.png") << "not an image";
            std::ofstream(d / "cursor.xml") << "<cursor><file>other.png</file></cursor>";
            std::ofstream(d / "cursor2.xml") << "<cursor><file>wide.png</file></cursor>";
            // A picture whose header reads but whose pixels are cut off.
            rendertest::WritePng(d / "whole.png", 64, 64, 0xff3366ccu);
            std::string png;
            {
                std::ifstream in(d / "whole.png", std::ios::binary);
                png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            // A PNG's 8-byte signature plus its 25-byte IHDR chunk take 33 bytes, so 40 bytes keep
            // the header and drop all pixel data; the file therefore fails only when it is
            // decoded.
            std::ofstream(d / "cut.png", std::ios::binary) << png.substr(0, 40);
            std::ofstream(d / "garbage.png") << "not an image either";
            // Writes cursor_garbage.xml, cursor_cut.xml and cursor_other.xml, each naming its own
            // picture, for the cursor warning test.
            for (const char* name : {"garbage", "cut", "other"})
                std::ofstream(d / (std::string("cursor_") + name + ".xml"))
                    << "<cursor><file>" << name << ".png</file></cursor>";
            return d;
        }();
        return dir;
    }

    // Parses the XML into the fixture's single document, replacing whatever it held, and hands its
    // root to LoadXml; a parse failure is recorded but the load still runs. Returns the sprite for
    // chaining.
    G_SPRITE* Load(G_SPRITE& s, const char* xml) {
        EXPECT_TRUE(doc.load_string(xml));
        s.LoadXml(doc.document_element());
        return &s;
    }

    pugi::xml_document doc;
    rendertest::FakeEnvironment env{Data()};
};

TEST_F(SpriteTest, NewSpriteShowsTheDefaultTexture) {
    G_SPRITE s;
    // A fresh sprite has no file yet: it draws the device's default texture, reports size (-1, -1)
    // as unknown and uses hot spot 4.
    EXPECT_EQ(s.texture, env.device.GetDefaultTextureInfo());
    EXPECT_FALSE(s.HasRealTexture());
    EXPECT_EQ(s.GetSize(), VS_POINTf(-1, -1));
    EXPECT_EQ(s.GetHotSpot(), 4);
    EXPECT_EQ(s.state, RS::kDefault);
    EXPECT_TRUE(s.OwnsTransform());
}

TEST_F(SpriteTest, SizeComesFromTheTextureWhenEitherSideIsUnknown) {
    // Both sides unknown, one side unknown, and no SIZE at all: in each case Restore must take the
    // whole 200 by 100 size from wide.png.
    const char* cases[] = {"<S><FILE>wide.png</FILE><SIZE>-1 -1</SIZE></S>",
                           "<S><FILE>wide.png</FILE><SIZE>50 -1</SIZE></S>", "<S><FILE>wide.png</FILE></S>"};
    for (const char* xml : cases) {
        G_SPRITE s;
        Load(s, xml);
        EXPECT_FALSE(s.HasRealTexture());  // nothing loaded by the XML
        s.Restore();
        ASSERT_TRUE(s.HasRealTexture()) << xml;
        EXPECT_EQ(s.GetSize(), VS_POINTf(200, 100)) << xml;
        // The third vertex sits on the right edge, so its x equals the 200-pixel width taken from
        // the texture.
        EXPECT_FLOAT_EQ(s.array.vertices[2].x, 200);
        // Hot spot 4 (the default) pivots on the centre.
        EXPECT_FLOAT_EQ(s.transform->pivot.x, 100);
    }
    G_SPRITE fixed;
    // HS_DR pivots on the bottom-right corner, so with SIZE 50 40 the pivot is (50, 40), the full
    // size.
    Load(fixed, "<S><FILE>wide.png</FILE><SIZE>50 40</SIZE><HOT_SPOT>HS_DR</HOT_SPOT></S>");
    fixed.Restore();
    EXPECT_EQ(fixed.GetSize(), VS_POINTf(50, 40));
    EXPECT_FLOAT_EQ(fixed.transform->pivot.x, 50);
    EXPECT_FLOAT_EQ(fixed.transform->pivot.y, 40);
}

TEST_F(SpriteTest, FileChildWinsOverTextureAttribute) {
    G_SPRITE a, b, c;
    // Both name a file; the FILE child is the one kept.
    Load(a, "<S TEXTURE=\"other.png\"><FILE>wide.png</FILE></S>");
    EXPECT_EQ(a.GetFileName(), "wide.png");
    Load(b, "<S TEXTURE=\"other.png\"/>");
    EXPECT_EQ(b.GetFileName(), "other.png");
    Load(c, "<S/>");
    EXPECT_EQ(c.GetFileName(), "");
    // A null node loads nothing and reports false.
    EXPECT_FALSE(c.LoadXml(pugi::xml_node()));
}

TEST_F(SpriteTest, XmlChildrenSetTransformColourAndTexels) {
    G_SPRITE s;
    // COLOR is read as alpha, red, green, blue: 128 is 0x80, then 255, 0, 0, giving 0x80ff0000.
    Load(s, "<S><POS>10 20</POS><COLOR>128 255 0 0</COLOR><TEXEL>0.1 0.2 0.3 0.4</TEXEL></S>");
    EXPECT_EQ(s.transform->position, VS_VECTOR3f(10, 20, 0));
    EXPECT_EQ(s.GetColor(), 0x80ff0000u);
    VS_POINTf tl, br;
    s.GetTexel(tl, br);
    EXPECT_EQ(tl, VS_POINTf(0.1f, 0.2f));
    EXPECT_EQ(br, VS_POINTf(0.3f, 0.4f));
    G_SPRITE t;
    // Twelve numbers fill the transform; the first three are the position and the ninth lands in
    // rotation.z.
    Load(t, "<S><TRANSFORM>1 2 0 3 4 0 0 0 0.5 2 2 1</TRANSFORM><TEXEL>0.1 0.2</TEXEL></S>");
    EXPECT_EQ(t.transform->position, VS_VECTOR3f(1, 2, 0));
    EXPECT_FLOAT_EQ(t.transform->rotation.z, 0.5f);
    t.GetTexel(tl, br);
    EXPECT_EQ(br, VS_POINTf(0, 0));  // fewer than four texel numbers: all zero
}

TEST_F(SpriteTest, RestoreAndReleaseCountRepositoryUses) {
    // Constructing from a name only stores it; the use is taken by Restore.
    G_SPRITE s("wide.png");
    s.Restore();
    VCResourceEntry* e = env.repository.GetEntry("wide.png");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetUseCount(), 1);
    {
        // The copy's destructor gives its use back, bringing the count from 2 to 1 after the
        // block.
        G_SPRITE copy(s);  // a real texture is taken again for the copy
        EXPECT_TRUE(copy.HasRealTexture());
        EXPECT_EQ(e->GetUseCount(), 2);
    }
    EXPECT_EQ(e->GetUseCount(), 1);
    s.Release();
    EXPECT_EQ(e->GetUseCount(), 0);
    EXPECT_FALSE(s.HasRealTexture());
}

TEST_F(SpriteTest, AssignmentIncludingSelfKeepsUsesBalanced) {
    G_SPRITE a("wide.png"), b("other.png");
    a.Restore();
    b.Restore();
    VCResourceEntry* wide = env.repository.GetEntry("wide.png");
    VCResourceEntry* other = env.repository.GetEntry("other.png");
    // Assigning drops b's use of other.png (1 to 0) and takes one of wide.png (1 to 2).
    b = a;
    EXPECT_EQ(other->GetUseCount(), 0);
    EXPECT_EQ(wide->GetUseCount(), 2);
    EXPECT_EQ(b.GetFileName(), "wide.png");
    G_SPRITE& same = b;
    // Assigning a sprite to itself keeps both the use count at 2 and the texture real, so the old
    // texture is not let go before the same one is taken again.
    b = same;  // assigned to itself
    EXPECT_EQ(wide->GetUseCount(), 2);
    EXPECT_TRUE(b.HasRealTexture());
    EXPECT_EQ(b.GetSize(), VS_POINTf(200, 100));
}

TEST_F(SpriteTest, SetFileSwapsARealTextureAndOnlyStoresOtherwise) {
    G_SPRITE s("other.png");
    // Before Restore there is no real texture, so SetFile only stores the new name.
    s.SetFile("wide.png");
    EXPECT_FALSE(s.HasRealTexture());
    s.Restore();
    // After Restore, SetFile swaps the texture at once: the 8-pixel-wide other.png replaces
    // wide.png, whose use drops back to 0.
    s.SetFile("other.png");
    EXPECT_TRUE(s.HasRealTexture());
    EXPECT_EQ(s.texture->width, 8);
    EXPECT_EQ(env.repository.GetEntry("wide.png")->GetUseCount(), 0);
}

TEST_F(SpriteTest, MissingTextureDrawsTheDefaultWithoutAUse) {
    // A file that does not exist and one that does not decode both leave the default texture and
    // an unknown size.
    for (const char* name : {"missing.png", "junk.png"}) {
        G_SPRITE s(name);
        s.Restore();
        EXPECT_EQ(s.texture, env.device.GetDefaultTextureInfo()) << name;
        EXPECT_EQ(s.GetSize(), VS_POINTf(-1, -1));
        s.Release();  // nothing to give back
    }
    // A missing file never gets a repository entry; junk.png gets one, but with no use left over.
    EXPECT_EQ(env.repository.GetEntry("missing.png"), nullptr);
    EXPECT_EQ(env.repository.GetEntry("junk.png")->GetUseCount(), 0);
    // Releasing a sprite that shows the default texture leaves that texture on the device.
    EXPECT_TRUE(env.device.HasTexture(env.device.GetDefaultTextureInfo()));
}

TEST_F(SpriteTest, AnimationFramesWrapAndFollowTheGrid) {
    G_ANIMATION a;
    a.SetFrameCount(5);
    // Frame numbers wrap by the frame count: 7 mod 5 gives 2.
    a.SetFrame(7);
    EXPECT_EQ(a.GetFrame(), 2);
    a.SetFrameCount(8);
    // On a 4 by 2 grid, frame 5 is column 5 % 4 = 1 and row 5 / 4 = 1; each cell is 0.25 wide and
    // 0.5 high, so the texels run from (0.25, 0.5) to (0.5, 1.0).
    a.SetGrid(4, 2);
    a.SetFrame(5);
    VS_POINTf tl, br;
    a.GetTexel(tl, br);
    EXPECT_EQ(tl, VS_POINTf(0.25f, 0.5f));
    EXPECT_EQ(br, VS_POINTf(0.5f, 1.0f));
    // The frame is set again after flip changes, before the texels are read.
    a.flip = true;
    a.SetFrame(5);
    a.GetTexel(tl, br);
    EXPECT_EQ(tl, VS_POINTf(0.5f, 0.5f));  // left and right exchanged
    EXPECT_EQ(br, VS_POINTf(0.25f, 1.0f));
}

TEST_F(SpriteTest, AnimationXmlGridSizesFramesOnRestore) {
    G_ANIMATION a;
    // Attribute names are read as spelled here, reverese included; "0", "false" read as off and
    // "yes", "1" as on.
    ASSERT_TRUE(doc.load_string(
        "<A><FILE>strip.png</FILE><ANIMATION grid=\"4 1\" frames=\"4\" fps=\"12.5\" loop=\"0\" ping_pong=\"yes\" "
        "reverese=\"false\" flip=\"1\"/></A>"));
    ASSERT_TRUE(a.LoadXml(doc.document_element()));
    EXPECT_EQ(a.GetGrid(), VS_POINTi(4, 1));
    EXPECT_EQ(a.GetFrameCount(), 4);
    EXPECT_FLOAT_EQ(a.fps, 12.5f);
    EXPECT_FALSE(a.loop);
    EXPECT_TRUE(a.pingPong);
    EXPECT_FALSE(a.reverese);
    EXPECT_TRUE(a.flip);
    // Loading leaves no texture-address bits in the render state.
    EXPECT_EQ(a.state & RS::kAddressMask, 0u);
    a.Restore();
    // The 256 by 64 strip split into a 4 by 1 grid gives 64 by 64 frames, sized when the texture
    // is restored.
    EXPECT_EQ(a.GetSize(), VS_POINTf(64, 64));

    G_ANIMATION zero;
    // A grid side or frame count of zero is raised to 1.
    ASSERT_TRUE(doc.load_string("<A><ANIMATION grid=\"0 0\" frames=\"0\"/></A>"));
    ASSERT_TRUE(zero.LoadXml(doc.document_element()));
    EXPECT_EQ(zero.GetGrid(), VS_POINTi(1, 1));
    EXPECT_EQ(zero.GetFrameCount(), 1);
    // With one frame, 3 mod 1 gives frame 0.
    zero.SetFrame(3);  // no division by zero
    EXPECT_EQ(zero.GetFrame(), 0);

    G_ANIMATION none;
    ASSERT_TRUE(doc.load_string("<A><FILE>strip.png</FILE></A>"));
    // Without an ANIMATION child LoadXml reports false, yet the FILE child has already been
    // applied.
    EXPECT_FALSE(none.LoadXml(doc.document_element()));
    EXPECT_EQ(none.GetFileName(), "strip.png");  // the sprite part is applied
}

TEST_F(SpriteTest, FpsStepsAtMostOneFramePerTick) {
    G_ANIMATION a;
    a.SetFrameCount(10);
    // At 25 fps a frame lasts 0.04 s and each tick is about 0.0167 s, so three ticks (0.05 s) pass
    // before a step. The expected ticks 3, 6, 9 (and not 3, 5, 8) show the 0.01 s left over is not
    // carried into the next frame.
    a.SetFps(25);
    a.Play();
    std::vector<int> shownAt;
    for (int tick = 1; tick <= 9; ++tick)
        if (a.Tick(1.0f / 60.0f)) shownAt.push_back(tick);
    EXPECT_EQ(shownAt, (std::vector<int>{3, 6, 9}));
    // A tick with no time advances nothing.
    EXPECT_EQ(a.Tick(0.0f), 0);
}

TEST_F(SpriteTest, StartDelayHoldsTheFirstFrame) {
    G_ANIMATION a;
    a.SetFrameCount(3);
    a.SetFps(100);
    // The 0.05 s delay holds frame 0 through the first two ticks (0.04 s in all); the third
    // reaches 0.06 s, 0.01 s past the delay, which is one whole frame at 100 fps.
    a.Play(0.05f);
    EXPECT_EQ(a.Tick(0.02f), 0);
    EXPECT_EQ(a.Tick(0.02f), 0);
    EXPECT_EQ(a.Tick(0.02f), 1);
}

// Frames shown by ticking a playing animation of 4 frames at one frame per tick.
std::vector<int> PlayFrames(bool loop, bool pingPong, bool reverese, int ticks, bool* stillPlaying) {
    // At 2 fps, a one-second tick covers two frame periods, but only one frame is stepped per
    // tick, so every tick shows exactly one new frame.
    G_ANIMATION a;
    a.SetFrameCount(4);
    a.SetGrid(4, 1);
    a.loop = loop;
    a.pingPong = pingPong;
    a.reverese = reverese;
    a.SetFps(2.0f);
    a.Play();
    std::vector<int> shown;
    // Stops early once the animation ends, so a non-looping case yields fewer than ten frames.
    for (int i = 0; i < ticks && a.IsPlaying(); ++i)
        if (a.Tick(1.0f)) {
            // The frame on screen is the one the texels show.
            VS_POINTf tl, br;
            a.GetTexel(tl, br);
            // On a 4 by 1 grid the left texel is frame / 4; multiplying by 4 and adding 0.5 rounds
            // it back to the frame index.
            shown.push_back(int(tl.x * 4.0f + 0.5f));
        }
    *stillPlaying = a.IsPlaying();
    return shown;
}

TEST_F(SpriteTest, EndRulesForEveryFlagCombination) {
    struct Case {
        bool loop, pingPong, reverese;
        std::vector<int> frames;
        bool playing;
    };
    // With reverese set the first frame shown is 0 and frames rise; with it clear the first shown
    // is 3. Ping-pong turns at either end, loop decides whether play carries on past the end.
    const Case cases[] = {
        {true, true, true, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3}, true},
        {true, true, false, {3, 2, 1, 0, 1, 2, 3, 2, 1, 0}, true},
        {true, false, true, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}, true},
        {true, false, false, {3, 0, 1, 2, 3, 0, 1, 2, 3, 0}, true},
        {false, true, true, {0, 1, 2, 3, 2, 1, 0}, false},
        {false, true, false, {3}, false},
        {false, false, true, {0, 1, 2, 3}, false},
        {false, false, false, {3, 0, 1, 2, 3, 0, 1, 2, 3, 0}, true},
    };
    for (const Case& c : cases) {
        bool playing = false;
        EXPECT_EQ(PlayFrames(c.loop, c.pingPong, c.reverese, 10, &playing), c.frames)
            << "loop " << c.loop << " ping_pong " << c.pingPong << " reverese " << c.reverese;
        EXPECT_EQ(playing, c.playing) << "loop " << c.loop << " ping_pong " << c.pingPong;
    }
}

TEST_F(SpriteTest, CursorLoadsItsImageAndDrawsAtTheTopLeft) {
    VCCursor cursor;
    // A cursor file that does not exist loads nothing, and Draw with no sprite draws nothing.
    EXPECT_FALSE(cursor.Load("nothing.xml"));
    EXPECT_EQ(cursor.GetSprite(), nullptr);
    cursor.Draw(5, 5);  // no sprite: nothing
    ASSERT_TRUE(cursor.Load("cursor.xml"));
    VNT::G_SPRITE* sprite = cursor.GetSprite();
    ASSERT_NE(sprite, nullptr);
    // The cursor is restored before the second load, so that load brings in wide.png at once, as
    // the width of 200 shows.
    cursor.Restore();
    ASSERT_TRUE(cursor.Load("cursor2.xml"));
    EXPECT_EQ(cursor.GetSprite(), sprite);  // the same sprite, a new image
    EXPECT_EQ(sprite->GetFileName(), "wide.png");
    EXPECT_EQ(sprite->texture->width, 200);
    // Putting the device in its default state and clearing the log first leaves only the cursor's
    // own draw to count after the flush.
    env.device.ApplyRenderState(RS::kDefault);
    env.gpu->ClearLog();
    cursor.Draw(30, 40);
    env.device.Flush();
    ASSERT_EQ(env.gpu->draws.size(), 1u);
    // The first vertex sits at the given point, so the picture's top-left corner is where the
    // cursor is drawn.
    EXPECT_FLOAT_EQ(env.gpu->draws[0].vertices[0].x, 30);
    EXPECT_FLOAT_EQ(env.gpu->draws[0].vertices[0].y, 40);
    // A hidden cursor adds no draw: the count stays at 1.
    cursor.SetVisible(false);
    cursor.Draw(30, 40);
    env.device.Flush();
    EXPECT_EQ(env.gpu->draws.size(), 1u);
    cursor.Release();
    // Releasing the cursor gives back its sprite's use of wide.png.
    EXPECT_EQ(env.repository.GetEntry("wide.png")->GetUseCount(), 0);
}

// A picture that cannot be decoded leaves the cursor nothing to draw and is reported once.
TEST_F(SpriteTest, CursorWithoutADecodablePictureCannotBeDrawnAndNamesTheFile) {
    std::vector<std::pair<std::string, std::string>> log;
    // Captures each message box's caption and text instead of showing it.
    SetMessageCapture([&](const std::string& caption, const std::string& text) { log.emplace_back(caption, text); });
    const struct {
        const char* xml;
        const char* file;
        bool drawn;
    } cases[] = {
        {"cursor_other.xml", "other.png", true},
        {"cursor_garbage.xml", "garbage.png", false},  // no picture header: the default texture at once
        {"cursor_cut.xml", "cut.png", false},          // a header, then nothing: fails as it is decoded
    };
    for (const auto& c : cases) {
        // Each case runs twice with a new cursor, released and garbage-collected in between; the
        // warning must come in the first round only.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(testing::Message() << c.xml << ", round " << round);
            log.clear();
            VCCursor cursor;
            ASSERT_TRUE(cursor.Load(c.xml));
            cursor.Restore();
            // Restore then Realize; CanDraw then tells whether a decoded picture is there to draw.
            cursor.Realize();
            EXPECT_EQ(cursor.CanDraw(), c.drawn);
            const size_t reports = c.drawn || round > 0 ? 0u : 1u;  // once per file
            ASSERT_EQ(log.size(), reports);
            if (reports) {
                EXPECT_EQ(log[0].first, "Warning");
                // The warning names the picture by its full path inside the scratch folder.
                EXPECT_NE(log[0].second.find((Data() / c.file).string()), std::string::npos) << log[0].second;
            }
            cursor.Release();
            env.repository.CollectGarbage();
        }
    }
    // Removes the capture so it does not outlive this test.
    SetMessageCapture(nullptr);
}

}  // namespace
