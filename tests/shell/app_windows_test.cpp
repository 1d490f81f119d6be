// The application as the windows' host: its four window lists, the minimum sizes it reads once,
// the range of the window sizes it and its windows read, its clearing of the batch windows, free
// places through its camera, and its tear-down with windows of every kind still open.
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/horizontal_chart_window.h"
#include "overlay/request_list_window.h"
#include "overlay/vertical_chart_window.h"
#include "protocol/palette.h"
#include "tests/shell/scene_fixture.h"
#include "tests/shell/windowed_objects.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <functional>

namespace {

class AppWindowsTest : public SceneFixture {
protected:
    void OpenApp(const std::string& keys = WindowKeys()) {
        WriteArrow(9, 6, 255, 0, 255);
        ASSERT_TRUE(Open({}, SceneConfig(keys)));
        CreatePalette([](int r, int g, int b) { return g_app->FindRGB(r, g, b); });
        font_ = app_->LoadFont("FONT", kDejaVu);
    }
    BatchInfoWindow* FreeBatch(const glm::vec3& point) {
        auto* window = new BatchInfoWindow("", nullptr, font_, 1, 2, 3);
        window->SetWorldPosition(point);
        app_->GetBatchWindows().AddWindow(window);
        return window;
    }
    ListedOwner& Listed(const std::string& name, int id, int kind) {
        auto* object = new ListedOwner(name, id, kind);
        app_->GetObjects().Add(object);
        return *object;
    }

    FontEntry* font_ = nullptr;
};

TEST_F(AppWindowsTest, TheFourListsAreTheApplicationsOwn) {
    OpenApp();
    EXPECT_EQ(g_overlay, app_);
    EXPECT_EQ(&app_->WindowList(WindowListKind::VehicleAgents), &app_->GetVehicleAgentsWindows());
    EXPECT_EQ(&app_->WindowList(WindowListKind::TownAgents), &app_->GetTownAgentsWindows());
    EXPECT_EQ(&app_->WindowList(WindowListKind::Charts), &app_->GetChartWindows());
    EXPECT_EQ(&app_->WindowList(WindowListKind::Batches), &app_->GetBatchWindows());
    // Without a network a selection is lost without a word.
    app_->SendToPeer({38, 0, 0, 0, 0});
}

TEST_F(AppWindowsTest, EachPairOfMinimumSizesIsReadOnceByEachApplication) {
    OpenApp("WINDOW_MIN_WIDTH=10\nWINDOW_MIN_HEIGHT=5\n" + WindowKeys());
    auto text = std::make_unique<TextWindow>("", font_, 1, 2, 3);
    EXPECT_EQ(std::pair(text->CurrentWidth(), text->CurrentHeight()), std::pair(14, 9));

    // Other values from now on reach only the pairs not read yet.
    const std::string path = "other.cfg";
    Write(path, "WINDOW_MIN_WIDTH=30\nWINDOW_MIN_HEIGHT=20\n" + WindowKeys());
    delete g_config;
    g_config = new AppConfig(path);
    const WindowSize textSize = app_->MinimumSize(MinimumSizeKind::Text);
    EXPECT_EQ(std::pair(textSize.width, textSize.height), std::pair(10, 5));
    const auto batch = std::make_unique<BatchInfoWindow>("", nullptr, font_, 1, 2, 3);
    EXPECT_EQ(std::pair(batch->CurrentWidth(), batch->CurrentHeight()), std::pair(34, 24));
    text.reset();

    // A new application reads them anew.
    ExitCleanup();
    OpenApp("WINDOW_MIN_WIDTH=7\nWINDOW_MIN_HEIGHT=1\n" + WindowKeys());
    const WindowSize fresh = app_->MinimumSize(MinimumSizeKind::Text);
    EXPECT_EQ(std::pair(fresh.width, fresh.height), std::pair(7, 1));
}

TEST_F(AppWindowsTest, ClearingTheBatchWindowsDestroysOwnedAndFreeOnes) {
    OpenApp();
    ListedOwner& car = Listed("car", 1, DisplayedObject::kVehicle);
    car.owner.CreateBatchWindow(font_, 1, 2, 3);
    FreeBatch({0, 0, 0});
    FreeBatch({1, 0, 0});
    ASSERT_EQ(app_->GetBatchWindows().Count(), 3);
    app_->ClearBatchWindows();
    EXPECT_EQ(app_->GetBatchWindows().Count(), 0);
    EXPECT_EQ(car.owner.GetBatchWindow(), nullptr);
}

TEST_F(AppWindowsTest, AFreeBatchWindowStandsWhereTheCameraProjectsItsPoint) {
    OpenApp();
    FollowCamera* camera = app_->GetFollowCamera();
    camera->SetCameraPosition({10, 50, 20});
    camera->LookAlong({0, 0, 1}, {0, 1, 0});
    const glm::vec3 point(14.5f, 47.0f, 60.0f);
    BatchInfoWindow* window = FreeBatch(point);
    window->AddText("Batch", true);

    float screen[2];
    ASSERT_TRUE(app_->ProjectToScreen(point, screen));
    window->UpdatePosition();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->GetX(), static_cast<int>(screen[0] - window->CurrentWidth() / 2));
    EXPECT_EQ(window->GetY(), static_cast<int>(screen[1] - window->CurrentHeight() - 6));
    EXPECT_FLOAT_EQ(window->CameraDistance(), glm::distance(point, glm::vec3(10, 50, 20)));

