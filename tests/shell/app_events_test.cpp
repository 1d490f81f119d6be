/*
 * Builds keyboard, mouse and command events and feeds them to a TestApp, which logs each hook it
 * runs into its hooks list. Events reach the app in two ways: straight through HandleEvent, or
 * posted to the event queue and then delivered when Frame advances the clock and processes the
 * queue. The tests compare the logged hooks, and what HandleEvent returns, against the order each
 * path should produce. The Run tests replay an input script named by the TAVRIL_TEST_INPUT
 * variable and also check how the network setting is read. The popup-menu tests check that the app
 * holds at most one menu as a component.
 */
#include "tests/shell/app_fixture.h"
#include "tests/shell/stdout_capture.h"

#include "engine/event.h"
#include "engine/event_queue.h"

#include <cstdlib>

namespace {

using engine::Event;

// Sets keyCode and keyCooked to the same value, so the hook logs that code: 'a' gives "OnKey 97".
Event Key(int cooked, bool down) {
    Event e;
    e.type = engine::kEventKeyboard;
    e.keyCode = e.keyCooked = cooked;
    e.keyDown = down;
    return e;
}
Event Mouse(std::uint8_t type, int x, int y, int button) {
    Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = button;
    return e;
}
// Menu commands count from 66666: 66666 itself hides the menu and 66666 + n is item n, so 66668
// gives "OnMenuCommand 2".
Event Command(std::uint8_t type, std::uint32_t code) {
    Event e;
    e.type = type;
    e.command = code;
    return e;
}

class AppEvents : public AppFixture {};

TEST_F(AppEvents, EachEventReachesItsHookOrNone) {
    Start();
    TestApp& app = Make();
    struct Case {
        const char* name;
        Event event;
        bool handled;
        std::vector<std::string> hooks;
    };
    // ESC down is handled but logs no OnKey hook. Key up, commands below 66666, framework commands
    // and other broadcasts are not handled.
    const Case cases[] = {
        {"key down", Key('a', true), true, {"OnKey 97"}},
        {"key up", Key('a', false), false, {}},
        {"F1 down", Key(engine::kKeyF1, true), true, {"OnKey 1011"}},
        {"ESC down", Key(engine::kKeyEsc, true), true, {}},
        {"ESC up", Key(engine::kKeyEsc, false), false, {}},
        {"button down", Mouse(engine::kEventMouseDown, 5, 6, 2), true, {"OnMouseDown 5 6 2"}},
        {"button up", Mouse(engine::kEventMouseUp, 7, 8, 3), true, {"OnMouseUp 7 8 3"}},
        {"move", Mouse(engine::kEventMouseMove, 9, 10, 0), true, {"OnMouseMove 9 10"}},
        {"command below the menu's", Command(engine::kEventCommand, 66665), false, {}},
        {"framework command", Command(engine::kEventCommand, 3), false, {}},
        {"hide without a menu", Command(engine::kEventCommand, 66666), true, {}},
        {"menu item 2", Command(engine::kEventCommand, 66668), true, {"OnMenuCommand 2"}},
        {"other broadcast", Command(engine::kEventBroadcast, 42), false, {}},
    };
    for (const auto& c : cases) {
        // Cleared for each case so the check sees only the hooks of that one event.
        app.hooks.clear();
        Event event = c.event;
        EXPECT_EQ(app.HandleEvent(event), c.handled) << c.name;
        EXPECT_EQ(app.hooks, c.hooks) << c.name;
    }
}

TEST_F(AppEvents, EscBroadcastsQuitAndEndsTheRunLoop) {
    Start();
    TestApp& app = Make();
    // ESC is only posted here. Frame delivers it, and the frame still runs UpdateFrame and
    // DrawOverlay after the queue is shut down.
    Post(Key(engine::kKeyEsc, true));
    Frame();
    EXPECT_TRUE(g_environment->Query<engine::EventQueue>()->IsShutdown());
    EXPECT_EQ(app.hooks, (std::vector<std::string>{"UpdateFrame", "DrawOverlay"}));
}

TEST_F(AppEvents, MenuCommandRunsBeforeThePostedHideArrives) {
    Start();
    TestApp& app = Make();
    FontEntry* font = app.LoadFont("MENU", kDejaVu);
    PopupMenu* menu = app.OpenPopupMenu(font);
    for (const char* item : {"One", "Two", "Three"})
        menu->AddItem(item);
    menu->Show();
    app.hooks.clear();
    // Item 2 is 66666 + 2. Its hook is logged with " shown", and the menu is hidden only once the
    // frame has ended.
    Post(Command(engine::kEventCommand, 66666 + 2));
    Frame();
    EXPECT_EQ(app.hooks,
              (std::vector<std::string>{"OnMenuCommand 2 shown", "UpdateFrame", "DrawOverlay"}));
    EXPECT_FALSE(menu->IsVisible());
}

TEST_F(AppEvents, AClickOnAVisibleMenuItemBecomesItsCommandOnly) {
    Start();
    TestApp& app = Make();
    PopupMenu* menu = app.OpenPopupMenu(app.LoadFont("MENU", kDejaVu));
    for (const char* item : {"One", "Two", "Three"})
        menu->AddItem(item);
    menu->MoveTo(100, 100);
    menu->Show();
    const engine::Menu& component = *menu->GetMenu();
    // The menu height less 4, split over its 3 items; the 2-pixel offset below matches this. For a
    // height of 64 each item is 20 pixels, so the third item starts at 100 + 2 + 40 = 142 and the
    // click lands at 143.
    const int itemHeight = (component.GetHeight() - 4) / 3;
    app.hooks.clear();
    Post(Mouse(engine::kEventMouseDown, 110, 100 + 2 + 2 * itemHeight + 1, 1)); // third item
    Post(Mouse(engine::kEventMouseUp, 110, 100 + 2 + 2 * itemHeight + 1, 1));
    Post(Mouse(engine::kEventMouseDown, 50, 50, 1)); // beside the menu
    Frame();
    // The press on the item logs nothing. Its release and the press beside the menu reach the
    // hooks at once, and item 3's command arrives later in the same frame, before the frame's own
    // hooks.
    EXPECT_EQ(app.hooks,
              (std::vector<std::string>{
                  "OnMouseUp 110 " + std::to_string(103 + 2 * itemHeight) + " 1",
                  "OnMouseDown 50 50 1", "OnMenuCommand 3 shown", "UpdateFrame", "DrawOverlay"}));
    EXPECT_FALSE(menu->IsVisible());
    // Hidden, the menu takes no clicks.
    app.hooks.clear();
    // The same point that hit the menu before now reaches OnMouseDown.
    Post(Mouse(engine::kEventMouseDown, 110, 103, 1));
    Frame();
    EXPECT_EQ(app.hooks.front(), "OnMouseDown 110 103 1");
}

// The overlay asks where the mouse is: the position of the last mouse event, also of one that a
// menu took; key events leave it.
TEST_F(AppEvents, TheMousePositionIsThatOfTheLastMouseEvent) {
    Start();
    TestApp& app = Make();
    // Before any mouse event the position is (0, 0).
    EXPECT_EQ(std::pair(app.GetMouseX(), app.GetMouseY()), std::pair(0, 0));
    PopupMenu* menu = app.OpenPopupMenu(app.LoadFont("MENU", kDejaVu));
    menu->AddItem("One");
    menu->MoveTo(100, 100);
    menu->Show();
    struct Case {
        Event event;
        std::pair<int, int> position;
    };
    const Case cases[] = {
        {Mouse(engine::kEventMouseMove, 9, 10, 0), {9, 10}},
        {Key('a', true), {9, 10}},
        {Mouse(engine::kEventMouseDown, 30, 40, 2), {30, 40}},
        {Mouse(engine::kEventMouseUp, 31, 41, 2), {31, 41}},
        {Mouse(engine::kEventMouseDown, 105, 104, 1), {105, 104}}, // taken by the menu
    };
    for (const Case& c : cases) {
        Event event = c.event;
        app.HandleEvent(event);
        // The type is cast to int because a std::uint8_t would print as a character.
        EXPECT_EQ(std::pair(app.GetMouseX(), app.GetMouseY()), c.position) << int{c.event.type};
    }
}

TEST_F(AppEvents, EveryFrameUpdatesThenDrawsTheOverlayWhileItIsOn) {
    Start();
    TestApp& app = Make();
    Frame();
    // The second frame then logs UpdateFrame without DrawOverlay.
    app.SetDrawOverlay(false);
    Frame();
    EXPECT_EQ(app.hooks, (std::vector<std::string>{"UpdateFrame", "DrawOverlay", "UpdateFrame"}));
}

TEST_F(AppEvents, RunDisablesCullingAndStopsWhenResourcesFail) {
    Start();
    RecordingRenderer& renderer = Record();
    TestApp& app = Make();
    // Makes LoadResources fail, so Run stops before any frame. The renderer logs a single culling
    // call, with false.
    app.resourcesLoad = false;
    app.Run();
    EXPECT_EQ(app.hooks, std::vector<std::string>{"LoadResources"});
    EXPECT_EQ(renderer.culling, std::vector<bool>{false});
}

TEST_F(AppEvents, RunLoopRunsFramesUntilEscFromTheInputScript) {
    // Each line gives a frame number, an event kind and its arguments. Code 27 at frame 4 ends the
    // loop after that frame's hooks, so the key at frame 5 never arrives.
    Write("input.txt", "2 key x\n3 move 4 5\n4 key 27\n5 key y\n");
    setenv("TAVRIL_TEST_INPUT", "input.txt", 1);
    Start();
    TestApp& app = Make();
    // Removed after the app is made so the tests that follow do not read the script.
    unsetenv("TAVRIL_TEST_INPUT");
    app.Run();
    EXPECT_EQ(app.hooks, (std::vector<std::string>{"LoadResources", "UpdateFrame", "DrawOverlay",
                                                   "OnKey 120", "UpdateFrame", "DrawOverlay",
                                                   "OnMouseMove 4 5", "UpdateFrame", "DrawOverlay",
                                                   "UpdateFrame", "DrawOverlay"}));
}

TEST_F(AppEvents, RunWarnsOnceOfAUseNetworkNeitherTrueNorFalseAndStaysOffTheNetwork) {
    Write("input.txt", "3 key 27\n");
    setenv("TAVRIL_TEST_INPUT", "input.txt", 1);
    // This value comes before the fixture's appended USE_NETWORK=false and wins over it.
    Start("FPS=1000\nAPPLICATION_TITLE=Test\nUSE_NETWORK=yes\n");
    TestApp& app = Make();
    unsetenv("TAVRIL_TEST_INPUT");
    EXPECT_EQ(CaptureStdout([&] { app.Run(); }),
              "Warning: Config parameter \"USE_NETWORK\" must be true or false; the network stays "
              "off!\n");
    EXPECT_EQ(app.GetTcpServer(), nullptr);
}

TEST_F(AppEvents, OpeningAPopupMenuClosesTheOneBefore) {
    Start();
    TestApp& app = Make();
    FontEntry* font = app.LoadFont("MENU", kDejaVu);
    PopupMenu* first = app.OpenPopupMenu(font);
    first->AddItem("x");
    EXPECT_EQ(app.ComponentCount(), 1);
    // Opening a second menu replaces the first: there is still one component, and the new menu
    // starts with no items.
    PopupMenu* second = app.OpenPopupMenu(font);
    EXPECT_EQ(app.GetPopupMenu(), second);
    EXPECT_EQ(app.ComponentCount(), 1);
    EXPECT_EQ(second->GetMenu()->ItemCount(), 0);
    app.ClosePopupMenu();
    EXPECT_EQ(app.GetPopupMenu(), nullptr);
    EXPECT_EQ(app.ComponentCount(), 0);
    // A second close with no menu open is allowed.
    app.ClosePopupMenu();
}

} // namespace
