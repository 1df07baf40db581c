/*
 * Tests VC_GUI_IMAGE built from an IMAGE XML element inside a WidgetEnvironment, which counts
 * resource uses and records draws. Construction reads the id, the file and the animation.
 * RestoreTree then takes the texture and derives the size and the pivot from it, while SetFile and
 * ReleaseTree give textures back. Further cases cover hot spot names, event reporting through a
 * parent's dispatch, and alpha.
 */
#include <gtest/gtest.h>

#include "gui/widget_fixture.h"
#include "gui/widgets/Image.h"

namespace {

using VNT::VC_GUI_IMAGE;
using widgettest::WidgetEnvironment;
using widgettest::Xml;

TEST(ImageTest, BuiltFromItsElement) {
    WidgetEnvironment env("image_build");
    Xml xml(
        R"(<IMAGE ID="21" HOT_SPOT="HS_UL"><FILE>dots.tga</FILE><ANIMATION grid="2 1" frames="2" fps="10"/></IMAGE>)");
    VC_GUI_IMAGE image(xml.Root());
    EXPECT_EQ(image.GetId(), 21);
    EXPECT_EQ(image.GetType(), VC_GUI_IMAGE::kType);
    EXPECT_EQ(image.GetFileName(), "dots.tga");
    // The animation works on the image's own transform, so it moves with the image.
    EXPECT_EQ(image.GetAnimation()->transform, image.GetTransform());
    image.RestoreTree();
    EXPECT_EQ(env.Uses("dots.tga"), 1);
    EXPECT_FLOAT_EQ(image.GetWidth(), 10.0f);  // one cell of the 2 x 1 grid
    EXPECT_FLOAT_EQ(image.GetHeight(), 10.0f);
    // HS_UL puts the pivot at the top-left corner, the origin.
    EXPECT_EQ(image.GetTransform()->pivot, VS_VECTOR3f(0, 0, 0));
    ASSERT_NE(image.GetTexture(), nullptr);
    EXPECT_EQ(image.GetTexture()->width, 20);

    // On a restored image, SetFile gives the old texture back and takes the new one at once.
    image.SetFile("a.tga");
    EXPECT_EQ(env.Uses("dots.tga"), 0);
    EXPECT_EQ(env.Uses("a.tga"), 1);
    image.ReleaseTree();
    EXPECT_EQ(env.Uses("a.tga"), 0);
}

TEST(ImageTest, HotSpotNamesAndTheDefault) {
    WidgetEnvironment env("image_hotspot");
    const struct {
        const char* name;
        VS_VECTOR3f pivot;
    } cases[] = {{"HS_MID", {4, 4, 0}}, {"HS_DR", {8, 8, 0}}, {"HS_ML", {0, 4, 0}}, {"nonsense", {4, 4, 0}}};
    for (const auto& c : cases) {
        const std::string text =
            std::string(R"(<IMAGE ID="1" TEXTURE="a.tga" HOT_SPOT=")") + c.name + R"("><ANIMATION/></IMAGE>)";
        Xml xml(text.c_str());
        VC_GUI_IMAGE image(xml.Root());
        image.RestoreTree();
        EXPECT_EQ(image.GetTransform()->pivot, c.pivot) << c.name;
    }
}

// No environment is set up and nothing is restored. Once kind is set, the event is returned on
// every key down and key up but not on a pointer move, until kind is set to GUI_EVENT_NONE.
TEST(ImageTest, ArmedEventReportsOnEveryKeyUntilCleared) {
    Xml xml(R"(<IMAGE ID="5" TEXTURE="a.tga"><ANIMATION/></IMAGE>)");
    VNT::VC_GUI_OBJECT root(0);
    auto* image = new VC_GUI_IMAGE(xml.Root());
    root.AddChild(image);
    EXPECT_EQ(root.DispatchKeyDown(), nullptr);
    image->GetEvent().kind = GUI_EVENT_CLICK;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(root.DispatchKeyDown(), &image->GetEvent());
        EXPECT_EQ(root.DispatchKeyUp(), &image->GetEvent());
    }
    EXPECT_EQ(root.DispatchPointerMove(), nullptr);
    image->GetEvent().kind = GUI_EVENT_NONE;
    EXPECT_EQ(root.DispatchKeyUp(), nullptr);
}

TEST(ImageTest, AlphaAppliesToTheAnimationAndSurvivesRestore) {
    WidgetEnvironment env("image_alpha");
    Xml xml(R"(<IMAGE ID="5" TEXTURE="a.tga"><ANIMATION/></IMAGE>)");
    VC_GUI_IMAGE image(xml.Root());
    // Alpha is set before RestoreTree and must still apply afterwards: 0.5 becomes 128 in the
    // colour's top byte.
    image.SetAlphaTree(0.5f);
    image.RestoreTree();
    EXPECT_EQ(image.GetAnimation()->GetColor() >> 24, 128u);
    EXPECT_FALSE(env.Draws([&] { image.Draw(); }).empty());
    // An invisible image records no draws.
    image.SetVisible(false);
    EXPECT_TRUE(env.Draws([&] { image.Draw(); }).empty());
}

}  // namespace