    // Behind the camera it hides where it stood.
    const int x = window->GetX();
    window->SetWorldPosition({14.5f, 47.0f, -60.0f});
    window->UpdatePosition();
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetX(), x);
}

TEST_F(AppWindowsTest, TearingDownDeselectsAndFreesEveryWindow) {
    OpenApp();
    ListedOwner& car = Listed("car", 1, DisplayedObject::kVehicle);
    AgentsWindow* agents = car.owner.CreateAgentsWindow(font_, 1, 2, 3);
    car.owner.AddAgent("HumRed", 1);
    agents->SelectAgent(0, true);
    auto* requests = new RequestListWindow("", font_, 1, 2, 3);
    requests->AddLine("r0");
    agents->SetChild(requests);
    requests->Select(0, true);
    ListedOwner& town = Listed("town", 2, DisplayedObject::kTown);
    town.owner.CreateAgentsWindow(font_, 1, 2, 3);
    town.owner.CreateBatchWindow(font_, 1, 2, 3);
    car.owner.CreateBatchWindow(font_, 1, 2, 3);
    FreeBatch({0, 0, 5});
    FreeBatch({0, 0, 6});
    // Releasing the car deletes its request list, whose deselection clears the batch windows
    // while the application is being torn down; the free ones that are left go after the
    // objects. The sanitizer build finds any use after free and any leak.
    AppBase::Delete(g_app);
    g_app = nullptr;
    EXPECT_EQ(g_overlay, nullptr);
}

TEST_F(AppWindowsTest, TearingDownFreesTheBatchWindowsThatNoObjectOwned) {
    OpenApp();
    ListedOwner& town = Listed("town", 2, DisplayedObject::kTown);
    town.owner.CreateBatchWindow(font_, 1, 2, 3);
    FreeBatch({0, 0, 5});
    FreeBatch({0, 0, 6});
    // The sanitizer build finds the free windows if they were left.
    AppBase::Delete(g_app);
    g_app = nullptr;
}

// Each size key, read where and when the windows read it, and the value the reader took.
struct SizeKey {
    const char* key;
    std::function<int(const FontEntry*)> read;
};

const SizeKey kSizeKeys[] = {
    // The other keys as WindowKeys gives them: border 2, no minimum size.
    {"WINDOW_BORDER_SIZE",
     [](const FontEntry* font) { return TextWindow("", font, 1, 2, 3).CurrentWidth() / 2; }},
    {"WINDOW_MIN_WIDTH",
     [](const FontEntry* font) { return TextWindow("", font, 1, 2, 3).CurrentWidth() - 4; }},
    {"WINDOW_MIN_HEIGHT",
     [](const FontEntry* font) { return TextWindow("", font, 1, 2, 3).CurrentHeight() - 4; }},
    {"WINDOWAGENTS_ICON_SIZE",
     [](const FontEntry* font) {
         return AgentsWindow("", nullptr, font, 1, 2, 3).GetIconRowHeight() - 4;
     }},
    {"WINDOWCHART1_BAR_WIDTH",
     [](const FontEntry* font) {
         return VerticalChartWindow("", nullptr, font, 1, 2, 3).GetThickness();
     }},
    {"WINDOWCHART1_BAR_HEIGHT",
     [](const FontEntry* font) {
         return VerticalChartWindow("", nullptr, font, 1, 2, 3).GetFullLength();
     }},
    {"WINDOWCHART2_BAR_WIDTH",
     [](const FontEntry* font) {
         return HorizontalChartWindow("", nullptr, font, 1, 2, 3).GetThickness();
     }},
    {"WINDOWCHART2_BAR_LENGTH",
     [](const FontEntry* font) {
         return HorizontalChartWindow("", nullptr, font, 1, 2, 3).GetFullLength();
     }},
};

TEST_F(AppWindowsTest, WindowSizesOutsideZeroTo4096EndTheProgramWithTheKeysLine) {
    for (const SizeKey& size : kSizeKeys) {
        for (const int value : {-1, 0, 4096, 4097}) {
            SCOPED_TRACE(std::string(size.key) + "=" + std::to_string(value));
            OpenApp(size.key + ("=" + std::to_string(value)) + "\n" + WindowKeys());
            if (value < 0 || value > 4096) {
                EXPECT_FATAL_EXIT_PRINTING(size.read(font_), "Error: Config parameter \"" +
                                                                 std::string(size.key) +
                                                                 "\" out of range!");
            } else {
                EXPECT_EQ(size.read(font_), value);
            }
            ExitCleanup();
        }
    }
}

TEST_F(AppWindowsTest, WindowSizesThatAreNoWholeNumbersEndTheProgramWithTheKeysLine) {
    for (const SizeKey& size : kSizeKeys) {
        for (const char* value : {"8px", "2.5", "eight", ""}) {
            SCOPED_TRACE(std::string(size.key) + "=" + value);
            OpenApp(size.key + ("=" + std::string(value)) + "\n" + WindowKeys());
            EXPECT_FATAL_EXIT_PRINTING(size.read(font_), "Error: Config parameter \"" +
                                                            std::string(size.key) +
                                                            "\" must be a whole number!");
            ExitCleanup();
        }
    }
}

class AppWithoutMapTest : public AppFixture {};

TEST_F(AppWithoutMapTest, FreePlacesHaveNoScreenPointAndNoDistanceBeforeAMap) {
    Start();
    TestApp& app = Make();
    EXPECT_EQ(app.PointOnScreen({0, 0, 10}), std::nullopt);
    EXPECT_TRUE(std::isinf(app.DistanceFromCamera({0, 0, 10})));
}

} // namespace
