/*
 * Loads widget trees from XML through VCGuiRoot and checks what the loader builds: which element
 * names give which widget classes, how broken elements are skipped, how size, position, transform,
 * enable and visible are applied, and how loaded widgets are sorted into draw layers. Further
 * tests cover reloading by window name, detached widgets shared with another root, the button
 * shortcuts, event dispatch through the root, label localisation, registration of extra element
 * creators and the balance of texture uses across Restore and Release.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LocalizationTable.h"
#include "core/StringUtils.h"
#include "gui/widget_fixture.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/PageNumber.h"
#include "gui/widgets/Panel.h"
#include "gui/widgets/ProgressBar.h"
#include "render/TexturedQuad.h"

namespace {

using VNT::VC_GUI_OBJECT;
using widgettest::WidgetEnvironment;
using widgettest::Xml;

// Collects ids in order, so a whole child or layer list compares in one expectation.
std::vector<int32_t> Ids(const std::vector<VC_GUI_OBJECT*>& widgets) {
    std::vector<int32_t> ids;
    for (const VC_GUI_OBJECT* w : widgets) ids.push_back(w->GetId());
    return ids;
}

TEST(GuiRootTest, EveryElementBuildsItsClassAndNamesIgnoreCase) {
    WidgetEnvironment env("root_types");
    Xml xml(R"(<GUI>
        <WLABEL ID="1" FONT="font.xml" FONT_TEXTURE="font.tga" TEXT="Hi"/>
        <image ID="2" TEXTURE="a.tga"><ANIMATION/></image>
        <button5 ID="3" TEXTURE="button.tga"/>
        <CheckBox ID="4" TEXTURE="check.tga"/>
        <CHECKBOX_IOS ID="5" TX_PANEL="panel.tga" TX_BTN="knob.tga"/>
        <Progress_Bar ID="6" TEXTURE="bar.tga"/>
        <page_number ID="7"><BUTTONS><A ID="8" TEXTURE="button.tga"/><B ID="9" TEXTURE="button.tga"/></BUTTONS></page_number>
        <UNKNOWN ID="10"/>
        <BUTTON ID="11" TEXTURE="button.tga"/>
    </GUI>)");
    VCGuiRoot root;
    root.LoadXml(xml.Root());
    // Element names match in any case; UNKNOWN and BUTTON build nothing, and ids 8 and 9 belong to
    // the page number, so only 1 to 7 are direct children.
    EXPECT_EQ(Ids(root.GetRoot()->GetChildren()), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_NE(dynamic_cast<VNT::VC_GUI_WLABEL*>(root.FindById(1)), nullptr);
    EXPECT_NE(dynamic_cast<VNT::VC_GUI_IMAGE*>(root.FindById(2)), nullptr);
    EXPECT_NE(dynamic_cast<VNT::VC_GUI_BUTTON5*>(root.FindById(3)), nullptr);
    EXPECT_NE(dynamic_cast<VNT::VC_GUI_CHECKBOX5*>(root.FindById(4)), nullptr);
    EXPECT_NE(dynamic_cast<VNT::VC_GUI_CHECKBOX_IOS*>(root.FindById(5)), nullptr);
    EXPECT_NE(dynamic_cast<VNT::VC_GUI_PROGRESS_BAR*>(root.FindById(6)), nullptr);
    EXPECT_NE(dynamic_cast<VCGUI_PageNumber*>(root.FindById(7)), nullptr);
    // Each built widget also reports a fixed type code, checked per id.
    const struct { int32_t id, type; } types[] = {{1, 13}, {2, 9}, {3, 1}, {4, 2}, {5, 16}, {6, 5}, {7, 0}};
    for (const auto& t : types) EXPECT_EQ(root.FindById(t.id)->GetType(), t.type) << t.id;
    EXPECT_EQ(root.GetRoot()->GetId(), 0);
}

// No set-up call: the loader knows the panel, input and slider elements on its own (each test
// runs in a process of its own under ctest, so nothing else registered them first).
TEST(GuiRootTest, PanelInputAndSliderElementsNeedNoRegistrationCall) {
    WidgetEnvironment env("root_slots");
    Xml xml(R"(<GUI>
        <PANEL ID="1" TEXTURE="panel.tga"><SIZE>200 100</SIZE></PANEL>
        <listbox ID="2"/>
    </GUI>)");
    VCGuiRoot root;
    root.LoadXml(xml.Root());
    // The listbox is loaded but not checked; the slider and line box creators are looked up
    // directly, and that lookup also ignores case.
    EXPECT_NE(dynamic_cast<VNT::VC_GUI_PANEL*>(root.FindById(1)), nullptr);
    EXPECT_NE(GetGuiWidgetCreator("SIMPLESLIDER"), nullptr);
    EXPECT_NE(GetGuiWidgetCreator("LineBox"), nullptr);
}

TEST(GuiRootTest, ElementsMissingARequiredAttributeAreSkippedAndTheRestBuilt) {
    // Each element lacks something its class needs: an id, a font texture, a texture, the knob
    // texture, the buttons block or its second button.
    const char* broken[] = {
        R"(<WLABEL ID="1" FONT="font.xml"/>)",
        R"(<WLABEL FONT="font.xml" FONT_TEXTURE="font.tga"/>)",
        R"(<IMAGE TEXTURE="a.tga"><ANIMATION/></IMAGE>)",
        R"(<BUTTON5 ID="1"/>)",
        R"(<CHECKBOX TEXTURE="check.tga"/>)",
        R"(<CHECKBOX_IOS ID="1" TX_PANEL="panel.tga"/>)",
        R"(<PROGRESS_BAR TEXTURE="bar.tga"/>)",
        R"(<PAGE_NUMBER/>)",
        R"(<PAGE_NUMBER ID="1"><BUTTONS><A ID="2" TEXTURE="button.tga"/></BUTTONS></PAGE_NUMBER>)",
        R"(<PAGE_NUMBER ID="1"/>)",
    };
    for (const char* element : broken) {
        // The broken element sits between two valid buttons, so skipping it must neither stop the
        // load nor drop the button after it.
        const std::string text = std::string("<GUI><BUTTON5 ID=\"50\" TEXTURE=\"button.tga\"/>") + element +
                                 "<BUTTON5 ID=\"51\" TEXTURE=\"button.tga\"/></GUI>";
        Xml xml(text.c_str());
        VCGuiRoot root;
        root.LoadXml(xml.Root());
        EXPECT_EQ(Ids(root.GetRoot()->GetChildren()), (std::vector<int32_t>{50, 51})) << element;
    }
}

TEST(GuiRootTest, SizePositionAndTransform) {
    WidgetEnvironment env("root_common");
    Xml xml(R"(<GUI>
        <CHECKBOX ID="1" TEXTURE="check.tga"><SIZE>30 24</SIZE><POSITION>10 20</POSITION></CHECKBOX>
        <CHECKBOX ID="2" TEXTURE="check.tga"><SIZE>30</SIZE></CHECKBOX>
        <BUTTON5 ID="3" TEXTURE="button.tga"><TRANSFORM>5 6 0 0 0 0 0 0 0.5 2 3 1</TRANSFORM></BUTTON5>
        <BUTTON5 ID="4" TEXTURE="button.tga"><TRANSFORM>5 6 0 0 0 0 0 0 0.5 2 3</TRANSFORM><POSITION>7 8</POSITION></BUTTON5>
    </GUI>)");
    VCGuiRoot root;
    root.LoadXml(xml.Root());
    root.Restore();
    EXPECT_EQ(root.FindById(1)->GetTransform()->position, VS_VECTOR3f(10, 20, 0));
    EXPECT_FLOAT_EQ(root.FindById(1)->GetWidth(), 30.0f);
    EXPECT_FLOAT_EQ(root.FindById(1)->GetHeight(), 24.0f);
    // A single SIZE number gives width 0 rather than a square.
    EXPECT_FLOAT_EQ(root.FindById(2)->GetWidth(), 0.0f);  // one number: SetSize(0, 0)
    // Twelve TRANSFORM numbers set the whole transform: the first three give the position, and the
    // test expects rotation.z 0.5 and scale (2,3,1) from the later values, while the parent link
    // to the root's transform survives.
    const VS_TRANSFORM3* t = root.FindById(3)->GetTransform();
    EXPECT_EQ(t->position, VS_VECTOR3f(5, 6, 0));
    EXPECT_FLOAT_EQ(t->rotation.z, 0.5f);
    EXPECT_EQ(t->scale, VS_VECTOR3f(2, 3, 1));
    EXPECT_EQ(t->parent, root.GetRoot()->GetTransform());
    // Eleven numbers leave the transform alone; the position still applies.
    const VS_TRANSFORM3* u = root.FindById(4)->GetTransform();
    EXPECT_EQ(u->position, VS_VECTOR3f(7, 8, 0));
    EXPECT_EQ(u->scale, VS_VECTOR3f(1, 1, 1));
}

TEST(GuiRootTest, EnableAndVisibleReachTheChildrenOfContext) {
    WidgetEnvironment env("root_enable");
    Xml xml(R"(<GUI>
        <IMAGE ID="1" TEXTURE="a.tga" ENABLE="0" VISIBLE="no"><ANIMATION/>
          <CONTEXT><BUTTON5 ID="2" TEXTURE="button.tga"/></CONTEXT>
        </IMAGE>
        <BUTTON5 ID="3" TEXTURE="button.tga" ENABLE="false"/>
        <BUTTON5 ID="4" TEXTURE="button.tga" ENABLE="Yes" VISIBLE="T"/>
    </GUI>)");
    VCGuiRoot root;
    root.LoadXml(xml.Root());
    root.Restore();
    // The CONTEXT child takes ENABLE 0 and VISIBLE no from its image, so it is disabled, hidden
    // and in the disabled state.
    auto* inner = static_cast<VNT::VC_GUI_BUTTON5*>(root.FindById(2));
    EXPECT_FALSE(inner->IsEnabled());
    EXPECT_FALSE(inner->IsVisible());
    EXPECT_EQ(inner->GetState(), VNT::VC_GUI_BUTTON5::STATE_DISABLED);
    auto* off = static_cast<VNT::VC_GUI_BUTTON5*>(root.FindById(3));
    EXPECT_EQ(off->GetState(), VNT::VC_GUI_BUTTON5::STATE_DISABLED);
    // The first vertex u times five, rounded, gives frame 4 for the disabled button.
    EXPECT_EQ(int(off->GetQuad()->storage[0].u * 5.0f + 0.5f), 4);
    // "Yes" and "T" read as true, so button 4 stays enabled and visible.
    EXPECT_TRUE(root.FindById(4)->IsEnabled());
    EXPECT_TRUE(root.FindById(4)->IsVisible());
}

TEST(GuiRootTest, BooleanAndNumberReaders) {
    const struct {
        const char* text;
        bool value;
    } bools[] = {{"1", true},  {"true", true},   {"T", true},   {"yes", true}, {"Y", true},
                 {"0", false}, {"false", false}, {"no", false}, {"", false},   {" 1", false}};
    // Only exact words count: " 1" with a leading space reads false.
    for (const auto& b : bools) EXPECT_EQ(GuiTextBool(b.text), b.value) << b.text;
    const struct {
        const char* text;
        int32_t value;
    } ints[] = {{"12", 12}, {"-7", -7}, {"+3", 3}, {" 42", 42}, {"12abc", 12}, {"abc", 0}, {"", 0}};
    // StringToInt skips leading spaces, takes a sign and stops at the first non-digit, so "12abc"
    // gives 12 while "abc" and empty give 0.
    for (const auto& i : ints) EXPECT_EQ(StringToInt(i.text), i.value) << i.text;
    // StringToFloat also stops at the first invalid character.
    EXPECT_FLOAT_EQ(StringToFloat("1.5x"), 1.5f);
    EXPECT_FLOAT_EQ(StringToFloat("x"), 0.0f);
}

TEST(GuiRootTest, LayersByDepthGroupedByTexture) {
    WidgetEnvironment env("root_layers");
    Xml xml(R"(<GUI>
        <IMAGE ID="1" TEXTURE="a.tga"><ANIMATION/>
          <CONTEXT><WLABEL ID="10" FONT="font.xml" FONT_TEXTURE="font.tga"/></CONTEXT>
        </IMAGE>
        <BUTTON5 ID="2" TEXTURE="button.tga"/>
        <IMAGE ID="3" TEXTURE="b.tga"><ANIMATION/></IMAGE>
        <WLABEL ID="4" FONT="font.xml" FONT_TEXTURE="font.tga"/>
        <IMAGE ID="5" TEXTURE="a.tga"><ANIMATION/></IMAGE>
        <IMAGE ID="6" TEXTURE="b.tga"><ANIMATION/></IMAGE>
    </GUI>)");
    VCGuiRoot root;
    root.LoadXml(xml.Root());
    root.Restore();
    // Direct children of the root form the first layer, and the label inside the image's CONTEXT
    // forms a second.
    ASSERT_EQ(root.GetLayers().size(), 2u);
    // Images 1 and 5 share a.tga and 3 and 6 share b.tga; each pair is drawn together, ahead of
    // the button and the label.
    EXPECT_EQ(Ids(root.GetLayers()[0]), (std::vector<int32_t>{1, 5, 3, 6, 2, 4}));
    // The label inside the image is drawn after every direct child of the root.
    EXPECT_EQ(Ids(root.GetLayers()[1]), (std::vector<int32_t>{10}));
}

TEST(GuiRootTest, LayerOfButtonImageLabelImage) {
    WidgetEnvironment env("root_layer_order");
    Xml xml(R"(<GUI>
        <BUTTON5 ID="1" TEXTURE="button.tga"/>
        <IMAGE ID="2" TEXTURE="a.tga"><ANIMATION/></IMAGE>
        <WLABEL ID="3" FONT="font.xml" FONT_TEXTURE="font.tga"/>
        <IMAGE ID="4" TEXTURE="a.tga"><ANIMATION/></IMAGE>
    </GUI>)");
    VCGuiRoot root;
    root.LoadXml(xml.Root());
    root.Restore();
    // With the button first in the XML, the expected order keeps the button and label ahead of the
    // two a.tga images.
    EXPECT_EQ(Ids(root.GetLayers()[0]), (std::vector<int32_t>{1, 3, 2, 4}));
}

// Two tiles of a picture, a button and the label written on the button: gathering the pictures
// must not put a label under its own button.
TEST(GuiRootTest, GroupingKeepsALabelOverItsButton) {
    WidgetEnvironment env("root_label_on_button");
    Xml xml(R"(<GUI>
        <IMAGE ID="1" TEXTURE="a.tga"><ANIMATION/></IMAGE>
        <BUTTON5 ID="2" TEXTURE="button.tga"/>
        <WLABEL ID="3" FONT="font.xml" FONT_TEXTURE="font.tga"/>
        <IMAGE ID="4" TEXTURE="a.tga"><ANIMATION/></IMAGE>
        <BUTTON5 ID="5" TEXTURE="button.tga"/>
        <WLABEL ID="6" FONT="font.xml" FONT_TEXTURE="font.tga"/>
    </GUI>)");
    VCGuiRoot root;
    root.LoadXml(xml.Root());
    root.Restore();
    // Images 1 and 4 are gathered, yet each label still follows its own button: 2 then 3, 5 then
    // 6.
    EXPECT_EQ(Ids(root.GetLayers()[0]), (std::vector<int32_t>{1, 4, 2, 3, 5, 6}));
}

TEST(GuiRootTest, LoadByNameAndReloadDeletesTheOldWidgets) {
    Xml xml(R"(<WINDOWS>
        <GUI NAME="first"><BUTTON5 ID="1" TEXTURE="button.tga"/></GUI>
        <GUI NAME="Second"><BUTTON5 ID="2" TEXTURE="button.tga"/><BUTTON5 ID="3" TEXTURE="button.tga"/></GUI>
    </WINDOWS>)");
    // Flags its own destruction, so the reload can be seen deleting widgets the root already held.
    struct Tracked : VC_GUI_OBJECT {
        explicit Tracked(bool* gone) : VC_GUI_OBJECT(99), gone(gone) {}
        ~Tracked() override { *gone = true; }
        bool* gone;
    };
    VCGuiRoot root;
    bool gone = false;
    root.Add(new Tracked(&gone));
    // "SECOND" matches "Second" in any case, and loading it deletes the Tracked widget.
    root.LoadXml(xml.Root(), "SECOND");
    EXPECT_TRUE(gone);
    EXPECT_EQ(Ids(root.GetRoot()->GetChildren()), (std::vector<int32_t>{2, 3}));
    root.LoadXml(xml.Root(), "third");  // no match: the first child
    EXPECT_EQ(Ids(root.GetRoot()->GetChildren()), (std::vector<int32_t>{1}));
    // A GUI node passed directly is loaded as it stands.
    root.LoadXml(xml.Root().child("GUI"));
    EXPECT_EQ(Ids(root.GetRoot()->GetChildren()), (std::vector<int32_t>{1}));
}

TEST(GuiRootTest, DetachedWidgetsKeepTheirTransformAndOwner) {
    VCGuiRoot other;
    auto* shared = new VNT::VC_GUI_BUTTON5(5, "button.tga");
    other.Add(shared);
    {
        VCGuiRoot root;
        // AddDetached makes the widget findable from root without reparenting it: its transform
        // parent stays the other root's.
        root.AddDetached(shared);
        EXPECT_EQ(shared->GetTransform()->parent, other.GetRoot()->GetTransform());
        EXPECT_EQ(root.FindById(5), shared);
        root.LoadXml(Xml("<GUI/>").Root());  // not deleted: it belongs to the other root
        // Added again after the reload; root's destruction at the closing brace must leave it
        // alone too.
        root.AddDetached(shared);
    }
    EXPECT_EQ(other.FindById(5), shared);
    // The test deletes shared itself after ClearChildren, so it expects ClearChildren not to
    // delete it.
    other.ClearChildren();
    EXPECT_EQ(other.FindById(5), nullptr);
    delete shared;
}

TEST(GuiRootTest, ButtonShortcutsTouchOnlyButtons) {
    WidgetEnvironment env("root_buttons");
    Xml xml(R"(<GUI>
        <BUTTON5 ID="1" TEXTURE="button.tga"/>
        <WLABEL ID="2" FONT="font.xml" FONT_TEXTURE="font.tga"/>
        <IMAGE ID="3" TEXTURE="a.tga"><ANIMATION/><CONTEXT><BUTTON5 ID="4" TEXTURE="button.tga"/></CONTEXT></IMAGE>
    </GUI>)");
    VCGuiRoot root;
    root.LoadXml(xml.Root());
    root.Restore();
    // Id 2 is a label, so HideButton leaves it visible and enabled.
    root.HideButton(2);
    EXPECT_TRUE(root.FindById(2)->IsVisible());
    EXPECT_TRUE(root.FindById(2)->IsEnabled());
    // Id 4 sits inside the image's CONTEXT; the shortcuts still find it, and hiding also disables
    // it.
    root.HideButton(4);
    EXPECT_FALSE(root.FindById(4)->IsVisible());
    EXPECT_FALSE(root.FindById(4)->IsEnabled());
    root.ShowButton(4);
    EXPECT_TRUE(root.FindById(4)->IsVisible());
    EXPECT_TRUE(root.FindById(4)->IsEnabled());
    root.DisableButton(1);
    EXPECT_EQ(static_cast<VNT::VC_GUI_BUTTON5*>(root.FindById(1))->GetState(), VNT::VC_GUI_BUTTON5::STATE_DISABLED);
    root.EnableButton(1);
    EXPECT_EQ(static_cast<VNT::VC_GUI_BUTTON5*>(root.FindById(1))->GetState(), VNT::VC_GUI_BUTTON5::STATE_NORMAL);
    // An unknown id must be ignored.
    root.DisableButton(77);
}

TEST(GuiRootTest, DispatchStoresTheLastEventAndClicksThroughTheTree) {
    WidgetEnvironment env("root_click");
    Xml xml(R"(<GUI>
        <IMAGE ID="1" TEXTURE="a.tga"><ANIMATION/>
          <CONTEXT><BUTTON5 ID="2" TEXTURE="button.tga"><POSITION>100 100</POSITION></BUTTON5></CONTEXT>
        </IMAGE>
    </GUI>)");
    VCGuiRoot root;
    root.LoadXml(xml.Root());
    root.GetRoot()->GetTransform()->SetPosition(50, 0, 0);  // the window's place
    root.Restore();
    // Root at x 50 plus the button's 100,100 puts the button at 150,100, where the mouse is
    // placed.
    env.Mouse(150, 100);
    EXPECT_EQ(root.OnPointerMove()->kind, GUI_EVENT_ENTER);
    env.Press();
    EXPECT_EQ(root.OnKeyDown()->kind, GUI_EVENT_PRESS);
    env.Release();
    VS_GUI_EVENT* e = root.OnKeyUp();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id, 2);
    EXPECT_EQ(e->kind, GUI_EVENT_CLICK);
    // The root keeps the event it last returned.
    EXPECT_EQ(root.GetLastEvent(), e);
    // An update where nothing reports returns null and clears the stored event.
    EXPECT_EQ(root.Update(), nullptr);
    EXPECT_EQ(root.GetLastEvent(), nullptr);
}

TEST(GuiRootTest, LocalizeAfterLoad) {
    Xml xml(
        R"(<GUI><WLABEL ID="1" FONT="f" FONT_TEXTURE="t" TEXT="key_title" HOT_SPOT="3" FONT_COLOR="0x80FF0000" LINE_HEIGHT="20"/></GUI>)");
    // One row: the first cell is the key used as TEXT, the second the text it stands for.
    pugi::xml_document strings;
    ASSERT_TRUE(strings.load_string(
        "<Workbook><Worksheet><Table><Row><Cell><Data>key_title</Data></Cell><Cell><Data>Solitaire</Data></Cell></Row>"
        "</Table></Worksheet></Workbook>"));
    VCLocalizationTable table;
    table.LoadXml(&strings);
    VCGuiRoot root;
    root.LoadXml(xml.Root());
    // Runs after loading and replaces the key with the table's text; the label still carries the
    // alignment and colour read from HOT_SPOT and FONT_COLOR.
    LocalizeGuiLabels(root.GetRoot(), &table);
    auto* label = static_cast<VNT::VC_GUI_WLABEL*>(root.FindById(1));
    EXPECT_EQ(label->GetTextW(), u"Solitaire");
    EXPECT_EQ(label->GetAlignment(), 3);
    EXPECT_EQ(label->GetColor(), 0x80ff0000u);
}

// Creator for the registration test: builds a plain object from ID and lets ApplyCommonWidgetXml
// apply the common attributes such as POSITION.
VC_GUI_OBJECT* MakeMarker(const pugi::xml_node& element) {
    auto* w = new VC_GUI_OBJECT(GuiXmlInt(element, "ID"));
    ApplyCommonWidgetXml(w, element);
    return w;
}

TEST(GuiRootTest, RegisteredCreatorsFillTheirSlotsOnly) {
    // The current slider creator is saved and put back at the end, so the creator table is left as
    // it was.
    const VCGuiWidgetCreator saved = GetGuiWidgetCreator("SIMPLESLIDER");
    // Registration is refused for a name the loader has no slot for and for BUTTON5, and accepted
    // for SimpleSlider in any case.
    EXPECT_FALSE(RegisterGuiWidgetCreator("MYWIDGET", &MakeMarker));
    EXPECT_FALSE(RegisterGuiWidgetCreator("BUTTON5", &MakeMarker));
    ASSERT_TRUE(RegisterGuiWidgetCreator("SimpleSlider", &MakeMarker));
    Xml xml(R"(<GUI><simpleslider ID="8"><POSITION>1 2</POSITION></simpleslider><MYWIDGET ID="9"/></GUI>)");
    VCGuiRoot root;
    root.LoadXml(xml.Root());
    // The slider element now builds through MakeMarker, while the refused MYWIDGET is skipped.
    EXPECT_EQ(Ids(root.GetRoot()->GetChildren()), (std::vector<int32_t>{8}));
    EXPECT_EQ(root.FindById(8)->GetTransform()->position, VS_VECTOR3f(1, 2, 0));
    RegisterGuiWidgetCreator("SIMPLESLIDER", saved);
}

}  // namespace

namespace {

TEST(GuiRootTest, RestoreAndReleaseBalanceTextureUses) {
    WidgetEnvironment env("root_uses");
    Xml xml(R"(<GUI>
        <WLABEL ID="1" FONT="font.xml" FONT_TEXTURE="font.tga" TEXT="1"/>
        <IMAGE ID="2" TEXTURE="a.tga"><ANIMATION/></IMAGE>
        <BUTTON5 ID="3" TEXTURE="button.tga"/>
        <CHECKBOX ID="4" TEXTURE="check.tga"/>
        <CHECKBOX_IOS ID="5" TX_PANEL="panel.tga" TX_BTN="knob.tga"/>
        <PROGRESS_BAR ID="6" TEXTURE="bar.tga"/>
        <PAGE_NUMBER ID="7" FILE="dots.tga"><BUTTONS><A ID="8" TEXTURE="b.tga"/><B ID="9" TEXTURE="b.tga"/></BUTTONS></PAGE_NUMBER>
    </GUI>)");
    // Expected uses after two Restore calls: one per texture, except bar.tga and b.tga at two;
    // b.tga is named by both page-number buttons.
    const struct {
        const char* file;
        int uses;
    } files[] = {{"font.tga", 1}, {"a.tga", 1},   {"button.tga", 1}, {"check.tga", 1}, {"panel.tga", 1},
                 {"knob.tga", 1}, {"bar.tga", 2}, {"dots.tga", 1},   {"b.tga", 2}};
    {
        VCGuiRoot root;
        root.LoadXml(xml.Root());
        root.Restore();
        // A second Restore must not raise the counts.
        root.Restore();
        for (const auto& f : files) EXPECT_EQ(env.Uses(f.file), f.uses) << f.file;
        root.Release();
        // Release brings every count back to zero.
        for (const auto& f : files) EXPECT_EQ(env.Uses(f.file), 0) << f.file;
        // Restored again, then destroyed with the root at the closing brace.
        root.Restore();
    }
    // Destroying a restored tree gives everything back.
    for (const auto& f : files) EXPECT_EQ(env.Uses(f.file), 0) << f.file;
}

}  // namespace
