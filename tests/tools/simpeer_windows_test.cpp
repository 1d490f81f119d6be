#include "protocol/list_messages.h"
#include "protocol/message_codec.h"
#include "protocol/message_header.h"
#include "tools/simpeer/records.h"
#include "tools/simpeer/scenario.h"
#include "tools/simpeer/window_tally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <variant>
#include <vector>

using namespace simpeer;

namespace {

using Step = std::variant<Frame, Selection>;

struct TallyCase {
    const char* what;
    std::vector<Step> steps;
    std::size_t open;
    std::size_t free;
};

Selection Selected(simpeer::MessageType type, std::string name = "") {
    return Selection{type, std::move(name), 0};
}

TEST(SimpeerWindows, TheTallyFollowsWhatOpensAndWhatRemovesEachKindOfWindow) {
    const std::vector<ChartBar> bars{ChartBar::Bar("grain", 1, 9),
                                     ChartBar::Squares("cars", {{"Car01", 2}, {"Car02", 3}})};
    const std::vector<TallyCase> cases{
        {"an info text opens the agents window, a second one refills it",
         {FrameOf(SetInfoRecord(5, "a")), FrameOf(SetInfoRecord(5, "b"))},
         1,
         0},
        {"an empty info text removes it",
         {FrameOf(SetInfoRecord(5, "a")), FrameOf(SetInfoRecord(5, ""))},
         0,
         0},
        {"charts count by object and name, read past their bars",
         {FrameOf(std::vector<Record>{SetChartRecord(5, "Stock", bars),
                                      SetChartRecord(5, "Cargo", bars),
                                      SetChartRecord(6, "Stock", bars)}),
          FrameOf(SetChartRecord(5, "Stock", bars)), FrameOf(RemoveChartRecord(6, "Stock"))},
         2,
         0},
        {"an owned batch window is replaced in place and removed by an empty text",
         {FrameOf(BatchInfoAtObjectRecord(5, "load")), FrameOf(BatchInfoAtObjectRecord(5, "theft")),
          FrameOf(BatchInfoAtObjectRecord(6, "load")), FrameOf(BatchInfoAtObjectRecord(6, ""))},
         1,
         0},
        {"every text at a map point opens one more free window; an empty one none",
         {FrameOf(std::vector<Record>{BatchInfoAtPointRecord(1, 2, "x"),
                                      BatchInfoAtPointRecord(1, 2, "x"),
                                      BatchInfoAtPointRecord(3, 4, "")})},
         2,
         2},
        {"a KILL takes all of its object's windows",
         {FrameOf(SetInfoRecord(5, "a")), FrameOf(SetChartRecord(5, "Stock", bars)),
          FrameOf(BatchInfoAtObjectRecord(5, "load")), FrameOf(SetInfoRecord(6, "b")),
          FrameOf(KillRecord(5))},
         1,
         0},
        {"a RESET takes the objects' windows and leaves the free ones",
         {FrameOf(SetInfoRecord(5, "a")), FrameOf(BatchInfoAtPointRecord(1, 2, "x")), ResetFrame()},
         1,
         1},
        {"a request selection or deselection clears every batch window, owned or free",
         {FrameOf(SetInfoRecord(5, "a")), FrameOf(BatchInfoAtObjectRecord(5, "load")),
          FrameOf(BatchInfoAtPointRecord(1, 2, "x")), Selected(REQUEST_DESELECT, "r"),
          FrameOf(BatchInfoAtObjectRecord(6, "load")), FrameOf(BatchInfoAtPointRecord(1, 2, "y")),
          Selected(REQUEST_SELECT, "r")},
         1,
         0},
        {"other selections leave them",
         {FrameOf(BatchInfoAtPointRecord(1, 2, "x")), Selected(HUMRED_DESELECT),
          Selected(AGENT_DESELECT, "Driver01")},
         1,
         1},
        {"a text that runs to the frame's end opens nothing",
         {FrameOf(
             std::vector<Record>{SetInfoRecord(5, "a"), Truncated(SetInfoRecord(6, "bc"), 4)})},
         1,
         0},
        {"a batch record of another type opens nothing",
         {FrameOf(BatchInfoOtherRecord(3, "x"))},
         0,
         0},
    };
    for (const TallyCase& c : cases) {
        WindowTally tally;
        for (const Step& step : c.steps) {
            if (const Frame* frame = std::get_if<Frame>(&step)) {
                tally.Sent(*frame);
            } else {
                tally.Heard(std::get<Selection>(step));
            }
        }
        EXPECT_EQ(tally.Open(), c.open) << c.what;
        EXPECT_EQ(tally.FreeBatches(), c.free) << c.what;
    }
}

// The names of a request list frame, as the viewer reads them.
std::vector<std::string> RequestNames(const Frame& list) {
    if (list.bytes.size() < MessageHeader::kSize) {
        ADD_FAILURE() << "a frame without its header";
        return {};
    }
    const MessageHeader header = MessageHeader::Read(list.bytes.data());
    EXPECT_EQ(header.type, SHOW_REQUEST_IDS);
    EXPECT_EQ(MessageHeader::kSize + header.payloadLength, list.bytes.size());
    const MessageCodec::Decoder decode = MessageCodec::FindDecoder(header.type);
    if (decode == nullptr) {
        ADD_FAILURE() << "no decoder for type " << int(header.type);
        return {};
    }
    const std::size_t payload = list.bytes.size() - MessageHeader::kSize;
    const DecodeResult result = decode(list.bytes.data() + MessageHeader::kSize, payload);
    EXPECT_EQ(result.taken, payload) << "one record, the whole payload";
    const auto* message = dynamic_cast<const ShowRequestIdsMessage*>(result.message.get());
    if (message == nullptr) {
        ADD_FAILURE() << "not a request list";
        return {};
    }
    return message->names;
}

bool OpensAFreeBatchWindow(const Frame& frame) {
    return std::any_of(frame.logLines.begin(), frame.logLines.end(), [](const std::string& line) {
        return line.starts_with("SET_BATCH_INFO(TYPE=2") && !line.ends_with("STRING=\"\");\n");
    });
}

// The largest world for twenty minutes of scenario time, watched by a viewer whose user looks at
// the request list and one of its requests every minute for the first ten, then leaves it alone:
// free batch windows come only as the answer to that, and what is open stays what the world's
// objects hold, however long it runs.
TEST(SimpeerWindows, TheLargestWorldKeepsItsWindowsToItsSizeNotItsAge) {
    constexpr unsigned kObjects = 25 + 400 + 100;
    constexpr std::uint64_t kMinuteUs = 60'000'000;
    LogisticsSettings settings;
    settings.cars = 400;
    settings.bandits = 100;
    settings.durationSeconds = 20 * 60;
    auto scenario = MakeLogisticsScenario(settings);
    WindowTally tally;
    std::vector<std::size_t> perMinute;
    std::size_t unasked = 0;
    std::size_t answered = 0;
    std::uint64_t nextMinute = kMinuteUs;
    while (auto next = scenario->Next()) {
        unasked += OpensAFreeBatchWindow(next->frame) ? 1 : 0;
        tally.Sent(next->frame);
        if (next->timeUs >= nextMinute) {
            perMinute.push_back(tally.Open());
            nextMinute += kMinuteUs;
            if (perMinute.size() > 10) {
                continue;
            }
            for (const Frame& list : scenario->Answer(Selected(HUMRED_SELECT))) {
                tally.Sent(list);
                const std::vector<std::string> requests = RequestNames(list);
                if (!requests.empty()) {
                    const std::string& request = requests.front();
                    tally.Heard(Selected(REQUEST_SELECT, request));
                    for (const Frame& answer :
                         scenario->Answer(Selected(REQUEST_SELECT, request))) {
                        answered += OpensAFreeBatchWindow(answer) ? 1 : 0;
                        tally.Sent(answer);
                    }
                }
            }
        }
    }
    perMinute.push_back(tally.Open());
    std::string counts = "open windows each minute:";
    for (std::size_t count : perMinute) {
        counts += " " + std::to_string(count);
    }
    ASSERT_EQ(perMinute.size(), 20u) << counts;
    EXPECT_EQ(unasked, 0u);
    EXPECT_GT(answered, 0u);
    // An agents window, a chart and a batch window for each object at the very most.
    const std::size_t mostEver = *std::max_element(perMinute.begin(), perMinute.end());
    EXPECT_LE(mostEver, 3u * kObjects) << counts;
    // The last ten minutes hold at most a tenth more than the first ten did.
    const std::size_t mostEarly = *std::max_element(perMinute.begin(), perMinute.begin() + 10);
    const std::size_t mostLate = *std::max_element(perMinute.end() - 10, perMinute.end());
    EXPECT_LE(mostLate, mostEarly + mostEarly / 10) << counts;
    EXPECT_LE(tally.FreeBatches(), 1u);
}

// What the default world shows of its thefts, read from the viewer's log lines: a theft's text
// stays in the robbed car's batch window until the car has got over it, when its window's frame
// turns from red, or until it takes its next load, whichever comes first.
struct TheftWatch {
    std::map<std::uint16_t, std::string> batchText; // the last one at each object
    std::set<std::uint16_t> robbed;                 // showing a theft, not loaded since
    std::set<std::uint16_t> overIt;                 // their frame turned from red this tick
    std::size_t thefts = 0;
    std::size_t recoveries = 0;

