// The agents window: its layout, drawing, rows and selections, running actions, place and
// leader line, and its copy.
#include "tests/overlay/overlay_fixture.h"

#include "overlay/agents_window.h"
#include "overlay/request_list_window.h"
#include "protocol/action_marker.h"
#include "protocol/hosted_agent.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Point = std::pair<int, int>;

// Three distinct colours, so each drawn call shows which one it used: the background box ends in
// 222222, and each frame or separator line ends in 333333.
constexpr int kText = 0x111111, kBackground = 0x222222, kFrame = 0x333333;

// Each test builds its window on car_, an owner with id 5; that 5 is the last word of each
// AGENT_SELECT and AGENT_DESELECT message checked below.
class AgentsWindowTest : public OverlayTest {
protected:
    // Because the window is made through car_, it lists car_'s agents, and its rows are rebuilt as
    // car_ adds or removes one.
    AgentsWindow* Window() {
        return car_.CreateAgentsWindow(small_.get(), kText, kBackground, kFrame);
    }
    // These are the sizes the window gives for either form. Unlike CurrentWidth and CurrentHeight,
    // they need no draw first.
    static Point SizeOf(const AgentsWindow& w, bool expanded) {
        return {w.GetWidth(expanded), w.GetHeight(expanded)};
    }
    // The drawing calls of one DrawAs that start with the prefix.
    std::vector<std::string> Drawn(AgentsWindow& w, bool expanded, const std::string& prefix) {
        // Draining the host's log first leaves only the calls of this one DrawAs.
        Host().TakeCalls();
        w.DrawAs(expanded);
        std::vector<std::string> calls;
        // rfind from position 0 can only match at the start, so this is a starts-with test; an
        // empty prefix keeps every call.
        for (const std::string& call : Host().TakeCalls())
            if (call.rfind(prefix, 0) == 0)
                calls.push_back(call);
        return calls;
    }
    // This marks a running action by the agent on car_. While the host lists the marker, the
    // agent's row counts it and its square turns orange. It is not deleted here;
    // Host().markers.Remove ends it.
    ActionMarker* Mark(HostedAgent* agent) {
        return new ActionMarker(nullptr, nullptr, &car_, agent);
    }

    StandInOwner car_{"car", 5};
};

TEST_F(AgentsWindowTest, AnEmptyWindowIsTheIconRowAndTwoBorderedAreas) {
    AgentsWindow* window = Window();
    EXPECT_EQ(window->GetKind(), WindowKind::Agents);
    // Collapsed, an empty window is 2 + 2 wide and 12 (the square row) + 2 + 2 (an empty info
    // area) + 1 high. Expanded adds an empty names area of 2 + 2 + 1, giving 22.
    EXPECT_EQ(SizeOf(*window, false), Point(4, 17));
    EXPECT_EQ(SizeOf(*window, true), Point(4, 22));
    // The current size stays 0 by 0 until the first draw.
    EXPECT_EQ(Point(window->CurrentWidth(), window->CurrentHeight()), Point(0, 0));

    window->SetPosition(10, 20);
    // The background fills 4 by 17 from 10,20, but the frame lies one pixel outside it, at x 9 and
    // 14 and y 19 and 37. The last line, at y 32 = 20 + 12, parts the square row from the info
    // area.
    EXPECT_EQ(Drawn(*window, false, ""),
              (std::vector<std::string>{"box 10 20 4 17 222222", "line 9 19 9 37 333333",
                                        "line 14 19 14 37 333333", "line 9 19 14 19 333333",
                                        "line 9 37 14 37 333333", "line 9 32 14 32 333333"}));
    EXPECT_EQ(Point(window->CurrentWidth(), window->CurrentHeight()), Point(4, 17));
    // The expanded form draws one line more. Its last line lies at y 37, where the collapsed
    // form's bottom edge was, and parts the info area from the names.
    const auto expanded = Drawn(*window, true, "line");
    ASSERT_EQ(expanded.size(), 6u);
    EXPECT_EQ(expanded[5], "line 9 37 14 37 333333");
    // The current height follows the form drawn last.
    EXPECT_EQ(window->CurrentHeight(), 22);
}

