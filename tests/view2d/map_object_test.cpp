// Map objects: their sprites by size class centred on the screen position, range circles scaled
// by the zoom, showing and hiding with their windows, anchors, and their release.
#include "base/sprite_entry.h"
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/horizontal_chart_window.h"
#include "overlay/window_ref.h"
#include "protocol/action_marker.h"
#include "protocol/hosted_agent.h"
#include "protocol/palette.h"
#include "tests/view2d/app2d_fixture.h"
#include "view2d/map_object.h"

#include <string>
#include <vector>

namespace {

// Checks how a map object draws, shows and hides, anchors its windows and removes itself, by
// reading the text calls that the fixture records. SetUp opens the recording and picks the white
// palette colour and the regular window font, which the window-creating tests pass along. Drawn
// gives back only the calls of one drawing step, so each expectation compares exactly what a
// single Draw, DrawRadius or DrawLeaderLine produced.
class MapObjectTest : public App2DFixture {
protected:
    void SetUp() override {
        App2DFixture::SetUp();
        OpenRecording();
        white_ = GetPaletteColor(PaletteColor::White);
        font_ = app_->FindFont("FONT_WINDOW_REGULAR", true);
    }
    // The calls that drawing the object makes.
    std::vector<std::string> Drawn(const std::function<void()>& draw) {
        // Without this clear, calls from SetUp or an earlier step would come before the step's own
        // and break the exact comparisons.
        Calls().clear();
        draw();
        return Calls();
    }

