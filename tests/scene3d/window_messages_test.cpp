// The messages that build and fill an object's windows, through the 3D program's processing on
// the generated data set: info text and frame colour, charts, the relation window and the
// request list under the agents window, and the batch window.
#include "overlay/agents_window.h"
#include "overlay/batch_info_window.h"
#include "overlay/horizontal_chart_window.h"
#include "overlay/relation_info_window.h"
#include "overlay/request_list_window.h"
#include "overlay/text_line.h"
#include "overlay/window_ref.h"
#include "protocol/palette.h"
#include "tests/scene3d/table_fixture.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

// This value is used for both map coordinates of the town in SetUp.
constexpr int kLand = 20000;

// One entry of a relation group. Its level sets the entry's colour, from red at 0 to green at 127
// and above, as traced in the relation test.
struct Item {
    std::string name;
    int objectId;
    std::string text;
    int level;
};

// Builds a RELATION_INFO_UPDATE frame in this order: container object id (16 bits), agent name and
// group count (8 bits). Each group then gives its name and a 16-bit item count, followed by each
// item's name, 16-bit object id, text and 8-bit level. The casts write only the low bits of each
// count and id.
Frame Relations(int container, const std::string& agent,
                const std::vector<std::pair<std::string, std::vector<Item>>>& groups) {
    FrameWriter writer = Writer(MessageType::RELATION_INFO_UPDATE);
    writer.U16(static_cast<std::uint16_t>(container))
        .Text(agent)
        .U8(static_cast<std::uint8_t>(groups.size()));
    for (const auto& [name, items] : groups) {
        writer.Text(name).U16(static_cast<std::uint16_t>(items.size()));
        for (const Item& item : items)
            writer.Text(item.name)
                .U16(static_cast<std::uint16_t>(item.objectId))
                .Text(item.text)
                .U8(static_cast<std::uint8_t>(item.level));
    }
    return writer.Finish();
}

// Builds a SHOW_REQUEST_IDS frame: container id (16 bits), name count (8 bits), then each name. An
// empty list writes a count of 0, which the tests use to remove the list.
Frame Requests(int container, const std::vector<std::string>& names) {
    FrameWriter writer = Writer(MessageType::SHOW_REQUEST_IDS);
    writer.U16(static_cast<std::uint16_t>(container)).U8(static_cast<std::uint8_t>(names.size()));
    for (const std::string& name : names)
        writer.Text(name);
    return writer.Finish();
}

// Sets an object's frame colour code. The tests expect code 1 to show red, 3 blue and 0 green.
Frame InfoFrame(int id, int code) {
    return Writer(MessageType::SETINFO_FRAME)
        .U16(static_cast<std::uint16_t>(id))
        .U8(static_cast<std::uint8_t>(code))
        .Finish();
}

// Bars of kind 1 (label, code, value), then a row of squares of kind 2 and a row of kind 3.
Frame Chart(int id, const std::string& name, const std::vector<std::pair<std::string, int>>& bars,
            bool squares = false) {
    // The row count byte includes the two extra rows when squares is set, so a three-bar chart
    // with squares declares five.
    FrameWriter writer = Writer(MessageType::SETCHART);
    writer.U16(static_cast<std::uint16_t>(id))
        .Text(name)
        .U8(static_cast<std::uint8_t>(bars.size() + (squares ? 2 : 0)));
    for (const auto& [label, code] : bars)
        writer.U8(1).Text(label).U8(static_cast<std::uint8_t>(code)).U8(100);
    if (squares)
        writer.U8(2).Text("cargo").U8(2).Text("rice").U8(5).Text("salt").U8(0).U8(3);
    return writer.Finish();
}