TEST_F(AgentsWindowTest, TheSizesFollowTheSquaresTheInfoAndTheNames) {
    AgentsWindow* window = Window();
    const auto [w, h] = Size(*small_, "Town of Ord");
    window->AddInfoText("Town of Ord", true);
    // A piece of info gets a border of 2 on each side of its text. Its height h sits between two
    // borders of 2, under the 12 of the square row and above the closing 1.
    EXPECT_EQ(SizeOf(*window, false), Point(2 + w + 2, 12 + 2 + h + 2 + 1));
    EXPECT_EQ(window->GetInfoLine(0)->GetX(), 2);

    // AddAgent on the owner adds rows to the window that already exists.
    for (const char* name : {"a", "b", "c"})
        car_.AddAgent(name, 1);
    window->SetPosition(0, 0);
    const auto squares = Drawn(*window, false, "box");
    ASSERT_EQ(squares.size(), 4u);
    // The first box is the background. Each square is 8 by 8 at y 2, starting at x 2 and 10 apart,
    // and type 1 draws red.
    EXPECT_EQ(std::vector<std::string>(squares.begin() + 1, squares.end()),
              (std::vector<std::string>{"box 2 2 8 8 ff0000", "box 12 2 8 8 ff0000",
                                        "box 22 2 8 8 ff0000"}));
    // Three squares need 3 × 10 + 2 = 32, so the width is the larger of that and the info text
    // with its borders.
    EXPECT_EQ(window->GetWidth(false), std::max(32, 2 + w + 2));

    const auto [nameWidth, nameHeight] = Size(*small_, "c");
    const int infoHeight = 2 + h + 2;
    // Name rows stand one text height apart below a border of 2, so row 2 starts 2 + 2h down.
    EXPECT_EQ(window->GetAgentLine(2)->GetY(), 2 + 2 * nameHeight);
    const int namesWidth =
        2 + std::max({Size(*small_, "a").first, Size(*small_, "b").first, nameWidth}) + 2;
    // Expanded, the width also covers the widest name with its borders. The height adds the names
    // area: 1, a border, three name heights, a border and 1.
    EXPECT_EQ(SizeOf(*window, true), Point(std::max({32, 2 + w + 2, namesWidth}),
                                           12 + infoHeight + 1 + 2 + 3 * nameHeight + 2 + 1));

    // Many squares widen the window past its text.
    for (int i = 0; i < 20; ++i)
        car_.AddAgent("agent " + std::to_string(i), 2);
    // 23 squares need 23 × 10 + 2 = 232 pixels, more than any text here.
    EXPECT_EQ(window->GetWidth(false), 23 * 10 + 2);
}

