/*
 * Exercises the window manager: loading descriptions into windows, the visible stack ordered by
 * layer, and focus and key routing past modal and sliding windows. It also covers deferred closes
 * and pushes, the show queue, decoding textures ahead of drawing, and window lists read from a
 * resource repository. WindowManagerTest builds LogWindows of the registered TEST_LOG type and
 * advances time by setting the global FrameDeltaSeconds and calling Update. It compares two
 * traces: the manager's events, through RecordEvent, and the windows' own calls, through their log
 * pointer. WindowListTest writes XML into a per-process scratch folder, installs it as the global
 * repository and captures reported messages.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/Application.h"
#include "core/ResourceRepository.h"
#include "gui/window_fixture.h"
#include "gui/windows/StockWindows.h"
#include "gui/windows/WindowManager.h"
#include "gui/windows/WindowRegistry.h"
#include "platform/FakeGpuDevice.h"
#include "platform/MessageSink.h"
#include "render/RenderDevice.h"
#include "support/tga_file.h"

namespace {

using namespace windowtest;
using Strings = std::vector<std::string>;

// Event listener in the plain-function-plus-user-pointer form the manager takes; user is the
// fixture's events vector.
void RecordEvent(void* user, const std::string& text) { static_cast<Strings*>(user)->push_back(text); }

class WindowManagerTest : public ::testing::Test {
protected:
    // With a null factory, windows can only come from the registry, so TEST_LOG is registered
    // before any Load.
    WindowManagerTest() : manager(nullptr, nullptr) {
        RegisterWindowType("TEST_LOG", &NewLogWindow);
        manager.SetEventListener(&events, &RecordEvent);
    }
    // FrameDeltaSeconds is global and read by Update. It is reset here so a later test does not
    // inherit kFrame.
    ~WindowManagerTest() override { FrameDeltaSeconds = 0.0f; }

    // A logging window from the attributes; slides of 0.25 s unless the attributes say otherwise.
    LogWindow* Load(const std::string& name, const std::string& attributes = "") {
        pugi::xml_document doc;
        // The extra attributes are pasted in raw, so callers pass text that is already quoted XML.
        const std::string xml = "<w _type=\"TEST_LOG\" _name=\"" + name + "\" _timeShow=\"0.25\" " + attributes + "/>";
        EXPECT_TRUE(doc.load_string(xml.c_str()));
        auto* w = dynamic_cast<LogWindow*>(manager.CreateWindowFromXml(doc, name));
        EXPECT_NE(w, nullptr);
        // Every window logs into the one fixture vector, so calls from several windows can be
        // compared in order.
        if (w) w->log = &log;
        return w;
    }
    void Frames(int n = 1) {
        // Two frames cover the 0.25 s slide set in Load, as the hide in OpenClickAndCloseEvents
        // shows.
        FrameDeltaSeconds = kFrame;
        for (int i = 0; i < n; ++i) manager.Update();
    }
    Strings Stack() const {
        Strings names;
        // VisibleStack lists the top window first, so the names come out top to bottom.
        for (VCWindow* w : manager.VisibleStack()) names.push_back(w->GetName());
        return names;
    }
    // The test keeps the raw pointer to script the widget's key results.
    static ScriptedWidget* AddButton(VCWindow* w, int32_t id) {
        auto* b = new ScriptedWidget(id);
        w->GetGui()->Add(b);
        return b;
    }

    Strings events;
    Strings log;
    VCWindowManager manager;
};

TEST_F(WindowManagerTest, OpenClickAndCloseEvents) {
    LogWindow* a = Load("a");
    ScriptedWidget* button = AddButton(a, 3);
    // Show with false starts the slide in and also makes the window active.
    EXPECT_EQ(manager.Show("a", false), a);
    EXPECT_TRUE(a->IsActive());
    EXPECT_EQ(manager.Show("a", false), a);  // shown already: no second push, no event
    EXPECT_EQ(Stack(), Strings{"a"});
    Frames(3);

    // keyUpKind sets what the widget reports on key up. The manager turns that into a click event
    // named by window and id.
    button->keyUpKind = GUI_EVENT_CLICK;
    EXPECT_TRUE(manager.OnKeyUp(1));
    button->keyUpKind = GUI_EVENT_ENTER;  // any record kind is reported as a click
    // The event's id, 5 here, is what the click reports in place of the widget id 3.
    button->GetEvent().id = 5;
    EXPECT_TRUE(manager.OnKeyUp(1));
    // -1 reports nothing, so the key up isn't taken.
    button->keyUpKind = -1;
    EXPECT_FALSE(manager.OnKeyUp(1));

    // Hide of a shown window returns it and starts the slide out; an unknown name returns null.
    EXPECT_EQ(manager.Hide("a", false), a);
    EXPECT_EQ(manager.Hide("nobody", false), nullptr);
    Frames(1);
    EXPECT_EQ(Stack(), Strings{"a"});
    Frames(1);  // 0.25 s: closed and off the stack
    EXPECT_TRUE(Stack().empty());
    // Events come in order: open on Show, one click for each key up taken, and close when the
    // window leaves the stack.
    EXPECT_EQ(events, (Strings{"open.a", "click.a.3", "click.a.5", "close.a"}));
    // Once the window is off the stack, Hide finds nothing to hide and returns null.
    EXPECT_EQ(manager.Hide("a", false), nullptr);
}

TEST_F(WindowManagerTest, UnknownNamesGiveNull) {
    Load("a");
    // Each lookup by name returns null for names not loaded. FindVisible also misses a loaded
    // window that was never shown, and no lookup reports an event.
    EXPECT_EQ(manager.Show("A", false), nullptr);  // exact comparison
    EXPECT_EQ(manager.ShowQueued("x", false), nullptr);
    EXPECT_EQ(manager.Activate("x"), nullptr);
    EXPECT_EQ(manager.Deactivate("x"), nullptr);
    EXPECT_EQ(manager.Refresh("x"), nullptr);
    EXPECT_EQ(manager.FindVisible("a"), nullptr);
    EXPECT_TRUE(events.empty());
}

TEST_F(WindowManagerTest, StackIsOrderedByLayerNewestFirstWithinALayer) {
    Load("high", "layer=\"5\"");
    Load("one");
    Load("two");
    manager.Show("high", true);
    manager.Show("one", true);
    manager.Show("two", true);
    // Layer 5 puts high on top although it was shown first. one and two share layer 0, and the
    // newer one is above.
    EXPECT_EQ(Stack(), (Strings{"high", "two", "one"}));
}

TEST_F(WindowManagerTest, ModalWindowTakesFocusAndStopsKeysBelowIt) {
    LogWindow* high = Load("high", "layer=\"5\"");
    LogWindow* below = Load("below");
    ScriptedWidget* belowButton = AddButton(below, 1);
    belowButton->keyDownKind = GUI_EVENT_CLICK;
    belowButton->keyUpKind = GUI_EVENT_CLICK;
    manager.Show("below", true);
    manager.Show("high", true);
    Frames(1);
    Load("modal", "_modal=\"1\"");
    log.clear();

    manager.Show("modal", true);
    // The modal window lands below high, by layer, and takes the focus from every other window.
    EXPECT_EQ(Stack(), (Strings{"high", "modal", "below"}));
    EXPECT_TRUE(manager.FindVisible("modal")->IsFocused());
    EXPECT_FALSE(high->IsFocused());
    EXPECT_FALSE(below->IsFocused());

    Frames(1);
    log.clear();
    EXPECT_TRUE(manager.OnKeyDown(1));  // high and modal are asked; the walk ends at the modal one
    EXPECT_TRUE(manager.OnKeyUp(1));
    EXPECT_TRUE(manager.IsPointerOverGui());
    // Neither key reaches below's button, so nothing is logged.
    EXPECT_TRUE(log.empty()) << log.front();

    // When the modal window leaves, the focus pass gives everybody the focus again.
    manager.Hide("modal", true);
    Frames(1);
    EXPECT_EQ(Stack(), (Strings{"high", "below"}));
    EXPECT_TRUE(high->IsFocused());
    EXPECT_TRUE(below->IsFocused());
    EXPECT_TRUE(manager.OnKeyDown(1));
    // With the focus back, the key down reaches below's button, which now logs the click.
    EXPECT_EQ(log.back(), "below:OnControlClick 1");
}

TEST_F(WindowManagerTest, SlidingWindowTakesKeyDownsFromWindowsBelow) {
    LogWindow* below = Load("below");
    AddButton(below, 1)->keyDownKind = GUI_EVENT_CLICK;
    manager.Show("below", true);
    Frames(1);
    Load("top");
    // Shown with false and not stepped, top is still sliding in.
    manager.Show("top", false);
    log.clear();
    // The sliding window takes the key down, so below's button never sees it.
    EXPECT_TRUE(manager.OnKeyDown(1));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(manager.OnKeyUp(1));  // key up passes a sliding window
}

TEST_F(WindowManagerTest, OneWindowClosesPerFrame) {
    Load("lower");
    Load("upper");
    manager.Show("lower", true);
    manager.Show("upper", true);
    Frames(1);
    // Even with true, HideAll closes only the top window in one frame and the next in the
    // following frame, so the close events run from top to bottom.
    manager.HideAll(true);
    Frames(1);
    EXPECT_EQ(Stack(), Strings{"lower"});
    Frames(1);
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(events, (Strings{"open.lower", "open.upper", "close.upper", "close.lower"}));
}

TEST_F(WindowManagerTest, ShowOfAHidingWindowReturnsItUnchanged) {
    LogWindow* a = Load("a");
    manager.Show("a", true);
    Frames(1);
    manager.Hide("a", false);
    log.clear();
    // Show during a hide neither reverses it nor calls into the window. The hide runs on, and one
    // close event follows.
    EXPECT_EQ(manager.Show("a", false), a);
    EXPECT_TRUE(log.empty());
    Frames(2);
    EXPECT_EQ(events, (Strings{"open.a", "close.a"}));
}

TEST_F(WindowManagerTest, ShowQueueShowsOneAfterAnother) {
    for (const char* name : {"p1", "p2", "p3"}) Load(name, "_typeOpen=\"none\" _typeClose=\"none\"");
    // The first ShowQueued shows p1 at once; the later requests wait behind it.
    manager.ShowQueued("p1", false);
    manager.ShowQueued("p2", false);
    manager.ShowQueued("p3", false);
    manager.ShowQueued("p2", false);  // asked again: queued again
    EXPECT_EQ(Stack(), Strings{"p1"});
    // The queue holds all four requests, the shown p1 included.
    EXPECT_EQ(manager.ShowQueue().size(), 4u);

    Frames(1);
    Strings order;
    // Each round hides the only window on the stack; the queue then shows the next request in
    // order.
    for (int round = 0; round < 4; ++round) {
        ASSERT_EQ(Stack().size(), 1u);
        order.push_back(Stack().front());
        manager.Hide(Stack().front(), false);
        Frames(2);  // closes, the next is shown in the same pass and starts its show
    }
    EXPECT_EQ(order, (Strings{"p1", "p2", "p3", "p2"}));
    EXPECT_TRUE(Stack().empty());
    EXPECT_TRUE(manager.ShowQueue().empty());
}

// Hidden handler that shows its own window again through its manager.
void ShowAgain(LogWindow* w) { w->GetManager()->Show(w->GetName(), true); }

TEST_F(WindowManagerTest, WindowShownAgainFromItsHiddenHandlerStandsOnceOnTheStack) {
    LogWindow* a = Load("a");
    a->onHidden = &ShowAgain;
    manager.Show("a", true);
    Frames(1);
    manager.Hide("a", true);
    // The hide runs the handler, which re-shows a. The stack holds a only once, and a second open
    // event is reported.
    Frames(1);
    EXPECT_EQ(Stack(), Strings{"a"});
    EXPECT_TRUE(a->IsShown());
    EXPECT_EQ(events, (Strings{"open.a", "close.a", "open.a"}));
    // With the handler gone, the next hide closes a for good.
    a->onHidden = nullptr;
    Frames(1);
    manager.Hide("a", true);
    Frames(2);
    EXPECT_TRUE(Stack().empty());
}

TEST_F(WindowManagerTest, WindowShownByAHiddenHandlerIsPushedAfterTheWalk) {
    Load("a");
    Load("b");
    Load("c");
    // Stage handlers take a context pointer and a plain function, which the captureless lambda
    // converts to.
    manager.FindLoaded("a")->SetStageHandler(VCWindow::STAGE_HIDDEN, &manager, [](void* m) {
        auto* self = static_cast<VCWindowManager*>(m);
        self->Show("b", true);
        EXPECT_EQ(self->FindVisible("b"), nullptr);  // waits for the end of the walk
    });
    manager.Show("c", true);
    manager.Show("a", true);
    Frames(1);
    manager.Hide("a", true);
    Frames(1);
    // b is pushed once the walk over the stack ends. It lands above c, being the newer window at
    // layer 0.
    EXPECT_EQ(Stack(), (Strings{"b", "c"}));
    EXPECT_EQ(events, (Strings{"open.c", "open.a", "close.a", "open.b"}));
}

// Context for the click listener: the manager to call, and whether b was already visible inside
// the listener.
struct HideAllThenShow {
    VCWindowManager* manager;
    bool pushedInside = true;
};

TEST_F(WindowManagerTest, HideAllInsideAKeyWalkKeepsPushesPending) {
    // Reassigned at the start because static storage would otherwise keep the value from an
    // earlier run of the test.
    static HideAllThenShow context;
    context = HideAllThenShow{&manager};
    LogWindow* a = Load("a");
    Load("b");
    AddButton(a, 3)->keyUpKind = GUI_EVENT_CLICK;
    // From inside the key-up walk, the listener hides every window and shows b.
    a->SetClickListener(GUI_EVENT_CLICK, &context, [](void* user, int32_t) {
        auto* c = static_cast<HideAllThenShow*>(user);
        c->manager->HideAll(false);
        c->manager->Show("b", true);
        c->pushedInside = c->manager->FindVisible("b") != nullptr;
    });
    manager.Show("a", true);
    Frames(1);
    EXPECT_TRUE(manager.OnKeyUp(1));
    // Inside the walk b wasn't pushed yet. After the walk it went on top, a still sliding out
    // below it, and nothing is left pending.
    EXPECT_FALSE(context.pushedInside);
    EXPECT_EQ(Stack(), (Strings{"b", "a"}));
    EXPECT_TRUE(manager.PendingPushes().empty());
}

TEST_F(WindowManagerTest, DeletingWindowsDropsPendingPushes) {
    Load("a");
    Load("b");
    // Starting a's hide shows b, and during HideAll that push is held as pending.
    manager.FindLoaded("a")->SetStageHandler(VCWindow::STAGE_HIDE_BEGIN, &manager,
                                             [](void* m) { static_cast<VCWindowManager*>(m)->Show("b", true); });
    manager.Show("a", true);
    manager.HideAll(true);
    ASSERT_EQ(manager.PendingPushes().size(), 1u);
    // Deleting the windows also drops the pending push, which points at one of them.
    manager.DeleteAllWindows();
    EXPECT_TRUE(manager.PendingPushes().empty());
    EXPECT_TRUE(manager.LoadedWindowList().empty());
    Frames(1);  // nothing dangling is pushed
    EXPECT_TRUE(Stack().empty());
}

// A widget that draws with a given texture.
class TexturedWidget : public ScriptedWidget {
public:
    // Reports its one texture through CollectTextures, so texture gathering over the window finds
    // it.
    TexturedWidget(int32_t id, VS_TEXTUREINFO* texture) : ScriptedWidget(id), texture(texture) {}
    void CollectTextures(std::vector<VS_TEXTUREINFO*>& out) override { out.push_back(texture); }
    VS_TEXTUREINFO* texture;
};

// The pictures of the shown windows (their widgets' and their own), or of windows named, decode
// ahead on other threads; those of other hidden windows and of hidden widgets stay undecoded
// until drawn.
TEST_F(WindowManagerTest, ShownWindowsPicturesDecodeAheadOnOtherThreads) {
    // A render device over the fake GPU, installed as the global AppRenderDevice for the texture
    // factory and restored at the end.
    VCRenderDevice device;
    ASSERT_EQ(device.Init(std::make_unique<VNT::VCFakeGpuDevice>(), 0.1f, 0.0f), 1);
    VCRenderDevice* previous = AppRenderDevice;
    AppRenderDevice = &device;
    // One 16 by 8 TGA built in memory. Every texture below is made from it, and those not decoded
    // ahead stay deferred.
    const std::vector<uint8_t> tga = testsupport::TgaBytes(16, 8, [](int x, int y) { return 0xff000000u | uint32_t(x + y); });
    auto picture = [&] { return device.GetTextureFactory()->CreateTextureFromMemory(tga.data(), tga.size()); };

    LogWindow* shown = Load("shown");
    LogWindow* second = Load("second");
    LogWindow* hidden = Load("hidden");
    VS_TEXTUREINFO* onShown = picture();
    VS_TEXTUREINFO* onChild = picture();
    VS_TEXTUREINFO* onHiddenWidget = picture();
    VS_TEXTUREINFO* onSecond = picture();
    VS_TEXTUREINFO* onHiddenWindow = picture();
    VS_TEXTUREINFO* ownOfSecond = picture();
    VS_TEXTUREINFO* ownOfHidden = picture();
    // ownTextures are a window's own pictures, apart from those of its widgets.
    second->ownTextures.push_back(ownOfSecond);
    hidden->ownTextures.push_back(ownOfHidden);
    auto* parent = new TexturedWidget(1, onShown);
    shown->GetGui()->Add(parent);
    parent->AddChild(new TexturedWidget(2, onChild));
    // An invisible widget on a shown window keeps its texture undecoded.
    auto* invisible = new TexturedWidget(3, onHiddenWidget);
    invisible->SetVisible(false);
    shown->GetGui()->Add(invisible);
    second->GetGui()->Add(new TexturedWidget(4, onSecond));
    hidden->GetGui()->Add(new TexturedWidget(5, onHiddenWindow));
    manager.Show("shown", false);
    manager.Show("second", false);
    ASSERT_EQ(Stack(), (Strings{"second", "shown"}));  // "hidden" is loaded, never shown

    manager.RealizeShownTexturesAhead();
    // The threads take them up without a draw asking.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Decoding is asynchronous, so poll until four of the seven are done, for at most ten seconds.
    while (device.CountDeferredTextures() > 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (VS_TEXTUREINFO* t : {onShown, onChild, onSecond, ownOfSecond}) EXPECT_FALSE(device.InspectTexture(t).deferred);
    for (VS_TEXTUREINFO* t : {onHiddenWidget, onHiddenWindow, ownOfHidden})
        EXPECT_TRUE(device.InspectTexture(t).deferred);
    EXPECT_EQ(device.CountDeferredTextures(), 3);

    // A window about to show, named: its pictures too, still not those of hidden widgets.
    manager.RealizeTexturesAheadOf({"hidden", "not loaded"});
    // The same deadline bounds this second wait. The name that isn't loaded is passed over.
    while (device.CountDeferredTextures() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (VS_TEXTUREINFO* t : {onHiddenWindow, ownOfHidden}) EXPECT_FALSE(device.InspectTexture(t).deferred);
    EXPECT_TRUE(device.InspectTexture(onHiddenWidget).deferred);
    EXPECT_EQ(device.CountDeferredTextures(), 1);
    AppRenderDevice = previous;
}

TEST_F(WindowManagerTest, ActivationAndRefreshByName) {
    LogWindow* a = Load("a");
    LogWindow* b = Load("b");
    EXPECT_EQ(manager.Activate("a"), a);
    manager.Activate("b");
    manager.Show("a", false);
    EXPECT_EQ(manager.Deactivate("a"), a);  // animating: waits for its next hide
    EXPECT_TRUE(a->IsActive());
    // DeactivateAll with false skips the animating a; with true, a is deactivated as well.
    manager.DeactivateAll(false);
    EXPECT_FALSE(b->IsActive());
    EXPECT_TRUE(a->IsActive());
    manager.DeactivateAll(true);
    EXPECT_FALSE(a->IsActive());

    log.clear();
    // Refresh by name calls that window's Refresh. RefreshAll then calls a and then b.
    EXPECT_EQ(manager.Refresh("b"), b);
    manager.RefreshAll();
    EXPECT_EQ(log, (Strings{"b:Refresh", "a:Refresh", "b:Refresh"}));
}

TEST_F(WindowManagerTest, DescriptionsWithoutNameOrKnownTypeAreReportedAndSkipped) {
    Strings messages;
    // Messages are captured so each rejection can be checked. One is for the missing name, one
    // names the unknown type and one is for the missing type, each quoting the source name passed
    // in.
    SetMessageCapture([&messages](const std::string&, const std::string& text) { messages.push_back(text); });
    const char* bad[] = {R"(<w _type="TEST_LOG"/>)", R"(<w _type="NO_SUCH_TYPE" _name="x"/>)", R"(<w _name="y"/>)"};
    for (const char* xml : bad) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml));
        EXPECT_EQ(manager.CreateWindowFromXml(doc, "bad.xml"), nullptr) << xml;
    }
    SetMessageCapture(nullptr);
    EXPECT_TRUE(manager.LoadedWindowList().empty());
    ASSERT_EQ(messages.size(), 3u);
    for (const std::string& m : messages) EXPECT_NE(m.find("bad.xml"), std::string::npos) << m;
    EXPECT_NE(messages[1].find("NO_SUCH_TYPE"), std::string::npos);
}

TEST(WindowRegistryTest, EngineTypesAreRegisteredWithoutAnyCallFromTheGame) {
    // The registry fills itself on first use, so the stock types are there in every binary that
    // links the window manager, whatever the linker keeps of static initializers.
    VCWindow* window = CreateWindowByType("G_WINDOW_CONFIRM");
    ASSERT_NE(window, nullptr);
    EXPECT_NE(dynamic_cast<VCWindow_Confirm*>(window), nullptr);
    delete window;
    // Type names are matched case-sensitively.
    EXPECT_EQ(CreateWindowByType("g_window_confirm"), nullptr);
    // An empty name and a null creator are both refused, and neither leaves an entry.
    EXPECT_FALSE(RegisterWindowType("", &NewLogWindow));
    EXPECT_FALSE(RegisterWindowType("NULL_CREATOR", nullptr));
    EXPECT_FALSE(IsWindowTypeRegistered("NULL_CREATOR"));
}

// ---- lists from the repository ----

VCWindow* FactoryWindow(const pugi::xml_document& document) {
    // Factory for the list tests. It builds a LogWindow only for FROM_FACTORY descriptions and
    // returns null otherwise, leaving other types to the registry.
    const pugi::xml_node root = document.document_element();
    if (std::string(root.attribute("_type").value()) != "FROM_FACTORY") return nullptr;
    auto* w = new LogWindow();
    w->LoadXml(root);
    return w;
}

class WindowListTest : public ::testing::Test {
protected:
    WindowListTest() {
        // A scratch folder per process id under the build directory, emptied first so files from
        // an earlier run don't count.
        folder = std::filesystem::path(SOLITAIRE_BUILD_DIR) / "test-scratch" /
                 ("window-lists-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // <nofile/> has no file attribute and is passed over. three.xml names a type that neither
        // the factory nor the registry knows.
        Write("list.xml", R"(<scenes><s file="one.xml"/><nofile/><s file="two.xml"/><s file="three.xml"/></scenes>)");
        Write("one.xml", R"(<window _type="FROM_FACTORY" _name="one"/>)");
        Write("two.xml", R"(<window _type="G_WINDOW_CONFIRM" _name="two"/>)");
        Write("three.xml", R"(<window _type="UNKNOWN" _name="three"/>)");
        // The repository is mounted on the folder and installed as the global AppRepository. The
        // destructor restores the previous one and stops the message capture.
        repository.SetDataFolder(folder.string());
        repository.MountMain();
        previous = AppRepository;
        AppRepository = &repository;
        SetMessageCapture([this](const std::string&, const std::string& text) { messages.push_back(text); });
    }
    ~WindowListTest() override {
        SetMessageCapture(nullptr);
        AppRepository = previous;
    }
    // The temporary stream is closed, and the file flushed, at the end of the statement.
    void Write(const char* name, const char* text) { std::ofstream(folder / name) << text; }
    static Strings Names(const VCWindowManager& m) {
        Strings names;
        for (VCWindow* w : m.LoadedWindowList()) names.push_back(w->GetName());
        return names;
    }

    std::filesystem::path folder;
    VCResourceRepository repository;
    VCResourceRepository* previous = nullptr;
    Strings messages;
};

TEST_F(WindowListTest, ListLoadsFilesInDocumentOrderThroughRegistryAndFactory) {
    VCWindowManager manager(&FactoryWindow, nullptr);
    EXPECT_TRUE(manager.LoadWindowList("list.xml"));
    // The factory builds one and the registry builds two, while three is reported and skipped; the
    // loaded windows keep the file order.
    EXPECT_EQ(Names(manager), (Strings{"one", "two"}));
    EXPECT_NE(dynamic_cast<VCWindow_Confirm*>(manager.FindLoaded("two")), nullptr);
    // Windows loaded from a list point back at the manager that loaded them.
    EXPECT_EQ(manager.FindLoaded("one")->GetManager(), &manager);
    ASSERT_EQ(messages.size(), 1u);  // three.xml: unknown type
    EXPECT_NE(messages[0].find("three.xml"), std::string::npos);
}

TEST_F(WindowListTest, ListWithoutFactoryLoadsNothing) {
    VCWindowManager manager(nullptr, nullptr);
    // With no factory the list fails as a whole and keeps nothing, not even two.xml, which the
    // registry could build.
    EXPECT_FALSE(manager.LoadWindowList("list.xml"));
    EXPECT_TRUE(manager.LoadedWindowList().empty());
    // A single registered window still loads without a factory.
    EXPECT_NE(manager.LoadWindow("two.xml"), nullptr);
    // one.xml needs the factory, so it doesn't load, and only two stays loaded.
    EXPECT_EQ(manager.LoadWindow("one.xml"), nullptr);
    EXPECT_EQ(Names(manager), Strings{"two"});
}

}  // namespace