// Each test starts from one town, object 1, that hosts the agents Trader and HumRed and already
// has its agents window open.
class WindowMessagesTest : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        // The info text is what opens the agents window, and an empty text removes it, as the
        // first test shows.
        Enqueue({Create(1, "Jakarta", "CITY", "TEXTURE_CITY_BAZE"), SetPos(1, kLand, kLand),
                 SetInfo(1, "Town"), AgentInfo("Trader", 3, 1), AgentInfo("HumRed", 1, 1)});
        // Step processes all queued messages as one frame.
        Step();
        town_ = Object(1);
        ASSERT_NE(town_, nullptr);
        ASSERT_NE(town_->GetAgentsWindow(), nullptr);
    }
    AgentsWindow& Agents() { return *town_->GetAgentsWindow(); }
    // Whether the window has been deleted (a new one may take its place in memory).
    bool Deleted(const OverlayWindow* window) const {
        return std::find(app_->forgottenWindows.begin(), app_->forgottenWindows.end(), window) !=
               app_->forgottenWindows.end();
    }
    // The selections sent since the last look, as "TYPE name".
    std::vector<std::string> Sent() {
        std::vector<std::string> sent;
        for (const std::vector<std::uint8_t>& frame : app_->sentFrames) {
            // A frame's first byte is its type, and the name is read from offset 5 up to the first
            // zero byte, or to the end if there is none.
            const std::string name(frame.begin() + 5, std::find(frame.begin() + 5, frame.end(), 0));
            // HumRed selections appear without a name, and any type not listed appears by its
            // number.
            switch (frame[0]) {
            case 38:
                sent.push_back("HUMRED_SELECT");
                break;
            case 39:
                sent.push_back("HUMRED_DESELECT");
                break;
            case 41:
                sent.push_back("REQUEST_SELECT " + name);
                break;
            case 42:
                sent.push_back("REQUEST_DESELECT " + name);
                break;
            default:
                sent.push_back("type " + std::to_string(frame[0]) + " " + name);
            }
        }
        // Clearing makes each call return only the frames sent since the previous call, so tests
        // call Sent() on its own to discard earlier frames.
        app_->sentFrames.clear();
        return sent;
    }
    // The request list under the agents window, or null.
    RequestListWindow* RequestList() {
        OverlayWindow* child = Agents().GetChild();
        // Any other kind of child, such as a relation window, counts as no list.
        return child && child->GetKind() == WindowKind::RequestList
                   ? static_cast<RequestListWindow*>(child)
                   : nullptr;
    }
    // Collects the text of each line in display order.
    std::vector<std::string> Lines(const RequestListWindow& list) {
        std::vector<std::string> lines;
        for (int i = 0; i < list.GetLineCount(); ++i)
            lines.push_back(list.GetLine(i)->GetText());
        return lines;
    }

    // Set to object 1 in SetUp and used for the rest of each test.
    LODMesh* town_ = nullptr;
};

TEST_F(WindowMessagesTest, InfoTextsFillTheAgentsWindowInTheFrameColourOfTheirTime) {
    AgentsWindow* first = &Agents();
    EXPECT_EQ(first->GetFrameColour(), GetPaletteColor(PaletteColor::White)) << "white at first";
    // Both messages arrive in one frame. The text is applied before the colour and comes out as
    // two lines, the second reading fast.
    Enqueue({SetInfo(1, "Speed: <b>fast"), InfoFrame(1, 1)});
    Step();
    // Refilled in place; the frame colour of the same frame comes after the text.
    EXPECT_EQ(&Agents(), first);
    EXPECT_FALSE(Deleted(first));
    ASSERT_EQ(Agents().GetInfoLineCount(), 2);
    EXPECT_EQ(Agents().GetInfoLine(1)->GetText(), "fast");
    EXPECT_EQ(Agents().GetFrameColour(), GetPaletteColor(PaletteColor::Red));

    // An empty info text deletes the window and takes it out of the app's list of town agents
    // windows.
    Enqueue(SetInfo(1, ""));
    Step();
    EXPECT_EQ(town_->GetAgentsWindow(), nullptr);
    EXPECT_EQ(app_->GetTownAgentsWindows().Count(), 0);
    // A frame colour sent while the town has no window is kept and given to the next window built.
    Enqueue(InfoFrame(1, 0));
    Step();
    Enqueue(SetInfo(1, "back"));
    Step();
    ASSERT_NE(town_->GetAgentsWindow(), nullptr);
    EXPECT_EQ(Agents().GetFrameColour(), GetPaletteColor(PaletteColor::Green))
        << "the colour of a code outside 1 to 10, taken by the new window";
    EXPECT_EQ(Agents().GetAgentCount(), 2) << "a row for each hosted agent";

    // Agents are removed by name alone, so HumRed moves up to row 0.
    Enqueue(Writer(MessageType::REMOVE_AGENT).Text("Trader").Finish());
    Step();
    EXPECT_EQ(Agents().GetAgentCount(), 1);
    EXPECT_EQ(Agents().GetAgentLine(0)->GetText(), "HumRed");
}