TEST_F(AgentsWindowTest, ClearedInfoKeepsItsSizeUntilTheNextPieceSizesItAlone) {
    AgentsWindow* window = Window();
    // Colour -1 takes the window's text colour. The big font makes this the tallest piece so far.
    window->AddInfoText("Warehouse", false, -1, big_.get());
    window->AddInfoText("x", true);
    const Point full = SizeOf(*window, false);
    // ClearInfo drops the pieces but not the size they gave.
    window->ClearInfo();
    EXPECT_EQ(window->GetInfoLineCount(), 0);
    EXPECT_EQ(SizeOf(*window, false), full);
    // The first piece after a clear sizes the info area alone, so the big Warehouse no longer
    // counts. A piece given no font uses the small one.
    window->AddInfoText("x", false, 0x00ff00);
    const auto [w, h] = Size(*small_, "x");
    EXPECT_EQ(SizeOf(*window, false), Point(std::max(4, 2 + w + 2), 12 + 2 + h + 2 + 1));
    EXPECT_EQ(window->GetInfoLine(0)->GetColour(), 0x00ff00);
    EXPECT_EQ(window->GetInfoLine(0)->GetFont(), small_.get());

    // Pieces flow along a line; a new line starts under the lowest piece.
    window->AddInfoText("y", true, -1, big_.get());
    window->AddInfoText("z", false);
    // y starts where x ends, at the border of 2 plus x's width.
    EXPECT_EQ(window->GetInfoLine(1)->GetX(), 2 + w);
    EXPECT_EQ(window->GetInfoLine(1)->GetColour(), kText);
    EXPECT_EQ(window->GetInfoLine(2)->GetX(), 2);
    // The new line starts under the tallest piece of the line before it, here the big y.
    EXPECT_EQ(window->GetInfoLine(2)->GetY(), 2 + Size(*big_, "y").second);
    // NewInfoLine ends z's line, which holds only a small piece, so w goes down by h.
    window->NewInfoLine();
    window->AddInfoText("w", false);
    EXPECT_EQ(window->GetInfoLine(3)->GetY(), 2 + Size(*big_, "y").second + h);
}

TEST_F(AgentsWindowTest, SquaresAndNamesShowTypeRunningActionsAndSelection) {
    AgentsWindow* window = Window();
    car_.AddAgent("red", 1);
    // Type 99 has no colour code, so its square draws green.
    car_.AddAgent("stranger", 99);
    HostedAgent* busy = car_.AddAgent("busy", 2);
    HostedAgent* chosen = car_.AddAgent("chosen", 3);
    // The markers of busy and chosen make their squares orange.
    Mark(busy);
    Mark(chosen);
    window->SelectAgent(3, true);
    window->SetPosition(0, 0);
    EXPECT_EQ(Drawn(*window, true, "box 2 2")[0], "box 2 2 8 8 ff0000");
    const auto squares = Drawn(*window, true, "box");
    ASSERT_EQ(squares.size(), 5u);
    EXPECT_EQ(squares[2].substr(squares[2].size() - 6), "00ff00"); // no colour code: green
    EXPECT_EQ(squares[3].substr(squares[3].size() - 6), "ff9632"); // running: orange
    EXPECT_EQ(squares[4].substr(squares[4].size() - 6), "ff9632");

    const auto names = Drawn(*window, true, "text");
    ASSERT_EQ(names.size(), 4u);
    // The names area starts under the 12 of the square row, the 4 of the empty info area and 2
    // more; the names then begin a border of 2 lower.
    const int top = 12 + 4 + 2;
    const int h = Size(*small_, "red").second;
    EXPECT_EQ(names[0], "text 2 " + std::to_string(top + 2) + " ffffff small red");
    EXPECT_EQ(names[2], "text 2 " + std::to_string(top + 2 + 2 * h) + " ff9632 small busy");
    // A selected row's name draws red even while its agent runs. A plain name draws white, and a
    // running one orange, while chosen's square above stays orange.
    EXPECT_EQ(names[3], "text 2 " + std::to_string(top + 2 + 3 * h) + " ff0000 small chosen");
    // Collapsed: the squares, no names.
    EXPECT_TRUE(Drawn(*window, false, "text").empty());
}