    void Read(const std::string& line) {
        static const std::regex batch(
            R"re(^SET_BATCH_INFO\(TYPE=1, ID=(\d+), X=0, Y=0, STRING="(.*)"\);)re");
        static const std::regex frame(R"re(^SETINFO_FRAME\(ID=(\d+), COLOR=(\d+)\))re");
        static const std::regex action(
            R"re(^ACTION\(AGENT_NAME="[^"]*", PARENT_ID=(\d+), TYPE=1\))re");
        static const std::regex kill(R"re(^KILL\(ID=(\d+)\))re");
        constexpr int kRed = 1;
        std::smatch m;
        auto id = [&] { return static_cast<std::uint16_t>(std::stoi(m[1])); };
        if (std::regex_search(line, m, batch)) {
            batchText[id()] = m[2];
            if (m[2].str().find("Goods stolen") != std::string::npos) {
                robbed.insert(id());
                ++thefts;
            }
        } else if (std::regex_search(line, m, frame)) {
            if (std::stoi(m[2]) != kRed && robbed.count(id())) {
                overIt.insert(id());
            }
        } else if (std::regex_search(line, m, action) || std::regex_search(line, m, kill)) {
            robbed.erase(id());
        }
    }

    // At the end of a tick: the cars that got over their theft show it no more.
    void EndTick() {
        for (const std::uint16_t car : overIt) {
            if (robbed.erase(car) > 0) {
                EXPECT_EQ(batchText[car], "") << "car " << car;
                ++recoveries;
            }
        }
        overIt.clear();
    }
};

TEST(SimpeerWindows, ACarsTheftLeavesItsBatchWindowWhenTheCarHasGotOverIt) {
    LogisticsSettings settings;
    settings.durationSeconds = 600;
    auto scenario = MakeLogisticsScenario(settings);
    TheftWatch watch;
    std::uint64_t tick = 0;
    while (auto next = scenario->Next()) {
        if (next->timeUs != tick) {
            watch.EndTick();
            tick = next->timeUs;
        }
        for (const std::string& line : next->frame.logLines) {
            watch.Read(line);
        }
    }
    watch.EndTick();
    // The default world's first ten minutes hold thefts that cars get over before they load.
    EXPECT_GT(watch.recoveries, 0u) << watch.thefts << " thefts";
}

// What the default world's first minute shows, read from the viewer's log lines: the windows
// open at each moment by kind, and every kind of window and line that turned up.
struct FirstPicture {
    std::map<std::uint16_t, std::set<std::string>> open; // object -> "info", "batch", charts
    std::set<std::string> kinds;
    std::size_t mostAtOnce = 0;