TEST_F(WindowMessagesTest, AChartOfAKnownNameIsRefilledInPlace) {
    // Among the bars, rice with code 1 shows red and salt with code 0 shows green. In the squares
    // row, rice with code 5 shows yellow and salt with code 0 shows green.
    Enqueue(Chart(1, "Stock", {{"rice", 1}, {"salt", 0}, {"corn", 3}}, true));
    Step();
    auto* chart = static_cast<HorizontalChartWindow*>(town_->FindChart("Stock"));
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->GetRowCount(), 4) << "three bars and a row of squares; kind 3 adds nothing";
    EXPECT_EQ(chart->GetRow(0)->GetColour(), GetPaletteColor(PaletteColor::Red));
    EXPECT_EQ(chart->GetRow(1)->GetColour(), GetPaletteColor(PaletteColor::Green));
    EXPECT_EQ(chart->GetRow(3)->GetSquares()[0].GetColour(), GetPaletteColor(PaletteColor::Yellow));
    EXPECT_EQ(chart->GetRow(3)->GetSquares()[1].GetColour(), GetPaletteColor(PaletteColor::Green));

    // A chart whose name is already shown is emptied and refilled, now with one bar, while a new
    // name adds a second window.
    Enqueue({Chart(1, "Stock", {{"rice", 2}}), Chart(1, "Debts", {{"bank", 4}})});
    Step();
    EXPECT_EQ(town_->FindChart("Stock"), chart);
    EXPECT_FALSE(Deleted(chart));
    EXPECT_EQ(chart->GetRowCount(), 1);
    EXPECT_EQ(town_->GetChartCount(), 2);
    EXPECT_EQ(app_->GetChartWindows().Count(), 2);

    // The chart is removed by object id and name.
    Enqueue(Writer(MessageType::REMOVECHART).U16(1).Text("Stock").Finish());
    Step();
    EXPECT_EQ(town_->FindChart("Stock"), nullptr);
    EXPECT_EQ(app_->GetChartWindows().Count(), 1);
}

TEST_F(WindowMessagesTest, TheRelationWindowOfTheSelectedAgentShowsLevelsFromRedToGreen) {
    // Relations for an agent that isn't selected build no window.
    Enqueue(Relations(1, "Trader", {{"towns", {{"Bandung", 2, "partner", 0}}}}));
    Step();
    EXPECT_EQ(Agents().GetChild(), nullptr) << "only while the agent is selected";

    Agents().SelectAgentByName("Trader", true);
    // Below 64, red stays 255 and green rises by 4 per level, so 32 gives 128 and 63 gives 252.
    // From 64, green stays 255 and red is 4 * (127 - level), so 64 gives 252, and levels past 127
    // stay fully green.
    const std::vector<std::pair<int, std::array<int, 3>>> levels = {
        {0, {255, 0, 0}},    {32, {255, 128, 0}}, {63, {255, 252, 0}},
        {64, {252, 255, 0}}, {127, {0, 255, 0}},  {200, {0, 255, 0}},
    };
    std::vector<Item> items;
    for (const auto& [level, rgb] : levels)
        items.push_back({"item " + std::to_string(level), 7, "text", level});
    // The empty threats group still gets a column and a header.
    Enqueue(Relations(1, "Trader", {{"towns", items}, {"threats", {}}}));
    Step();
    OverlayWindow* child = Agents().GetChild();
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->GetKind(), WindowKind::RelationInfo);
    auto* relations = static_cast<RelationInfoWindow*>(child);
    EXPECT_EQ(relations->GetOwner(), town_);
    EXPECT_EQ(relations->GetName(), "");
    ASSERT_EQ(relations->GetColumnCount(), 2);
    EXPECT_EQ(relations->GetHeader(1)->GetText(), "threats");
    const std::vector<RelationEntry>& entries = *relations->GetEntries(0);
    ASSERT_EQ(entries.size(), levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto& [r, g, b] = levels[i].second;
        EXPECT_EQ(entries[i].GetColour(), app_->FindRGB(r, g, b)) << "level " << levels[i].first;
        EXPECT_EQ(entries[i].GetObjectId(), 7);
    }

    // Another agent's relations leave the window as it is.
    Enqueue(Relations(1, "HumRed", {{"x", {}}}));
    Step();
    EXPECT_EQ(Agents().GetChild(), relations);
    EXPECT_FALSE(Deleted(relations));
}