TEST_F(AgentsWindowTest, SelectionsGoOutWithTheShownNameAndTheOwnersId) {
    AgentsWindow* window = Window();
    car_.AddAgent("ab", 1);
    car_.AddAgent("cd", 1);
    // HumRed is selected with messages of its own, as the steps show.
    car_.AddAgent("HumRed", 1);
    const std::string longName = "Transport agent number 000042"; // 29 characters
    car_.AddAgent(longName + "X", 1);
    // A name over the limit shows its first 22 characters followed by "...", so the 30 characters
    // of longName + "X" show as 25.
    const std::string shown = longName.substr(0, 22) + "...";
    // Steps in order: selecting the selected row again sends nothing, and selecting another row
    // first deselects the old one, so one row is selected at a time. Deselecting an unselected row
    // is silent. HumRed sends HUMRED_SELECT and HUMRED_DESELECT without name or id. Rows 4 and -1
    // lie outside the four rows and change nothing.
    const struct {
        int row;
        bool on;
        std::vector<std::string> traffic;
    } steps[] = {
        {0, true, {"AGENT_SELECT ab 5"}},
        {0, true, {}},
        {1, true, {"AGENT_DESELECT ab 5", "AGENT_SELECT cd 5"}},
        {0, false, {}},
        {2, true, {"AGENT_DESELECT cd 5", "HUMRED_SELECT"}},
        {2, false, {"HUMRED_DESELECT"}},
        {3, true, {"AGENT_SELECT " + shown + " 5"}},
        {4, true, {}},
        {-1, true, {}},
    };
    for (const auto& s : steps) {
        window->SelectAgent(s.row, s.on);
        // TakeTraffic drains the messages, so each step sees only its own; a failure prints the
        // step's row and flag.
        EXPECT_EQ(Host().TakeTraffic(), s.traffic) << s.row << " " << s.on;
    }
    // Names are sent and matched as shown, not as given to AddAgent.
    EXPECT_EQ(window->GetAgentLine(3)->GetText(), shown);
    EXPECT_EQ(window->FirstSelectedAgent(), shown);
    EXPECT_TRUE(window->IsAgentSelectedByName(shown));
    // The full name is not the row's name, so it neither matches nor deselects the row.
    EXPECT_FALSE(window->IsAgentSelectedByName(longName + "X"));
    window->SelectAgentByName(longName + "X", false);
    EXPECT_TRUE(window->IsAgentSelected(3));
    window->SelectAgentByName(shown, false);
    EXPECT_FALSE(window->IsAgentSelected(3));
    EXPECT_EQ(window->FirstSelectedAgent(), std::nullopt);
    // Only the deselection by the shown name sent a message.
    EXPECT_EQ(Host().TakeTraffic(), std::vector<std::string>{"AGENT_DESELECT " + shown + " 5"});

    // A window of no object has no id to send: it selects nothing.
    AgentsWindow loose("", nullptr, small_.get(), kText, kBackground, kFrame);
    loose.AddAgent("ab", 1);
    loose.SelectAgent(0, true);
    EXPECT_FALSE(loose.IsAgentSelected(0));
    EXPECT_TRUE(Host().TakeTraffic().empty());
}

TEST_F(AgentsWindowTest, DeselectingHumRedDeletesItsRequestListWhichDeselectsInTurn) {
    AgentsWindow* window = Window();
    car_.AddAgent("HumRed", 1);
    car_.AddAgent("ab", 1);
    // Row 0 is HumRed.
    window->SelectAgent(0, true);
    auto* list = new RequestListWindow("", small_.get(), kText, kBackground, kFrame);
    list->AddLine("r0");
    window->SetChild(list);
    list->Select(0, true);
    // This drops the setup's messages, so the check below sees only those of the switch.
    Host().TakeTraffic();

    // Selecting ab first deselects HumRed. That deletes the child list, whose selected request r0
    // is deselected before "clear batch windows"; only then does ab's selection go out.
    window->SelectAgent(1, true);
    EXPECT_EQ(Host().TakeTraffic(),
              (std::vector<std::string>{"HUMRED_DESELECT", "REQUEST_DESELECT r0",
                                        "clear batch windows", "AGENT_SELECT ab 5"}));
    EXPECT_EQ(window->GetChild(), nullptr);
    // The host is told to forget the deleted list exactly once.
    EXPECT_EQ(std::count(Host().forgotten.begin(), Host().forgotten.end(), list), 1);
}

