/*
 * Tests the stock windows through a window manager or on their own: the confirmation window's
 * buttons and its two callback kinds, the edit box's controls, character filtering, validator and
 * done callback, an edit box without controls, the simple window's sound and click listener, and
 * textures across activation. Windows come from XML text whose _type picks a registered factory.
 * They are shown with Show and settled with one manager Update at kFrame. Fixture destructors
 * reset FrameDeltaSeconds to 0 so no frame delta leaks into later tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Input.h"
#include "gui/input_widget_fixture.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/LineBox.h"
#include "gui/widgets/PanelAndInputBuilders.h"
#include "gui/window_fixture.h"
#include "gui/windows/StockWindows.h"
#include "gui/windows/WindowManager.h"
#include "gui/windows/WindowRegistry.h"

namespace {

using namespace windowtest;

// Factory registered under TEST_EDITBOX so the manager can build an edit box from XML.
VCWindow* NewEditbox() { return new VCWindow_Editbox(); }

// ---- confirmation window ----

struct Answers {
    // Keeps every value passed to each callback, in order, so tests can compare whole sequences.
    std::vector<int32_t> answer;
    std::vector<int32_t> result;
};
// The user pointer is the Answers passed when the callback was set, cast back to record the value.
void OnAnswer(void* user, int32_t v) { static_cast<Answers*>(user)->answer.push_back(v); }
void OnResult(void* user, int32_t v) { static_cast<Answers*>(user)->result.push_back(v); }

class ConfirmTest : public ::testing::Test {
protected:
    // The confirm window uses transitions of type none. dynamic_cast leaves confirm null if the
    // type builds some other class, which ASSERT_NE catches. TEST_PLAIN is registered just before
    // the plain window is created from it.
    ConfirmTest() : manager(nullptr, nullptr) {
        pugi::xml_document doc;
        doc.load_string(R"(<w _type="G_WINDOW_CONFIRM" _name="confirm" _typeOpen="none" _typeClose="none"/>)");
        confirm = dynamic_cast<VCWindow_Confirm*>(manager.CreateWindowFromXml(doc));
        doc.load_string(R"(<w _type="TEST_PLAIN" _name="plain"/>)");
        RegisterWindowType("TEST_PLAIN", &NewLogWindow);
        manager.CreateWindowFromXml(doc);
    }
    ~ConfirmTest() override { FrameDeltaSeconds = 0.0f; }
    // Open and close types of none let one Update at kFrame finish a show or hide, as the IsClosed
    // checks expect.
    void ShowAndSettle() {
        FrameDeltaSeconds = kFrame;
        manager.Update();
    }

    VCWindowManager manager;
    VCWindow_Confirm* confirm = nullptr;
    Answers answers;
};

TEST_F(ConfirmTest, ButtonsGiveAnswerAndResultThenHide) {
    ASSERT_NE(confirm, nullptr);
    struct Case {
        int32_t id;
        std::vector<int32_t> answer, result;
        bool hides;
    };
    // Button 3 gives answer 1 and result 1, 4 gives answer 0 and result -1, and 5 gives answer 0
    // and result 0. Each of these starts hiding the window, while ids 2 and 6 call nothing and
    // leave it shown.
    const Case cases[] = {
        {3, {1}, {1}, true}, {4, {0}, {-1}, true}, {5, {0}, {0}, true}, {2, {}, {}, false}, {6, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        answers = Answers();
        manager.Show("confirm", true);
        ShowAndSettle();
        // Both callbacks are set after showing, so a plain Show earlier in the loop does not clear
        // them.
        confirm->SetAnswerCallback(&answers, &OnAnswer);
        confirm->SetResultCallback(&answers, &OnResult);
        confirm->OnControlClick(c.id);
        EXPECT_EQ(answers.answer, c.answer);
        EXPECT_EQ(answers.result, c.result);
        EXPECT_EQ(confirm->IsHiding(), c.hides);
        manager.Hide("confirm", true);
        ShowAndSettle();
        // Each case must end fully closed so the next Show starts from the same state.
        ASSERT_TRUE(confirm->IsClosed());
    }
}

TEST_F(ConfirmTest, ShowConfirmReplacesTheOtherCallback) {
    // ShowConfirmWithResult returns the window with only a result callback, so its button 4 adds
    // result -1.
    EXPECT_EQ(manager.ShowConfirmWithResult("confirm", &answers, &OnResult, true), confirm);
    ShowAndSettle();
    confirm->OnControlClick(4);
    ShowAndSettle();
    // ShowConfirm swaps in an answer callback and drops the result one, so this 4 adds answer 0
    // and no second -1.
    EXPECT_EQ(manager.ShowConfirm("confirm", &answers, &OnAnswer, true), confirm);
    ShowAndSettle();
    confirm->OnControlClick(4);  // the earlier result callback must not fire again
    ShowAndSettle();
    EXPECT_EQ(answers.result, std::vector<int32_t>{-1});
    EXPECT_EQ(answers.answer, std::vector<int32_t>{0});

    // Shown plainly, it keeps the callbacks of its previous use.
    manager.Show("confirm", true);
    ShowAndSettle();
    confirm->OnControlClick(3);
    ShowAndSettle();
    EXPECT_EQ(answers.answer, (std::vector<int32_t>{0, 1}));

    // And back: the answer callback is dropped.
    manager.ShowConfirmWithResult("confirm", &answers, &OnResult, true);
    ShowAndSettle();
    // Button 5 now adds result 0 and no answer.
    confirm->OnControlClick(5);
    EXPECT_EQ(answers.answer, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(answers.result, (std::vector<int32_t>{-1, 0}));
}

TEST_F(ConfirmTest, ShowConfirmOfAnotherClassShowsButReturnsNull) {
    // On a window of another class ShowConfirm still shows it but returns null; an unknown name
    // also returns null.
    EXPECT_EQ(manager.ShowConfirm("plain", &answers, &OnAnswer, true), nullptr);
    EXPECT_NE(manager.FindVisible("plain"), nullptr);
    EXPECT_EQ(manager.ShowConfirmWithResult("missing", &answers, &OnResult, true), nullptr);
}

// ---- edit box ----

bool RejectsLeadingZ(void*, const std::u16string& text) { return text.empty() || text[0] != u'z'; }

// Records how often the done callback ran and its last flag and text.
struct Done {
    int calls = 0;
    bool ok = false;
    std::u16string text;
};
void OnDone(void* user, bool ok, const std::u16string& text) {
    auto* d = static_cast<Done*>(user);
    ++d->calls;
    d->ok = ok;
    d->text = text;
}

class EditboxTest : public ::testing::Test {
protected:
    // The GUI holds a line box with id 2 and buttons 3 and 4, which
    // OkAndCancelReportToOnDoneAndHide uses as OK and cancel, plus a label 5. The settings element
    // gives the normal and error text colours as hex values.
    EditboxTest() : env("editbox_window"), manager(nullptr, nullptr) {
        RegisterPanelAndInputWidgets();
        RegisterWindowType("TEST_EDITBOX", &NewEditbox);
        pugi::xml_document doc;
        doc.load_string(R"(<w _type="TEST_EDITBOX" _name="edit" _typeOpen="none" _typeClose="none">
            <GUI>
                <LINEBOX ID="2" TEXTURE="box.tga" FONT="letters.xml" FONT_TEXTURE="letters.tga"/>
                <BUTTON5 ID="3" TEXTURE="button.tga"/>
                <BUTTON5 ID="4" TEXTURE="button.tga"/>
                <WLABEL ID="5" FONT="letters.xml" FONT_TEXTURE="letters.tga" TEXT="bad name"/>
            </GUI>
            <settings text_color="FF00FF00" text_color_error="FF0000FF"/>
        </w>)");
        edit = dynamic_cast<VCWindow_Editbox*>(manager.CreateWindowFromXml(doc));
    }
    ~EditboxTest() override { FrameDeltaSeconds = 0.0f; }

    void Open() {
        manager.Show("edit", true);
        FrameDeltaSeconds = kFrame;
        manager.Update();
    }
    // One key press and release through the manager; c is the typed character (0 for none).
    void Key(uint32_t key, char16_t c) {
        // Sets the pressed state, the last key and a one-character typed buffer ending in 0 before
        // OnKeyDown, then the released state before OnKeyUp, so the window sees a whole keystroke.
        // Character 0 leaves the buffer empty, as Key(8, 0) does for backspace.
        env.Key(key, VCInput::kPressed);
        env.input.lastKey = key;
        env.input.typedCharacter[0] = c;
        env.input.typedCharacter[1] = 0;
        manager.OnKeyDown(key);
        env.Key(key, VCInput::kReleased);
        manager.OnKeyUp(key);
    }
    void Type(const std::u16string& text) {
        for (char16_t c : text) Key('A', c);
    }
    // OK counts as enabled whenever its button is in any state but disabled.
    bool OkEnabled() const { return edit->GetOkButton()->GetState() != VNT::VC_GUI_BUTTON5::STATE_DISABLED; }
    bool CancelEnabled() const { return edit->GetCancelButton()->GetState() != VNT::VC_GUI_BUTTON5::STATE_DISABLED; }
    bool ErrorShown() const { return edit->GetErrorLabel()->IsVisible(); }

    inputwidgets::Environment env;
    VCWindowManager manager;
    VCWindow_Editbox* edit = nullptr;
};

TEST_F(EditboxTest, BindsControlsAndReadsSettings) {
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->GetLineBox(), nullptr);
    ASSERT_NE(edit->GetOkButton(), nullptr);
    ASSERT_NE(edit->GetCancelButton(), nullptr);
    ASSERT_NE(edit->GetErrorLabel(), nullptr);
    // Loading binds the line box and has it captured, so typing reaches it once the window opens.
    EXPECT_TRUE(edit->GetLineBox()->IsCaptured());
    EXPECT_EQ(edit->GetTextColor(), VS_COLOR(0xFF00FF00u));
    EXPECT_EQ(edit->GetErrorColor(), VS_COLOR(0xFF0000FFu));
    // All 31 forbidden characters are refused by the line box while a plain letter passes.
    const std::u16string forbidden = VCWindow_Editbox::kForbiddenChars;
    EXPECT_EQ(forbidden.size(), 31u);
    for (char16_t c : forbidden) EXPECT_FALSE(edit->GetLineBox()->IsCharAllowed(c)) << char(c);
    EXPECT_TRUE(edit->GetLineBox()->IsCharAllowed(u'a'));
    // SetMaxLength returns 1 when a line box is bound and passes the limit to it; the bare window
    // below returns 0.
    EXPECT_EQ(edit->SetMaxLength(4), 1);
    EXPECT_EQ(edit->GetLineBox()->GetMaxLength(), 4u);
}

TEST_F(EditboxTest, TypingEnablesOkAndForbiddenCharactersAreRefused) {
    Open();
    EXPECT_TRUE(edit->GetText().empty());
    EXPECT_FALSE(OkEnabled());
    EXPECT_FALSE(ErrorShown());
    // On open the text is empty, OK is off, no error shows and the line box uses the normal
    // colour.
    EXPECT_EQ(edit->GetLineBox()->GetTextColor(), edit->GetTextColor());

    Type(u"ab");
    EXPECT_EQ(edit->GetText(), u"ab");
    EXPECT_TRUE(OkEnabled());
    // Space, slash, dot, underscore and colon are all refused, so the text stays "ab".
    for (char16_t c : {u' ', u'/', u'.', u'_', u':'}) Key('A', c);
    EXPECT_EQ(edit->GetText(), u"ab");

    Key(8, 0);  // backspace twice: empty again, OK off, no error
    Key(8, 0);
    EXPECT_TRUE(edit->GetText().empty());
    EXPECT_FALSE(OkEnabled());
    EXPECT_FALSE(ErrorShown());
}

TEST_F(EditboxTest, ValidatorDecidesOkErrorLabelAndColour) {
    // RejectsLeadingZ accepts empty text or text not starting with z. With it, "zed" turns OK off,
    // shows the error label and switches to the error colour, while cancel stays enabled.
    edit->SetValidator(nullptr, &RejectsLeadingZ);
    Open();
    Type(u"zed");
    EXPECT_FALSE(OkEnabled());
    EXPECT_TRUE(CancelEnabled());
    EXPECT_TRUE(ErrorShown());
    EXPECT_EQ(edit->GetLineBox()->GetTextColor(), edit->GetErrorColor());

    // Three backspaces empty the text: the error hides, but OK stays off because the text is
    // empty.
    for (int i = 0; i < 3; ++i) Key(8, 0);
    EXPECT_FALSE(ErrorShown());
    EXPECT_FALSE(OkEnabled());

    // Valid text turns OK on and brings back the normal colour.
    Type(u"ok");
    EXPECT_TRUE(OkEnabled());
    EXPECT_FALSE(ErrorShown());
    EXPECT_EQ(edit->GetLineBox()->GetTextColor(), edit->GetTextColor());
}

TEST_F(EditboxTest, OkAndCancelReportToOnDoneAndHide) {
    Done done;
    edit->SetOnDone(&done, &OnDone);
    struct Case {
        int32_t id;
        int calls;
        bool ok;
        bool hides;
    };
    // 3 reports ok true with the typed text and hides, 4 reports ok false and hides, and 7 is no
    // control, so it neither reports nor hides.
    const Case cases[] = {{3, 1, true, true}, {4, 1, false, true}, {7, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        done = Done();
        Open();
        Type(u"name");
        edit->OnControlClick(c.id);
        EXPECT_EQ(done.calls, c.calls);
        EXPECT_EQ(done.ok, c.ok);
        if (c.calls) {
            EXPECT_EQ(done.text, u"name");
        }
        EXPECT_EQ(edit->IsHiding(), c.hides);
        // Hiding every window and updating empties the visible stack, so the next case opens the
        // edit box afresh.
        manager.HideAll(true);
        manager.Update();
        ASSERT_TRUE(manager.VisibleStack().empty());
    }
}

// An edit box whose GUI is empty binds no controls. SetMaxLength returns 0, the text is empty, key
// up is not taken, and clicking 3 leaves the window shown.
TEST(EditboxWithoutControlsTest, ToleratesMissingControls) {
    VCWindow_Editbox edit;
    LoadFromText(edit, R"(<w _name="bare" _typeOpen="none"><GUI/></w>)");
    EXPECT_EQ(edit.SetMaxLength(3), 0);
    EXPECT_TRUE(edit.GetText().empty());
    edit.Show(true);
    Step(edit, 1);
    EXPECT_FALSE(edit.OnKeyUp(1).Taken());
    edit.OnControlClick(3);  // no manager, no callback: nothing happens
    EXPECT_TRUE(edit.IsShown());
}

// A scripted widget with id 3 answers key up with a click. The window plays the sound mapped to id
// 3 in the sounds element, then calls the click listener with that id, in that order, and stays
// shown.
TEST(SimpleWindowTest, ButtonsOnlyMakeSoundsAndListenerCalls) {
    VCWindow_Simple simple;
    LoadFromText(simple, R"(<w _name="s" _typeOpen="none"><sounds><item id="3" sound="tick"/></sounds></w>)");
    auto* button = new ScriptedWidget(3);
    button->keyUpKind = GUI_EVENT_CLICK;
    simple.GetGui()->Add(button);
    std::vector<std::string> log;
    simple.SetSoundCallback(
        &log, [](void* u, const std::string& s) { static_cast<std::vector<std::string>*>(u)->push_back(s); });
    simple.SetClickListener(GUI_EVENT_CLICK, &log, [](void* u, int32_t id) {
        static_cast<std::vector<std::string>*>(u)->push_back(std::to_string(id));
    });
    simple.Show(true);
    Step(simple, 1);
    EXPECT_TRUE(simple.OnKeyUp(1).HasEvent());
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "3"}));
    EXPECT_TRUE(simple.IsShown());
}

}  // namespace

namespace {

// Texture life of a loaded window: nothing is taken until activation, everything is given back
// on deactivation, and the background and the widgets reach the device when drawn.
TEST(WindowTextureLifeTest, ActivationTakesAndDeactivationGivesBackTextures) {
    // The window is loaded with a backdrop and one button, but no texture is used before Activate.
    widgettest::WidgetEnvironment env("window_textures");
    VCWindow_Simple w;
    LoadFromText(w, R"(<w _name="t" _typeOpen="none"><background SIZE="1024 768">a.tga</background>
        <GUI><BUTTON5 ID="3" TEXTURE="button.tga"/></GUI></w>)");
    EXPECT_EQ(env.Uses("a.tga"), 0);
    EXPECT_EQ(env.Uses("button.tga"), 0);

    w.Activate();
    EXPECT_EQ(env.Uses("a.tga"), 1);
    EXPECT_EQ(env.Uses("button.tga"), 1);
    w.Show(true);
    Step(w, 1);
    // Each quad has 4 vertices, so the backdrop and the button give 8 in all.
    const auto draws = env.Draws([&] { w.Draw(); });
    int vertices = 0;
    for (const auto& d : draws) vertices += d.vertexCount;
    EXPECT_EQ(vertices, 8);  // two quads: the backdrop and the button

    // Deactivate gives back both textures, bringing each use count to 0.
    w.Deactivate(false);
    EXPECT_EQ(env.Uses("a.tga"), 0);
    EXPECT_EQ(env.Uses("button.tga"), 0);
}

}  // namespace