// Agents that leave the town in one frame, one for a truck whose state comes first and one
// removed, make the window's rows anew once: one deselection and selection of the selected
// agent, before the town's relation window of the same frame, which stays.
TEST_F(WindowMessagesTest, AgentsThatGoInOneFrameRebuildTheWindowOnceBeforeItsRelations) {
    // Clerk and Guard join the town, and object 0, a truck, is created.
    Enqueue({AgentInfo("Clerk", 1, 1), AgentInfo("Guard", 1, 1), Create(0, "Truck")});
    Step();
    Agents().SelectAgentByName("Trader", true);
    // Discards the frames sent by SelectAgentByName so only the next frame's output is compared.
    Sent();
    // Clerk's new info moves it to the truck, where it becomes agent 0, and Guard is removed.
    Enqueue({AgentInfo("Clerk", 1, 0), Writer(MessageType::REMOVE_AGENT).Text("Guard").Finish(),
             Relations(1, "Trader", {{"towns", {{"Bandung", 2, "partner", 0}}}})});
    Step();
    // Although two agents left, only two frames go out, typed 33 and then 32, both for Trader.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"type 33 Trader", "type 32 Trader"}));
    ASSERT_EQ(Agents().GetAgentCount(), 2);
    EXPECT_EQ(Agents().GetAgentLine(1)->GetText(), "HumRed");
    EXPECT_TRUE(Agents().IsAgentSelected(0));
    ASSERT_EQ(town_->GetAgentCount(), 2);
    EXPECT_EQ(town_->FindAgent("HumRed")->GetIndex(), 1);
    EXPECT_EQ(Object(0)->FindAgent("Clerk")->GetIndex(), 0);
    ASSERT_NE(Agents().GetChild(), nullptr);
    EXPECT_EQ(Agents().GetChild()->GetKind(), WindowKind::RelationInfo);
}

// The same for the request list: an agent that leaves the town in the frame of HumRed's request
// list deselects and selects HumRed again before the list is built, so the list stays.
TEST_F(WindowMessagesTest, AnAgentThatGoesInTheFrameOfTheRequestListRebuildsTheWindowBeforeIt) {
    Agents().SelectAgentByName("HumRed", true);
    // Discards the HUMRED_SELECT sent when HumRed was selected.
    Sent();
    Enqueue({Writer(MessageType::REMOVE_AGENT).Text("Trader").Finish(), Requests(1, {"r1", "r2"})});
    Step();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"HUMRED_DESELECT", "HUMRED_SELECT"}));
    ASSERT_EQ(Agents().GetAgentCount(), 1);
    EXPECT_TRUE(Agents().IsAgentSelectedByName("HumRed"));
    ASSERT_NE(RequestList(), nullptr);
    EXPECT_EQ(Lines(*RequestList()), (std::vector<std::string>{"r1", "r2"}));
    Step();
    EXPECT_NE(RequestList(), nullptr) << "a frame without messages leaves it";
}