TEST_F(AgentsWindowTest, DeletingTheWindowSendsTheDeselectionsOfItsAgentAndItsChild) {
    AgentsWindow* window = Window();
    car_.AddAgent("HumRed", 1);
    window->SelectAgent(0, true);
    auto* list = new RequestListWindow("", small_.get(), kText, kBackground, kFrame);
    list->AddLine("r0");
    list->AddLine("r1");
    window->SetChild(list);
    list->Select(1, true);
    Host().TakeTraffic();

    // Destroying the window deselects HumRed and then the child's selected request r1 (r0 was
    // never selected), as a switch does, but selects nothing.
    car_.DestroyAgentsWindow();
    EXPECT_EQ(Host().TakeTraffic(),
              (std::vector<std::string>{"HUMRED_DESELECT", "REQUEST_DESELECT r1",
                                        "clear batch windows"}));
}

TEST_F(AgentsWindowTest, AgentAtFindsANameRowOnlyInTheExpandedForm) {
    AgentsWindow* window = Window();
    for (const char* name : {"first", "second", "third"})
        car_.AddAgent(name, 1);
    window->SetPosition(100, 50);
    // The collapsed form shows no names, so AgentAt finds no row there.
    window->DrawAs(false);
    const int h = window->GetAgentLine(0)->GetHeight();
    // The names area's top on screen: the window's y of 50, the square row, the empty info area
    // and 2.
    const int namesTop = 50 + 12 + 4 + 2;
    EXPECT_EQ(window->AgentAt(102, namesTop + 2), nullptr) << "collapsed";

    // Drawing expanded sets the form that AgentAt goes by.
    window->DrawAs(true);
    // A row's span includes its bottom edge. At namesTop + 2 + h the upper row wins, and the lower
    // row starts one pixel down. The left edge, x 100, belongs to the window, while x 99 does not.
    const struct {
        int x, y;
        int row; // -1: no agent
        const char* where;
    } cases[] = {
        {102, 53, -1, "a square"},
        {102, 50 + 12 + 2, -1, "the info area"},
        {102, namesTop + 1, -1, "the border above the names"},
        {102, namesTop + 2, 0, "the first name's top row"},
        {102, namesTop + 2 + h, 0, "a row shared by two names: the upper"},
        {102, namesTop + 2 + h + 1, 1, "the second name"},
        {100, namesTop + 2 + 3 * h, 2, "the left edge beside the last name"},
        {99, namesTop + 2 + h + 1, -1, "left of the window"},
    };
    for (const auto& c : cases) {
        const auto agent = window->AgentAt(c.x, c.y);
        if (c.row < 0) {
            EXPECT_EQ(agent, nullptr) << c.where;
            continue;
        }
        ASSERT_NE(agent, nullptr) << c.where;
        EXPECT_EQ(agent->GetIndex(), c.row) << c.where;
        EXPECT_EQ(agent->GetName(), window->GetAgentLine(c.row)->GetText()) << c.where;
        // The agent found carries the row's index, its shown name and the owner, but type -1
        // rather than the type 1 the row was added with.
        EXPECT_EQ(agent->GetType(), -1);
        EXPECT_EQ(agent->GetHost(), &car_);
    }
}

