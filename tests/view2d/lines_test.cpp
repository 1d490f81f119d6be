// The 2D overlay's lines between the objects of the table: visibility and communication lines by
// their toggles, none between objects that do not see each other, C clearing every line, and the
// lines from a hovered relation table to the objects of its entries.
#include "overlay/agents_window.h"
#include "overlay/relation_info_window.h"
#include "protocol/object_table.h"
#include "protocol/palette.h"
#include "tests/view2d/app2d_fixture.h"
#include "tests/view2d/map_frames.h"
#include "view2d/map_object.h"

#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

class LinesTest : public App2DFixture {
protected:
    void SetUp() override {
        App2DFixture::SetUp();
        OpenRecording("CONNECTION_TIMEOUT=10", 800, 600);
    }
    void Send(const std::vector<WireFrame>& frames) {
        for (const WireFrame& frame : frames)
            app_->GetObjectTable().Enqueue(frame.data(), frame.size());
        Frame();
    }
    const MapObject& Object(int id) { return AsMapObject(*app_->GetObjectTable().GetObject(id)); }
    // The recorded line from object a to object b in the colour.
    std::string Line(int a, int b, int colour) {
        const glm::vec2 p = Object(a).GetScreenPosition(), q = Object(b).GetScreenPosition();
        std::ostringstream line;
        line << "line " << p.x << " " << p.y << " " << q.x << " " << q.y << " " << colour;
        return line.str();
    }
    // How many recorded lines end in the colour.
    static int InColour(const std::vector<std::string>& calls, int colour) {
        int count = 0;
        for (const std::string& call : calls)
            count += call.starts_with("line ") && call.ends_with(" " + std::to_string(colour));
        return count;
    }
    // Four objects on a grid: 0 sees 1 and 3, 1 sees 2; 0 - 1 talk plainly, 1 - 2 in colour
    // code 5, and 0 - 2 talk without seeing each other.
    void FourObjects() {
        Send({Create(0, "a"), Create(1, "b"), Create(2, "c"), Create(3, "d"),
              SetPos(0, 8000, 60000), SetPos(1, 8000, 40000), SetPos(2, 20000, 40000),
              SetPos(3, 20000, 60000), Visibility({0, 1, 1, 2, 0, 3})});
        Send({Connection(2, 0, 1), Connection(5, 1, 2), Connection(2, 0, 2)});
        green_ = GetPaletteColor(PaletteColor::Green);
        coloured_ =
            app_->GetObjectTable().GetConnectionColours()[app_->GetObjectTable().PairIndex(2, 1)];
        sand_ = app_->FindRGB(150, 137, 98);
    }

    int green_ = 0;
    int coloured_ = 0;
    int sand_ = 0;
};

TEST_F(LinesTest, EachPassDrawsItsPairs) {
    FourObjects();
    ASSERT_NE(coloured_, green_);
    struct Case {
        const char* keys; // from communication on, accessibility off
        int plain;        // thin green lines
        int thick;        // lines of the thick coloured line
        int sand;         // visibility lines
    };
    const Case cases[] = {
        {"", 1, 3, 0},
        {"a", 1, 3, 1},
        {"c", 0, 0, 3},
        {"a", 0, 0, 0},
    };
    for (const Case& c : cases) {
        for (const char* key = c.keys; *key; ++key)
            Key(*key);
        const std::vector<std::string> calls = DrawFrame();
        EXPECT_EQ(InColour(calls, green_), c.plain) << c.keys;
        EXPECT_EQ(InColour(calls, coloured_), c.thick) << c.keys;
        EXPECT_EQ(InColour(calls, sand_), c.sand) << c.keys;
        if (c.plain > 0) {
            EXPECT_EQ(Count(calls, Line(1, 0, green_)), 1) << c.keys;
        }
        if (c.thick > 0) {
            EXPECT_EQ(Count(calls, Line(2, 1, coloured_)), 1) << c.keys;
        }
    }
}