TEST_F(WindowMessagesTest, TheRequestListIsRebuiltWithItsSelectedLineAndItsMessagesSent) {
    Enqueue(Requests(1, {"r1"}));
    Step();
    EXPECT_EQ(Agents().GetChild(), nullptr) << "only while HumRed is selected";

    Agents().SelectAgentByName("HumRed", true);
    // A 2000-character name, checked whole in both the list lines and the sent frames.
    const std::string longName(2000, 'q');
    Enqueue(Requests(1, {"r1", longName, "r3"}));
    Step();
    ASSERT_NE(RequestList(), nullptr);
    EXPECT_EQ(Lines(*RequestList()), (std::vector<std::string>{"r1", longName, "r3"}));
    RequestList()->Select(1, true);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"HUMRED_SELECT", "REQUEST_SELECT " + longName}));

    // Rebuilt with the selected name among the new ones: deselected, then selected again.
    Enqueue(Requests(1, {longName, "r4"}));
    Step();
    ASSERT_NE(RequestList(), nullptr);
    EXPECT_EQ(RequestList()->FirstSelected(), longName);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"REQUEST_DESELECT " + longName,
                                                "REQUEST_SELECT " + longName}));
    // Without it: only the deselection.
    Enqueue(Requests(1, {"r5"}));
    Step();
    EXPECT_EQ(RequestList()->FirstSelected(), std::nullopt);
    EXPECT_EQ(Sent(), std::vector<std::string>{"REQUEST_DESELECT " + longName});
    // No names: the list goes, its selected line deselected.
    RequestList()->Select(0, true);
    // Discards the REQUEST_SELECT for r5 so only the deselection is compared.
    Sent();
    Enqueue(Requests(1, {}));
    Step();
    EXPECT_EQ(Agents().GetChild(), nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{"REQUEST_DESELECT r5"});

    // Over a relation window (relations of HumRed): the window goes, no line is read from it.
    Enqueue(Relations(1, "HumRed", {{"friends", {{"Trader", 1, "x", 100}}}}));
    Step();
    ASSERT_NE(Agents().GetChild(), nullptr);
    ASSERT_EQ(Agents().GetChild()->GetKind(), WindowKind::RelationInfo);
    // A list that replaces a relation window starts with no selection and sends nothing.
    Enqueue(Requests(1, {"r6"}));
    Step();
    ASSERT_NE(RequestList(), nullptr);
    EXPECT_EQ(Lines(*RequestList()), std::vector<std::string>{"r6"});
    EXPECT_EQ(RequestList()->FirstSelected(), std::nullopt);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(WindowMessagesTest, RelationsInPlaceOfARequestListDeselectItsLineAndClearTheBatches) {
    Agents().SelectAgentByName("HumRed", true);
    Enqueue(Requests(1, {"r1", "r2"}));
    Step();
    ASSERT_NE(RequestList(), nullptr);
    RequestList()->Select(1, true);
    // The batches of the chosen request: one at an object and one at a map point.
    Enqueue({BatchAt(1, "Rice"), BatchAtPoint(100, 200, "Salt")});
    Step();
    ASSERT_EQ(app_->GetBatchWindows().Count(), 2);
    // Discards the earlier selection frames.
    Sent();

    // Relations of the same selected agent replace the list, which deselects r2 and removes both
    // batch windows, including the one at the map point.
    Enqueue(Relations(1, "HumRed", {{"friends", {{"Trader", 1, "x", 100}}}}));
    Step();
    ASSERT_NE(Agents().GetChild(), nullptr);
    EXPECT_EQ(Agents().GetChild()->GetKind(), WindowKind::RelationInfo);
    EXPECT_EQ(Sent(), std::vector<std::string>{"REQUEST_DESELECT r2"});
    EXPECT_EQ(app_->GetBatchWindows().Count(), 0);
    EXPECT_EQ(town_->GetBatchWindow(), nullptr);
}

TEST_F(WindowMessagesTest, TheBatchWindowOfAnObjectFollowsItsTexts) {
    // Frame code 3 arrives in the same frame as the batch text, and the batch window's text takes
    // the blue frame colour.
    Enqueue({InfoFrame(1, 3), BatchAt(1, "Rice<n>to <cFF0000>Bandung")});
    Step();
    BatchInfoWindow* batch = town_->GetBatchWindow();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->GetOwner(), town_);
    EXPECT_EQ(batch->GetText().GetFrameColour(), GetPaletteColor(PaletteColor::Blue));
    // The text makes three lines, and the last one uses the colour found for RGB 255, 0, 0.
    ASSERT_EQ(batch->GetLineCount(), 3);
    EXPECT_EQ(batch->GetLine(2)->GetColour(), app_->FindRGB(255, 0, 0));
    ASSERT_EQ(app_->GetBatchWindows().Count(), 1);

    Enqueue(BatchAt(1, "Salt"));
    Step();
    EXPECT_EQ(town_->GetBatchWindow(), batch) << "emptied and filled in place";
    EXPECT_FALSE(Deleted(batch));
    EXPECT_EQ(batch->GetLineCount(), 1);
    // An empty text deletes the window and takes it out of the app's batch list.
    Enqueue(BatchAt(1, ""));
    Step();
    EXPECT_EQ(town_->GetBatchWindow(), nullptr);
    EXPECT_EQ(app_->GetBatchWindows().Count(), 0);
}

} // namespace