TEST_F(AgentsWindowTest, RowsCountTheLiveMarkersOfTheirAgentThroughRebuilds) {
    car_.AddAgent("a", 1);
    HostedAgent* b = car_.AddAgent("b", 1);
    car_.AddAgent("c", 1);
    // A window made while a marker runs counts it.
    ActionMarker* early = Mark(b);
    // The window counts the marker that already ran before the window was made.
    AgentsWindow* window = Window();
    EXPECT_EQ(window->GetActionCount(1), 1);

    // A rebuild (a row removed) keeps the running action on b's new row.
    car_.RemoveAgent("a");
    EXPECT_EQ(b->GetIndex(), 0);
    EXPECT_EQ(window->GetActionCount(0), 1);
    window->SetPosition(0, 0);
    EXPECT_EQ(Drawn(*window, false, "box 2 2")[0], "box 2 2 8 8 ff9632");

    // Its end leaves 0, not -1, so the next action shows again.
    Host().markers.Remove(early);
    EXPECT_EQ(window->GetActionCount(0), 0);
    // A count at 0 stays 0 when lowered, so the next running action brings it to 1 and the square
    // turns orange again.
    window->CountAction(0, false);
    EXPECT_EQ(window->GetActionCount(0), 0);
    ActionMarker* next = Mark(b);
    EXPECT_EQ(window->GetActionCount(0), 1);
    EXPECT_EQ(Drawn(*window, false, "box 2 2")[0], "box 2 2 8 8 ff9632");

    // Markers of another host or without agent count nowhere; rows out of range are ignored.
    StandInOwner other("other", 6);
    HostedAgent* stranger = other.AddAgent("b", 1);
    // This marker belongs to another owner's agent that is also named b, yet car_'s row b does not
    // count it.
    new ActionMarker(nullptr, nullptr, &other, stranger);
    Mark(nullptr);
    window->CountAction(7, true);
    window->CountAction(-1, true);
    // A further rebuild still leaves b's row at 1 after all of these.
    car_.RemoveAgent("c");
    EXPECT_EQ(window->GetActionCount(0), 1);
    Host().markers.Remove(next);
    EXPECT_EQ(window->GetActionCount(0), 0);
}

TEST_F(AgentsWindowTest, TheSelectionSurvivesARebuildOfOtherRows) {
    AgentsWindow* window = Window();
    car_.AddAgent("a", 1);
    car_.AddAgent("b", 1);
    window->SelectAgent(1, true);
    Host().TakeTraffic();
    // Removing a rebuilds the rows. b stays selected on its new row 0, and the rebuild sends its
    // deselection and selection again.
    car_.RemoveAgent("a");
    EXPECT_TRUE(window->IsAgentSelected(0));
    EXPECT_EQ(Host().TakeTraffic(),
              (std::vector<std::string>{"AGENT_DESELECT b 5", "AGENT_SELECT b 5"}));
}

TEST_F(AgentsWindowTest, RowsGrowPastAHundred) {
    AgentsWindow* window = Window();
    for (int i = 0; i < 150; ++i)
        car_.AddAgent("agent " + std::to_string(i), 1);
    // Rows past 100 select and count like the others, and 150 squares make the window 150 × 10 + 2
    // wide.
    window->SelectAgent(149, true);
    EXPECT_TRUE(window->IsAgentSelected(149));
    window->CountAction(120, true);
    EXPECT_EQ(window->GetActionCount(120), 1);
    EXPECT_EQ(window->GetWidth(false), 150 * 10 + 2);
}

TEST_F(AgentsWindowTest, ItStandsCentredOnItsAnchorAndHidesBehindTheCamera) {
    AgentsWindow* window = Window();
    car_.AddAgent("a", 1);
    car_.anchor = {300.7f, 200.2f, 5.0f};
    car_.position = {300.0f, 230.0f, 5.0f};
    for (bool expanded : {false, true}) {
        window->UpdatePosition(expanded);
        const auto [w, h] = SizeOf(*window, expanded);
        // x is the anchor's x less half the width (integer halving), and y is the anchor's y less
        // the height, both truncated. Collapsed, with one square and no info, the window is 12 by
        // 17: 300.7 − 6 = 294.7 gives 294, and 200.2 − 17 = 183.2 gives 183.
        EXPECT_EQ(Point(window->GetX(), window->GetY()),
                  Point(static_cast<int>(300.7f - w / 2), static_cast<int>(200.2f - h)));
        EXPECT_EQ(window->IsExpanded(), expanded);
    }
    Host().TakeCalls();
    // The leader is a 3D line in the frame colour from the anchor to the owner's position.
    window->DrawLeader(false);
    EXPECT_EQ(Host().TakeCalls(),
              std::vector<std::string>{"line3d 300.7 200.2 5 300 230 5 333333"});

    const Point placed(window->GetX(), window->GetY());
    // A negative z puts the anchor behind the camera, so the window hides but keeps its last
    // place.
    car_.anchor.z = -2.0f;
    window->UpdatePosition(true);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(Point(window->GetX(), window->GetY()), placed);
    window->DrawLeader(true);
    window->Draw();
    EXPECT_TRUE(Host().TakeCalls().empty()) << "no leader and no window while hidden";

    car_.anchor = {100.0f, 100.0f, 1.0f};
    window->UpdatePosition(false);
    EXPECT_TRUE(window->IsVisible());
    // While the owner is hidden, an anchor in front of the camera does not show the window.
    car_.Hide();
    window->UpdatePosition(false);
    EXPECT_FALSE(window->IsVisible()) << "a hidden owner keeps its window hidden";

    // The overloads keep the form last asked for.
    car_.Show();
    window->UpdatePosition(true);
    // Without an argument, UpdatePosition and DrawLeader keep the form last given, here expanded.
    window->UpdatePosition();
    EXPECT_TRUE(window->IsExpanded());
    window->DrawLeader();
    EXPECT_TRUE(window->IsExpanded());
}

