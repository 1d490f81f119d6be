/*
 * Tests the input script. ParseInputScript turns lines of frame number, kind and values into timed
 * events sorted by frame, skipping comments, blank lines and any line it cannot read.
 * AddInputScript feeds these events into an EventQueue, key events going through the
 * KeyboardDriver so that key state follows. Each Process counts as one frame, and a wait line
 * holds back all later events until its file exists.
 */
#include "engine/event_queue.h"
#include "engine/input_script.h"
#include "engine/keyboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

TEST(InputScript, ReadsEveryKindOfLineInFrameOrder) {
    std::istringstream script("# a comment\n"
                              "3 down 10 20 2\n"
                              "1 key a\n"
                              "\n"
                              "2 move 5 6   # trailing comment\n"
                              "3 up 10 20 2\n"
                              "4 keydown 1001\n"
                              "5 keyup 1001\n");
    // Sorted by frame, with ties kept in file order: the "3 down" line, first in the file, lands
    // after "2 move" and before "3 up".
    const auto events = engine::ParseInputScript(script, "test");
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].frame, 1);
    EXPECT_EQ(events[0].event.keyCooked, 'a');
    EXPECT_TRUE(events[0].event.keyDown);
    EXPECT_FALSE(events[1].event.keyDown);
    EXPECT_EQ(events[2].event.type, engine::kEventMouseMove);
    EXPECT_EQ(events[2].event.x, 5);
    EXPECT_EQ(events[3].event.type, engine::kEventMouseDown);
    EXPECT_EQ(events[3].event.button, 2);
    EXPECT_EQ(events[4].event.type, engine::kEventMouseUp);
    // keydown takes a raw key number; 1001 arrives as kKeyUp.
    EXPECT_EQ(events[5].event.keyCooked, engine::kKeyUp);
    EXPECT_FALSE(events[6].event.keyDown);
}

TEST(InputScript, SkipsLinesThatCannotBeRead) {
    // Each line is unreadable for one reason: a non-numeric or zero frame, an unknown kind, a
    // value missing, extra or too long, button 4, a negative key, or a wait with no file or with
    // two.
    for (const char* bad : {"x key a", "0 key a", "1 jump", "1 key", "1 key ab", "1 move 3",
                            "1 down 1 2 4", "1 key a extra", "1 key -5", "1 wait", "1 wait a b"}) {
        std::istringstream script(bad);
        EXPECT_TRUE(engine::ParseInputScript(script, "test").empty()) << bad;
    }
}

TEST(InputScript, DeliversEventsInTheirFramesThroughTheKeyboard) {
    auto queue = std::make_shared<engine::EventQueue>();
    auto keyboard = std::make_shared<engine::KeyboardDriver>(queue);
    std::istringstream script("2 keydown 1001\n2 move 7 8\n");
    engine::AddInputScript(*queue, keyboard, engine::ParseInputScript(script, "test"));
    struct Count : engine::EventHandler {
        int input = 0;
        bool HandleEvent(engine::Event& e) override {
            input += e.type != engine::kEventBroadcast;
            return false;
        }
    } count;
    queue->RegisterListener(&count);
    // Frame 1 delivers nothing, since both events belong to frame 2.
    queue->Process();
    EXPECT_EQ(count.input, 0);
    EXPECT_FALSE(keyboard->GetKeyState(engine::kKeyUp));
    queue->Process();
    // The keydown went through the keyboard driver, so kKeyUp's state is set, and both events
    // count as input.
    EXPECT_EQ(count.input, 2);
    EXPECT_TRUE(keyboard->GetKeyState(engine::kKeyUp));
}

// The events after a wait come once its file exists, those whose frame has passed at once and
// the later ones in their own frames; the file is looked for again in every frame.
TEST(InputScript, EventsAfterAWaitComeOnceItsFileExists) {
    const std::filesystem::path flag = std::filesystem::temp_directory_path() /
                                       ("tavril-wait-" + std::to_string(::getpid()) + ".flag");
    std::filesystem::remove(flag);
    auto queue = std::make_shared<engine::EventQueue>();
    auto keyboard = std::make_shared<engine::KeyboardDriver>(queue);
    // Frames, not line order, decide timing: the frame-1 move comes first. The wait in frame 2
    // holds back the frame-2, frame-3 and frame-7 moves until the flag file exists.
    std::istringstream script("3 move 7 8\n1 move 1 1\n2 wait " + flag.string() +
                              "\n2 move 2 2\n7 move 9 9\n");
    engine::AddInputScript(*queue, keyboard, engine::ParseInputScript(script, "test"));
    struct Moves : engine::EventHandler {
        std::vector<int> xs;
        bool HandleEvent(engine::Event& e) override {
            if (e.type == engine::kEventMouseMove)
                xs.push_back(e.x);
            return false;
        }
    } moves;
    queue->RegisterListener(&moves);
    for (int frame = 1; frame <= 4; ++frame)
        queue->Process();
    // Frames 1 to 4 ran without the flag, so only x 1 came.
    EXPECT_EQ(moves.xs, std::vector<int>{1});
    std::ofstream(flag).put('x');
    queue->Process(); // frame 5
    // Frame 5 finds the flag. The frame-2 move (x 2) and the frame-3 move (x 7) are both past due
    // and come at once, in frame order.
    EXPECT_EQ(moves.xs, (std::vector<int>{1, 2, 7}));
    queue->Process(); // frame 6
    EXPECT_EQ(moves.xs, (std::vector<int>{1, 2, 7}));
    queue->Process(); // frame 7
    // The frame-7 move keeps its own frame.
    EXPECT_EQ(moves.xs, (std::vector<int>{1, 2, 7, 9}));
    // moves is destroyed before the queue that holds a pointer to it, so it is unregistered first.
    queue->RemoveListener(&moves);
    std::filesystem::remove(flag);
}

} // namespace