    void Read(const std::string& line) {
        static const std::regex info(R"re(^SETINFO\(ID=(\d+), STRING="(.*)"\);)re");
        static const std::regex chart(R"re(^SETCHART\(ID=(\d+), CHART_NAME="([^"]*)")re");
        static const std::regex removeChart(R"re(^REMOVECHART\(ID=(\d+), CHART_NAME="([^"]*)")re");
        static const std::regex batch(
            R"re(^SET_BATCH_INFO\(TYPE=1, ID=(\d+), X=0, Y=0, STRING="(.*)"\);)re");
        static const std::regex kill(R"re(^KILL\(ID=(\d+)\))re");
        static const std::regex connection(R"re(^CONNECTION\(TYPE=(\d+),)re");
        std::smatch m;
        auto id = [&] { return static_cast<std::uint16_t>(std::stoi(m[1])); };
        if (std::regex_search(line, m, info)) {
            // Towns are objects 0 to 24.
            const std::string kind = id() < 25 ? "town info" : "vehicle info";
            Set(id(), kind, m[2] != "");
        } else if (std::regex_search(line, m, chart)) {
            Set(id(), m[2], true);
        } else if (std::regex_search(line, m, removeChart)) {
            Set(id(), m[2], false);
        } else if (std::regex_search(line, m, batch)) {
            Set(id(), "batch", m[2] != "");
        } else if (std::regex_search(line, m, kill)) {
            open.erase(id());
        } else if (std::regex_search(line, m, connection)) {
            kinds.insert("line " + std::string(m[1]));
        } else {
            kinds.insert(line.substr(0, line.find('(')));
        }
    }

    void Set(std::uint16_t id, const std::string& kind, bool shown) {
        if (shown) {
            open[id].insert(kind);
            kinds.insert(kind);
        } else {
            open[id].erase(kind);
        }
    }

    // The windows that stand in the picture over towns and loads: all but the vehicles' own
    // small info windows.
    void Count() {
        std::size_t now = 0;
        for (const auto& [id, kinds] : open) {
            now += kinds.size() - kinds.count("vehicle info");
        }
        mostAtOnce = std::max(mostAtOnce, now);
    }
};

// The demo plays the default world: over its first minute a reader sees every kind of window
// and line the world has, and no more windows over towns and loads at once than one for each car
// (its cargo while it loads, its batch while it travels) and those of a few towns.
TEST(SimpeerWindows, TheDefaultWorldsFirstMinuteShowsEveryKindAFewWindowsAtATime) {
    LogisticsSettings settings;
    settings.durationSeconds = 60;
    auto scenario = MakeLogisticsScenario(settings);
    FirstPicture picture;
    while (auto next = scenario->Next()) {
        for (const std::string& line : next->frame.logLines) {
            picture.Read(line);
        }
        picture.Count();
    }
    for (const char* kind :
         {"town info", "vehicle info", "Stock", "Cargo", "batch", "line 1", "line 2", "line 3",
          "line 6", "line 7", "line 8", "VISIBILITY", "SETRADIUS", "ACTION", "SPECIAL"}) {
        EXPECT_TRUE(picture.kinds.count(kind)) << kind;
    }
    EXPECT_LE(picture.mostAtOnce, settings.cars + 6);
}

} // namespace