TEST_F(AgentsWindowTest, TheChildIsPlacedWithTheWidthOfTheFrameBefore) {
    AgentsWindow* window = Window();
    car_.AddAgent("a fairly long agent name", 1);
    car_.anchor = {200.0f, 200.0f, 1.0f};
    auto* list = new RequestListWindow("", small_.get(), kText, kBackground, kFrame);
    window->SetChild(list);
    // The check holds after the second frame, which places the child with the width the first
    // frame drew.
    for (int frame = 0; frame < 2; ++frame) {
        window->UpdatePosition(true);
        window->DrawAs(true);
    }
    // The child stands 3 pixels right of the window's right edge and 1 pixel above its top.
    EXPECT_EQ(Point(list->GetX(), list->GetY()),
              Point(window->GetX() + window->GetWidth(true) + 3, window->GetY() - 1));
}

TEST_F(AgentsWindowTest, ACopyLooksTheSameButRunsAndSelectsNothing) {
    AgentsWindow* window = Window();
    car_.AddAgent("a", 4);
    HostedAgent* b = car_.AddAgent("b", 1);
    window->AddInfoText("info", true);
    Mark(b);
    window->SelectAgent(1, true);
    window->SetChild(new RequestListWindow("", small_.get(), kText, kBackground, kFrame));
    window->SetPosition(30, 40);
    window->DrawAs(true);

    // The copy takes the name given to Clone, along with the owner, place, sizes, form and info.
    // It has no child, no selection and no action counts.
    const auto copy = window->Clone("");
    auto& agents = static_cast<AgentsWindow&>(*copy);
    EXPECT_EQ(agents.GetName(), "");
    EXPECT_EQ(agents.GetOwner(), &car_);
    EXPECT_EQ(Point(agents.GetX(), agents.GetY()), Point(30, 40));
    EXPECT_EQ(SizeOf(agents, true), SizeOf(*window, true));
    EXPECT_EQ(SizeOf(agents, false), SizeOf(*window, false));
    EXPECT_EQ(agents.CurrentHeight(), window->CurrentHeight());
    EXPECT_TRUE(agents.IsExpanded());
    EXPECT_EQ(agents.GetChild(), nullptr);
    EXPECT_FALSE(agents.IsAgentSelected(1));
    EXPECT_EQ(agents.GetActionCount(1), 0);
    EXPECT_EQ(agents.GetInfoLine(0)->GetText(), "info");
    // Even after being detached from its object, the copy draws the rows it took over.
    agents.AttachToObject(nullptr);
    const auto drawn = Drawn(agents, true, "box");
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1], "box 32 42 8 8 ff00ff"); // colour code 4: magenta
    // The copy counts no running action, so b's square draws type 1 red rather than orange.
    EXPECT_EQ(drawn[2], "box 42 42 8 8 ff0000");
}

} // namespace
