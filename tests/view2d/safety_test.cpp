// What must hold under the sanitizers: a click handled in the frame in which a replay start has
// deleted the window under the mouse, and the application deleted while its peer keeps sending.
#include "overlay/agents_window.h"
#include "protocol/object_table.h"
#include "protocol/tcp_server.h"
#include "tests/protocol/loopback.h"
#include "tests/view2d/app2d_fixture.h"
#include "tests/view2d/map_frames.h"
#include "view2d/map_object.h"

#include <atomic>
#include <future>
#include <thread>

namespace {

using SafetyTest = App2DFixture;

// Builds a press of button 1 at (x, y) for Post to queue.
engine::Event MouseDown(int x, int y) {
    engine::Event event;
    event.type = engine::kEventMouseDown;
    event.x = x;
    event.y = y;
    event.button = 1;
    return event;
}

engine::Event KeyDown(int key) {
    engine::Event event;
    event.type = engine::kEventKeyboard;
    // Sets both key fields, so whichever one the handler reads sees the same key.
    event.keyCode = event.keyCooked = key;
    event.keyDown = true;
    return event;
}

TEST_F(SafetyTest, AClickAfterAReplayStartInTheSameFrameMeetsNoDeletedWindow) {
    OpenRecording();
    ObjectTable& table = app_->GetObjectTable();
    // Creates, places and describes object 1 and gives it an agent, so that an agents window
    // exists after 'd' and one frame.
    for (const WireFrame& frame : {Create(1, "car"), SetPos(1, 16000, 32000), SetInfo(1, "Cargo"),
                                   AgentInfo("driver", 1, 1)})
        table.Enqueue(frame.data(), frame.size());
    Key('d');
    Frame();
    AgentsWindow* window = AsMapObject(*table.GetObject(1)).GetAgentsWindow();
    ASSERT_NE(window, nullptr);
    // Aims 2 pixels inside the window's top-left corner, so hovering lands on the window itself.
    const int x = window->GetX() + 2, y = window->GetY() + 2;
    MoveMouse(x, y);
    ASSERT_EQ(app_->GetHover().GetHoveredWindow(), window);
    // The replay start resets the world (the window goes) before the click is handled.
    Post(KeyDown('0'));
    Post(MouseDown(x, y));
    Frame();
    EXPECT_EQ(app_->GetObjects().Count(), 0);
    // Dragging shows that the click was resolved against the emptied world, not against the
    // deleted window.
    EXPECT_TRUE(app_->IsDragging()) << "with no window under it, the click drags";
}

TEST_F(SafetyTest, TheApplicationGoesWhileItsPeerKeepsSending) {
    // The limit of 64 objects matches the sender's ids, which run from 0 to 63 (i % 64).
    Open("MAX_OBJECT_COUNT=64\nFPS=1000");
    const int tcpPort = FreePorts(3);
    app_->StartNetwork(app_->GetObjectTable(), tcpPort + 2, tcpPort);
    ASSERT_NE(app_->GetTcpServer(), nullptr);
    SocketHandle peer = Connect(tcpPort);
    std::atomic<bool> sending = true;
    std::atomic<int> sent = 0;
    std::thread sender([&] {
        // Each round sends six frames for id i % 64 and kills a different object, (i + 7) % 64.
        // The thread ends on its own once a send fails.
        for (int i = 0; sending; ++i) {
            const int id = i % 64;
            for (const WireFrame& frame :
                 {Create(id, "car " + std::to_string(id)), SetPos(id, i % 30000, i % 60000),
                  AgentInfo("agent " + std::to_string(i % 100), 1, id), Action("agent 1", id, 1),
                  Kill((i + 7) % 64), SetInfo(id, "<b>x</b>")}) {
                if (!SendBytes(peer, frame))
                    return;
            }
            ++sent;
        }
    });
    // Waits for more than 200 full rounds, so the application is busy with traffic before it is
    // closed.
    ASSERT_TRUE(WaitUntil([&] { return sent > 200; }));
    for (int frame = 0; frame < 20; ++frame)
        Frame();
    // Close runs on another thread with a 10-second limit, so a hang during teardown shows as a
    // failure rather than a stuck test.
    auto deleted = std::async(std::launch::async, [this] { Close(); });
    const bool ended = deleted.wait_for(10s) == std::future_status::ready;
    // Sending is stopped only after Close has returned or timed out, so the peer keeps sending
    // throughout the teardown.
    sending = false;
    sender.join();
    EXPECT_TRUE(ended);
}

} // namespace