    int white_ = 0;
    const FontEntry* font_ = nullptr;
};

TEST_F(MapObjectTest, EachSizeClassDrawsItsSpriteCentredAndHiddenObjectsNothing) {
    SpriteEntry* small = MakeSprite("small", 3, 3);
    SpriteEntry* medium = MakeSprite("medium", 5, 7);
    SpriteEntry* large = MakeSprite("large", 9, 10);
    auto* object = new MapObject("car", 1, DisplayedObject::kVehicle, small, medium, large);
    object->SetScreenPosition({100, 200});
    EXPECT_TRUE(Drawn([&] { object->Draw(1); }).empty()) << "hidden at construction";
    object->Show();
    struct Case {
        int sizeClass;
        std::string call;
    };
    // Each corner is the position minus the sprite's half size in whole pixels. Small 3x3 gives
    // (99, 199), medium 5x7 gives (98, 197) and large 9x10 gives (96, 195). Classes 0, 2 and 4
    // fall back to the medium sprite.
    const Case cases[] = {
        {0, Pixmap(*medium, 98, 197)}, {1, Pixmap(*small, 99, 199)},  {2, Pixmap(*medium, 98, 197)},
        {3, Pixmap(*large, 96, 195)},  {4, Pixmap(*medium, 98, 197)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Drawn([&] { object->Draw(c.sizeClass); }), std::vector<std::string>{c.call})
            << c.sizeClass;
    object->Hide();
    EXPECT_TRUE(Drawn([&] { object->Draw(2); }).empty());
}

TEST_F(MapObjectTest, TheCornerIsTruncatedTowardZero) {
    SpriteEntry* sprite = MakeSprite("seven", 7, 5);
    auto* object = new MapObject("car", 1, DisplayedObject::kVehicle, sprite, sprite, sprite);
    object->Show();
    object->SetScreenPosition({100.6f, 50.2f});
    // Half sizes are whole before subtracting: 7x5 halves to 3 and 2, so 97.6 becomes 97 and 48.2
    // becomes 48. On the negative side, -103.6 and -52.2 become -103 and -52, where rounding down
    // would give -104 and -53.
    EXPECT_EQ(Drawn([&] { object->Draw(1); }), std::vector<std::string>{Pixmap(*sprite, 97, 48)});
    object->SetScreenPosition({-100.6f, -50.2f});
    EXPECT_EQ(Drawn([&] { object->Draw(1); }),
              std::vector<std::string>{Pixmap(*sprite, -103, -52)});
}

TEST_F(MapObjectTest, TheRangeCircleGrowsWithTheZoom) {
    MapObject* town = MakeTown("town", 1, {0.5f, 0, 0.25f});
    town->SetScreenPosition({200, 150});
    const int colour = app_->FindRGB(120, 140, 192);
    EXPECT_TRUE(Drawn([&] { town->DrawRadius(3, colour); }).empty()) << "radius 0";
    town->SetRadius(40);
    const std::vector<std::string> calls = Drawn([&] { town->DrawRadius(3, colour); });
    // The circle is 32 chords, and its radius is 40 times the zoom 3, or 120 pixels. The first
    // chord starts at the right end (200+120, 150), and chord 16, halfway round, starts at the
    // left end (200-120, 150).
    ASSERT_EQ(calls.size(), 32u);
    EXPECT_TRUE(calls[0].starts_with("line 320 150 ")) << calls[0];
    EXPECT_TRUE(calls[0].ends_with(" " + std::to_string(colour)));
    EXPECT_TRUE(calls[16].starts_with("line 80 150 ")) << calls[16];
    town->SetRadius(-1);
    EXPECT_TRUE(Drawn([&] { town->DrawRadius(3, colour); }).empty());
    town->SetRadius(40);
    town->Hide();
    EXPECT_TRUE(Drawn([&] { town->DrawRadius(3, colour); }).empty());
}

TEST_F(MapObjectTest, ShowingAndHidingTakeTheAgentsAndBatchWindowsAlongOnlyOnAChange) {
    MapObject* car = MakeCar("car", 1, {0.5f, 0, 0.25f});
    AgentsWindow* agents = car->CreateAgentsWindow(font_, white_, 0, white_);
    BatchInfoWindow* batch = car->CreateBatchWindow(font_, white_, 0, white_);
    HorizontalChartWindow* chart = car->AddChart("chart", font_, white_, 0, white_);
    car->Hide();
    EXPECT_FALSE(agents->IsVisible());
    EXPECT_FALSE(batch->IsVisible());
    EXPECT_TRUE(chart->IsVisible()) << "charts are left to the overlay";
    // Hiding a hidden object changes nothing.
    agents->Show();
    car->Hide();
    EXPECT_TRUE(agents->IsVisible());
    // This Show is a real change, so the batch window hidden by the first Hide comes back.
    car->Show();
    EXPECT_TRUE(batch->IsVisible());
    // Showing a shown object changes nothing.
    batch->Hide();
    car->Show();
    EXPECT_FALSE(batch->IsVisible());
}

TEST_F(MapObjectTest, AnchorsAreOffsetsFromTheScreenPosition) {
    MapObject* car = MakeCar("car", 1, {0.5f, 0, 0.25f});
    car->SetScreenPosition({200, 300});
    // The window anchor stands 15 pixels above the screen position (300 to 285). The batch anchor
    // starts on the position itself.
    EXPECT_EQ(car->GetAnchorPosition(), glm::vec2(200, 285));
    EXPECT_EQ(car->WindowAnchorOnScreen(), glm::vec2(200, 285));
    EXPECT_EQ(car->GetBatchAnchorPosition(), glm::vec2(200, 300));
    // The batch anchor is an offset added to the screen position: (200-2.5, 300+4) = (197.5, 304).
    car->SetBatchAnchor({-2.5f, 4});
    EXPECT_EQ(car->BatchAnchorOnScreen(), glm::vec2(197.5f, 304));
    EXPECT_EQ(Drawn([&] { car->DrawLeaderLine(7); }),
              std::vector<std::string>{"line 200 285 200 300 7"});
}

TEST_F(MapObjectTest, ReleaseLeavesNothingOfTheObjectInTheApplication) {
    MapObject* town = MakeTown("town", 1, {0.5f, 0, 0.25f});
    MapObject* car = MakeCar("car", 2, {0.4f, 0, 0.25f});
    car->CreateAgentsWindow(font_, white_, 0, white_);
    car->CreateBatchWindow(font_, white_, 0, white_);
    car->AddChart("speed", font_, white_, 0, white_);
    car->AddChart("load", font_, white_, 0, white_);
    HostedAgent* driver = nullptr;
    for (const char* name : {"driver", "trader", "guard"}) {
        auto* agent = new HostedAgent(name, 1, car);
        car->AddAgent(agent);
        if (!driver)
            driver = agent;
    }
    town->AddAgent(new HostedAgent("mayor", 1, town));
    SpriteEntry* icon = MakeSprite("icon", 4, 4);
    new ActionMarker(icon, icon, car, driver);
    // A marker of no agent keeps only its host.
    new ActionMarker(icon, icon, car, nullptr);
    new ActionMarker(icon, icon, town, nullptr);

    // Release must clear the car's windows from every window list, along with its three agents and
    // both its markers, including the one without an agent. The town, its mayor and its marker
    // stay.
    car->Release();
    EXPECT_EQ(ObjectNames(), std::vector<std::string>{"town"});
    EXPECT_EQ(app_->GetVehicleAgentsWindows().Count(), 0);
    EXPECT_EQ(app_->GetBatchWindows().Count(), 0);
    EXPECT_EQ(app_->GetChartWindows().Count(), 0);
    ASSERT_EQ(app_->GetHostedAgents().Count(), 1);
    EXPECT_EQ(app_->GetHostedAgents().Head()->GetName(), "mayor");
    ASSERT_EQ(app_->GetActionMarkers().Count(), 1);
    EXPECT_EQ(app_->GetActionMarkers().Head()->GetHost(), town);
    // The next frames tick and draw the markers that are left.
    DrawFrame();
    DrawFrame();
}

TEST_F(MapObjectTest, ReleaseTakesOutThatVeryObjectOfItsName) {
    MapObject* first = MakeCar("twin", 1, {0.5f, 0, 0.25f});
    MapObject* second = MakeCar("twin", 2, {0.6f, 0, 0.25f});
    second->CreateAgentsWindow(font_, white_, 0, white_);
    first->CreateAgentsWindow(font_, white_, 0, white_);
    // Both objects share a name, so release must go by the object itself. The second object, whose
    // agents window was created first, goes with that window, while the first object and its
    // window remain.
    second->Release();
    ASSERT_EQ(app_->GetObjects().Count(), 1);
    EXPECT_EQ(app_->GetObjects().Head(), first);
    ASSERT_EQ(app_->GetVehicleAgentsWindows().Count(), 1);
    EXPECT_EQ(app_->GetVehicleAgentsWindows().Head()->GetWindow(), first->GetAgentsWindow());
    DrawFrame();
}

} // namespace