TEST_F(LinesTest, CommunicationKeyClearsEveryLineEitherWay) {
    FourObjects();
    Key('c');
    Key('C');
    EXPECT_TRUE(app_->GetToggles().communication);
    const std::vector<std::string> calls = DrawFrame();
    EXPECT_EQ(InColour(calls, green_), 0);
    EXPECT_EQ(InColour(calls, coloured_), 0);
    // A new connection draws again.
    Send({Connection(2, 1, 0)});
    EXPECT_EQ(InColour(DrawFrame(), green_), 1);
}

TEST_F(LinesTest, ConnectionLinesFadeOnlyWhileCommunicationIsOn) {
    Close();
    OpenRecording("CONNECTION_TIMEOUT=0.12\nFPS=25", 800, 600);
    FourObjects();
    // 3 frames of life: the frame of the message and one more are shown.
    EXPECT_EQ(InColour(DrawFrame(), green_), 1);
    EXPECT_EQ(InColour(DrawFrame(), green_), 0);
    // With communication off the timers stand still.
    Key('c');
    Send({Connection(2, 1, 0)});
    const ObjectTable& table = app_->GetObjectTable();
    const int left = table.GetConnectionTimers()[table.PairIndex(1, 0)];
    EXPECT_GT(left, 0);
    DrawFrame();
    DrawFrame();
    EXPECT_EQ(table.GetConnectionTimers()[table.PairIndex(1, 0)], left);
}

TEST_F(LinesTest, AHoveredRelationTableLinksItsObjectToItsEntries) {
    Send({Create(0, "broker car"), Create(1, "b"), Create(2, "c"), SetPos(0, 8000, 60000),
          SetPos(1, 8000, 40000), SetPos(2, 20000, 40000), SetInfo(0, "Broker"),
          AgentInfo("broker", 1, 0)});
    AgentsWindow* agents = Object(0).GetAgentsWindow();
    ASSERT_NE(agents, nullptr);
    agents->SelectAgent(0, true);
    Send({RelationInfo(0, "broker", "partners", {{"b", 1, 127}, {"c", 2, 0}, {"gone", 7, 64}})});
    Key('d');
    DrawFrame();
    auto* relations = dynamic_cast<RelationInfoWindow*>(agents->GetChild());
    ASSERT_NE(relations, nullptr);
    // A point on the entry of object 1, and one on the column's heading.
    std::optional<std::pair<int, int>> onEntry, onHeading;
    for (int y = relations->GetY(); y <= relations->GetY() + relations->CurrentHeight(); ++y) {
        const int x = relations->GetX() + 4;
        const RelationInfoWindow::Hit hit = relations->EntryAt(x, y);
        if (hit.column == 0 && hit.entry == nullptr && !onHeading)
            onHeading = std::pair(x, y);
        if (hit.entry != nullptr && hit.entry->GetObjectId() == 1 && !onEntry)
            onEntry = std::pair(x, y);
    }
    ASSERT_TRUE(onEntry && onHeading);
    const std::vector<RelationEntry>& entries = *relations->GetEntries(0);

    MoveMouse(onEntry->first, onEntry->second);
    ASSERT_EQ(app_->GetHover().GetHoveredWindow(), relations);
    std::vector<std::string> calls = DrawFrame();
    EXPECT_EQ(Count(calls, Line(0, 1, entries[0].GetColour())), 1);
    EXPECT_EQ(Count(calls, Line(0, 2, entries[1].GetColour())), 0);

    MoveMouse(onHeading->first, onHeading->second);
    calls = DrawFrame();
    EXPECT_EQ(Count(calls, Line(0, 1, entries[0].GetColour())), 1);
    EXPECT_EQ(Count(calls, Line(0, 2, entries[1].GetColour())), 1);
    // Drawn over the windows: after the agents window's frame.
    const auto relationLine =
        std::find(calls.begin(), calls.end(), Line(0, 2, entries[1].GetColour()));
    const auto frameLine = std::find_if(calls.begin(), calls.end(), [&](const std::string& c) {
        return c.starts_with("box " + std::to_string(agents->GetX()) + " ");
    });
    EXPECT_LT(frameLine - calls.begin(), relationLine - calls.begin());
}

} // namespace
