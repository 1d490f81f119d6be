/*
 * Checks the frame generators behind the scenarios by draining them and reading their bytes back.
 * A frame is a type byte, a 32-bit little-endian payload length and the payload, and it can carry
 * the log lines a viewer would print. Smoke and malformed are checked as fixed frame lists, and
 * load and waiting against their settings. Logistics is checked for reproducibility, for the types
 * and actions it covers, and for how Answer replies to viewer selections. ShownWorld rebuilds from
 * log lines what a viewer was shown, so answers can be checked against it, and FieldReader walks
 * reply records field by field.
 */
#include "tools/simpeer/message_type.h"
#include "tools/simpeer/records.h"
#include "tools/simpeer/scenario.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

using namespace simpeer;

namespace {

// Reads header bytes 1 to 4 little-endian. The top byte is cast first, because a promoted byte
// shifted by 24 could overflow a signed int.
std::uint32_t PayloadLength(const Bytes& frame) {
    return frame[1] | frame[2] << 8 | frame[3] << 16 | static_cast<std::uint32_t>(frame[4]) << 24;
}

// Little-endian 16-bit value at an offset; there is no bounds check, so callers keep at + 1 inside
// the buffer.
std::uint16_t U16At(const Bytes& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8;
}

// Pulls frames until Next returns nothing or limit frames are held; the default limit takes the
// whole scenario.
std::vector<TimedFrame> Drain(Scenario& scenario, std::size_t limit = SIZE_MAX) {
    std::vector<TimedFrame> frames;
    while (frames.size() < limit) {
        auto next = scenario.Next();
        if (!next) {
            break;
        }
        frames.push_back(std::move(*next));
    }
    return frames;
}

// The type bytes the smoke scenario must produce. The test compares the whole set, so both a
// missing type and an extra one fail.
const std::set<std::uint8_t> kIncomingTypes{1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                            11, 12, 13, 14, 16, 17, 18, 31, 37, 40};

TEST(SimpeerScenarios, SmokeSendsEveryIncomingTypeInWholeFramesWithALineEach) {
    std::set<std::uint8_t> types;
    for (const TimedFrame& timed : SmokeFrames()) {
        const Bytes& bytes = timed.frame.bytes;
        ASSERT_GE(bytes.size(), 5u);
        // Payload length plus the five header bytes must equal the frame size, so no frame is cut
        // or padded.
        EXPECT_EQ(PayloadLength(bytes) + 5, bytes.size());
        EXPECT_FALSE(timed.frame.logLines.empty());
        types.insert(bytes[0]);
    }
    EXPECT_EQ(types, kIncomingTypes);
}

TEST(SimpeerScenarios, MalformedKeepsEveryFrameWholeUntilTheOversizedLastOne) {
    // The argument is the payload length the last frame announces: 64 MiB + 1.
    const std::vector<TimedFrame> frames = MalformedFrames(64 * 1024 * 1024 + 1);
    std::set<std::uint8_t> unknownTypes;
    bool specialWithoutCommand = false;
    bool specialOfAllOnes = false;
    // The last frame is skipped here because it announces more payload than it carries.
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        const Bytes& bytes = frames[i].frame.bytes;
        ASSERT_GE(bytes.size(), 5u);
        ASSERT_EQ(PayloadLength(bytes) + 5, bytes.size()) << "frame " << i;
        if (!IsIncoming(bytes[0])) {
            unknownTypes.insert(bytes[0]);
        }
        if (bytes[0] == SPECIAL) {
            // Walk the records the way they were written, through the announced byte counts.
            for (std::size_t at = 5; at + 6 <= bytes.size();) {
                // A SPECIAL record holds its byte count as two 16-bit halves, low half at +2 and
                // high half at +4, followed by that many bytes.
                std::uint32_t n = U16At(bytes, at + 2) | U16At(bytes, at + 4) << 16;
                specialWithoutCommand |= n == 0;
                specialOfAllOnes |= n == 0xFFFFFFFF;
                // A count of zero or one beyond the frame ends the walk, since stepping by it
                // would either stay in place or leave the frame.
                if (n == 0 || n > bytes.size()) {
                    break;
                }
                at += 6 + n;
            }
        }
    }
    EXPECT_TRUE(specialWithoutCommand);
    EXPECT_TRUE(specialOfAllOnes);
    // The type bytes 0, 15 and 19 must be among the frames whose type IsIncoming rejects.
    for (std::uint8_t type : {0, 15, 19}) {
        EXPECT_TRUE(unknownTypes.count(type)) << int(type);
    }
    const Bytes& last = frames.back().frame.bytes;
    EXPECT_EQ(PayloadLength(last), 64u * 1024 * 1024 + 1);
    // Under 64 bytes are sent even though 64 MiB + 1 are announced, and the frame carries no log
    // line.
    EXPECT_LT(last.size(), 64u);
    EXPECT_TRUE(frames.back().frame.logLines.empty());
}

TEST(SimpeerScenarios, LoadWritesTheSameBytesAsTheRecordBuilders) {
    // With 3 objects and batch 2, the CREATE records split into frames of 2 and 1. The 5 positions
    // split into frames of 2, 2 and 1.
    LoadSettings settings;
    settings.objects = 3;
    settings.firstId = 100;
    settings.batch = 2;
    settings.count = 5;
    settings.rate = 10;
    auto scenario = MakeLoadScenario(settings);
    const std::vector<TimedFrame> frames = Drain(*scenario);
    // RESET, two CREATE frames of 2 and 1 records, then positions in frames of 2, 2 and 1.
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[1].frame.bytes[0], CREATE);
    // The second CREATE frame holds a single record and so a single log line.
    EXPECT_EQ(frames[2].frame.logLines.size(), 1u);
    std::vector<std::uint64_t> times;
    std::size_t positions = 0;
    for (std::size_t f = 3; f < frames.size(); ++f) {
        const Frame& frame = frames[f].frame;
        times.push_back(frames[f].timeUs);
        std::vector<Record> records;
        // Each SETPOS_2D record is 7 bytes: id, x and y as 16-bit values, then one byte.
        for (std::size_t at = 5; at + 7 <= frame.bytes.size(); at += 7) {
            const Bytes& b = frame.bytes;
            records.push_back(
                SetPos2DRecord(U16At(b, at), U16At(b, at + 2), U16At(b, at + 4), b[at + 6]));
            // Positions cycle through the ids from firstId: 100, 101, 102, 100, 101.
            EXPECT_EQ(U16At(b, at), 100 + positions++ % 3);
        }
        // Rebuilding each frame with SetPos2DRecord and FrameOf must give the same bytes and the
        // same log lines, so the load scenario and the record builders cannot drift apart.
        const Frame rebuilt = FrameOf(records);
        EXPECT_EQ(frame.bytes, rebuilt.bytes);
        EXPECT_EQ(frame.logLines, rebuilt.logLines);
    }
    EXPECT_EQ(positions, 5u);
    // 10 records a second: the frames of 2 records start 0.2 s apart.
    EXPECT_EQ(times, (std::vector<std::uint64_t>{0, 200000, 400000}));
}

// Every kind of the waiting scenario: one town, then frames of records of their size on the wire
// for the ids in turn (the batch records after the info texts of the same ids), then the mark.
TEST(SimpeerScenarios, WaitingSendsRecordsOfTheirSizeToTheIdsInTurnAfterOneTown) {
    struct Case {
        WaitingKind kind;
        std::vector<std::uint8_t> types; // of the frames between the town and the mark
        // For AGENT_INFO the id sits 16 bytes into a 20-byte record; for the other kinds it starts
        // the record.
        std::size_t idAt;                // where the id stands in a record
    };
    const Case cases[] = {
        {WaitingKind::Special, {SPECIAL, SPECIAL}, 0},
        {WaitingKind::SetInfo, {SETINFO, SETINFO}, 0},
        {WaitingKind::InfoAndBatch, {SETINFO, SET_BATCH_INFO, SETINFO, SET_BATCH_INFO}, 0},
        {WaitingKind::Agents, {AGENT_INFO, AGENT_INFO}, 14 + 1 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        WaitingSettings settings;
        settings.kind = c.kind;
        settings.firstId = 7;
        settings.ids = 3;
        settings.frames = 2;
        settings.batch = 4;
        settings.recordBytes = 20;
        auto scenario = MakeWaitingScenario(settings);
        const std::vector<TimedFrame> frames = Drain(*scenario);
        // The frames between the town and the mark follow c.types exactly, with one town frame
        // before them and one mark after.
        ASSERT_EQ(frames.size(), c.types.size() + 2);
        EXPECT_EQ(frames.front().frame.bytes[0], CREATE);
        // The town is a CREATE of id 1, read at the first record's offset 5.
        EXPECT_EQ(U16At(frames.front().frame.bytes, 5), 1);
        EXPECT_EQ(frames.back().frame.bytes[0], CREATE);
        EXPECT_EQ(U16At(frames.back().frame.bytes, 5), 65535) << "the mark";
        std::vector<std::uint16_t> ids;
        std::set<Bytes> records;
        // The 3 ids in turn over 2 frames of 4 records give 7, 8, 9, 7, 8, 9, 7, 8. For
        // InfoAndBatch the SETINFO frames alone give this sequence.
        for (std::size_t f = 1; f + 1 < frames.size(); ++f) {
            const Bytes& bytes = frames[f].frame.bytes;
            // Every record frame is due at time 0: the waiting kinds send all at once.
            EXPECT_EQ(frames[f].timeUs, 0u);
            ASSERT_EQ(bytes[0], c.types[f - 1]);
            // 4 records of 20 bytes make an 80-byte payload plus the 5-byte header, with one log
            // line per record.
            ASSERT_EQ(bytes.size(), 5u + 4 * 20);
            EXPECT_EQ(PayloadLength(bytes), 4u * 20);
            EXPECT_EQ(frames[f].frame.logLines.size(), 4u);
            for (std::size_t at = 5; at < bytes.size(); at += 20) {
                records.insert(Bytes(bytes.begin() + at, bytes.begin() + at + 20));
                // Batch records follow the info texts of the same ids.
                if (bytes[0] != SET_BATCH_INFO)
                    ids.push_back(U16At(bytes, at + c.idAt));
            }
        }
        EXPECT_EQ(ids, (std::vector<std::uint16_t>{7, 8, 9, 7, 8, 9, 7, 8}));
        // Collecting whole records in a set shows that every one differs, even across kinds
        // sharing an id.
        EXPECT_EQ(records.size(), c.types.size() * 4) << "no two records alike";
    }
    // The settings left at their defaults give a SPECIAL frame, per the check below. The 20-byte
    // record minus its 6 leading bytes leaves the count of 14.
    WaitingSettings special;
    special.frames = 1;
    special.batch = 1;
    special.recordBytes = 20;
    const std::vector<TimedFrame> frames = Drain(*MakeWaitingScenario(special));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(U16At(frames[1].frame.bytes, 7) | U16At(frames[1].frame.bytes, 9) << 16, 14)
        << "a SPECIAL's count: its command and 13 argument bytes";
    // Two ids from 65535 would need an id past the 16-bit range.
    EXPECT_THROW(MakeWaitingScenario({.firstId = 65535, .ids = 2}), std::invalid_argument);
    // Records of 6 bytes are refused, both for the default kind and for agents.
    EXPECT_THROW(MakeWaitingScenario({.recordBytes = 6}), std::invalid_argument);
    EXPECT_THROW(MakeWaitingScenario({.kind = WaitingKind::Agents, .recordBytes = 6}),
                 std::invalid_argument);
    // 2 frames of 6 agents make 12 names, and a 7-byte record leaves room for one distinguishing
    // digit.
    EXPECT_THROW(MakeWaitingScenario(
                     {.kind = WaitingKind::Agents, .frames = 2, .batch = 6, .recordBytes = 7}),
                 std::invalid_argument)
        << "one digit tells only ten agents apart";
    // Two 32 MiB records fill 64 MiB of payload, and the header takes the frame past 64 MiB.
    EXPECT_THROW(
        MakeWaitingScenario({.kind = WaitingKind::SetInfo, .batch = 2, .recordBytes = 32 << 20}),
        std::invalid_argument)
        << "a frame over 64 MiB";
}

// The town's own traffic at 25 frames a second, one step's frames due at once, the mark after
// the last step.
TEST(SimpeerScenarios, WaitingOrdinaryTrafficIsTheTownsOwnAtTwentyFiveFramesASecond) {
    auto scenario = MakeWaitingScenario({.kind = WaitingKind::Ordinary, .frames = 3});
    const std::vector<TimedFrame> frames = Drain(*scenario);
    // One town frame, 3 steps of 4 frames each, and the mark.
    ASSERT_EQ(frames.size(), 1u + 3 * 4 + 1);
    std::vector<std::string> lines;
    for (std::size_t f = 1; f < frames.size(); ++f) {
        // Frames of one step share a time: with f = 5, (5 - 1) / 4 = 1 step, which is due at 40000
        // µs.
        EXPECT_EQ(frames[f].timeUs, (f - 1) / 4 * 40000u) << f;
        for (const std::string& line : frames[f].frame.logLines)
            lines.push_back(line);
    }
    EXPECT_EQ(lines[0], "SETPOS_2D(ID=1, X=20000, Y=20000, ANGLE=0);\n");
    EXPECT_EQ(lines[1], "SETINFO(ID=1, STRING=\"Stock 0\");\n");
    EXPECT_EQ(lines[2], "AGENT_INFO(NAME=\"Clerk0\", TYPE=1, PARENT_ID=1);\n");
    EXPECT_EQ(lines[11], "AGENT_INFO(NAME=\"Clerk9\", TYPE=1, PARENT_ID=1);\n");
    EXPECT_EQ(lines[12], "REMOVE_AGENT(NAME=\"Clerk10\");\n");
    EXPECT_EQ(lines[21], "REMOVE_AGENT(NAME=\"Clerk19\");\n");
    EXPECT_EQ(lines[24], "AGENT_INFO(NAME=\"Clerk10\", TYPE=1, PARENT_ID=1);\n")
        << "the next step announces the other half";
    EXPECT_EQ(lines[34], "REMOVE_AGENT(NAME=\"Clerk0\");\n");
    // The mark comes one step period after the last step's frames at 2 × 40000.
    EXPECT_EQ(frames.back().timeUs, 3 * 40000u);
    EXPECT_EQ(U16At(frames.back().frame.bytes, 5), 65535) << "the mark";
}

TEST(SimpeerScenarios, LogisticsIsAReproducibleLivingWorld) {
    LogisticsSettings settings;
    settings.durationSeconds = 600;
    auto first = MakeLogisticsScenario(settings);
    const std::vector<TimedFrame> frames = Drain(*first);
    // A second scenario built from the same settings must repeat every frame byte for byte.
    auto again = MakeLogisticsScenario(settings);
    const std::vector<TimedFrame> repeated = Drain(*again);
    ASSERT_EQ(frames.size(), repeated.size());
    settings.seed = 2;
    auto other = MakeLogisticsScenario(settings);
    // Only the first 400 frames of another seed are drained, enough to show the stream depends on
    // the seed.
    const std::vector<TimedFrame> otherFrames = Drain(*other, 400);

    std::set<std::uint8_t> types;
    std::map<std::uint8_t, std::size_t> actions;
    std::map<std::uint64_t, std::set<std::uint16_t>> actionObjectsByTime;
    bool differs = false;
    std::uint64_t lastTime = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Bytes& bytes = frames[i].frame.bytes;
        ASSERT_EQ(bytes, repeated[i].frame.bytes) << "frame " << i;
        differs |= i < otherFrames.size() && bytes != otherFrames[i].frame.bytes;
        ASSERT_EQ(PayloadLength(bytes) + 5, bytes.size());
        // Frame times never go backwards.
        EXPECT_GE(frames[i].timeUs, lastTime);
        lastTime = frames[i].timeUs;
        types.insert(bytes[0]);
        if (bytes[0] == SETPOS_2D) {
            for (std::size_t at = 5; at + 7 <= bytes.size(); at += 7) {
                EXPECT_LT(U16At(bytes, at), 1000);
                EXPECT_LE(U16At(bytes, at + 2), 32768); // x within 0..400
            }
        }
        if (bytes[0] == ACTION) {
            // One record per frame is enough to find its object: the name ends at its zero.
            std::size_t at = 5;
            // Each ACTION record is a zero-ended name, a 16-bit object id and a one-byte action
            // code, so the next record starts 4 bytes past the zero.
            while (at < bytes.size()) {
                while (bytes[at] != 0) {
                    ++at;
                }
                const std::uint16_t parent = U16At(bytes, at + 1);
                ++actions[bytes[at + 3]];
                // The viewer keeps one action per object and frame: a second would be lost.
                EXPECT_TRUE(actionObjectsByTime[frames[i].timeUs].insert(parent).second)
                    << "two actions at object " << parent;
                at += 4;
            }
        }
    }
    EXPECT_TRUE(differs);
    // The stream runs to at least 599 of the 600 seconds.
    EXPECT_GE(lastTime, 599u * 1000 * 1000);
    std::set<std::uint8_t> expected = kIncomingTypes;
    // The logistics world is flat, so both 3D position types are left out of the expected set
    // while all others must appear.
    expected.erase(SETPOS_3D);
    expected.erase(SETPOS_3D_EXT);
    EXPECT_EQ(types, expected);
    // Each listed action code must appear at least once in the ten minutes.
    for (std::uint8_t code : {1, 2, 11, 12, 21, 41, 53, 54, 71, 72, 81}) {
        EXPECT_GT(actions[code], 0u) << "action " << int(code);
    }
}

// The line of SET_BATCH_INFO at an object: its id and text.
constexpr const char* kBatchAtObject =
    R"re(^SET_BATCH_INFO\(TYPE=1, ID=(\d+), X=0, Y=0, STRING="(.*)"\);)re";

// What a viewer knows of the logistics world from its log lines alone.
struct ShownWorld {
    // Every object's type stays known after later lines, keyed by id.
    std::map<std::uint16_t, std::string> objectType; // every object ever created
    std::map<std::string, std::uint16_t> cityId;
    // Holds the last x and y shown for each object.
    std::map<std::uint16_t, std::pair<unsigned, unsigned>> position;
    // Agents are erased on REMOVE_AGENT, so after reading the map holds the agents present at the
    // end.
    std::map<std::string, std::pair<std::uint16_t, unsigned>> agents; // name -> (host, type)
    std::map<std::uint16_t, std::string> batchText;                   // last one at each object

    // Each regex is anchored on its message name, so at most one matches a line; lines of other
    // types are ignored.
    void Read(const std::string& line) {
        static const std::regex create(R"re(^CREATE\(ID=(\d+), NAME="([^"]*)", TYPE="([^"]*)")re");
        static const std::regex position2d(R"re(^SETPOS_2D\(ID=(\d+), X=(\d+), Y=(\d+))re");
        static const std::regex agentInfo(
            R"re(^AGENT_INFO\(NAME="([^"]*)", TYPE=(\d+), PARENT_ID=(\d+))re");
        static const std::regex removeAgent(R"re(^REMOVE_AGENT\(NAME="([^"]*)")re");
        static const std::regex batch(kBatchAtObject);
        std::smatch m;
        if (std::regex_search(line, m, create)) {
            const auto id = static_cast<std::uint16_t>(std::stoi(m[1]));
            objectType[id] = m[3];
            // Cities are also found by name, so a request's destination can be turned into an id.
            if (m[3] == "CITY") {
                cityId[m[2]] = id;
            }
        } else if (std::regex_search(line, m, position2d)) {
            position[static_cast<std::uint16_t>(std::stoi(m[1]))] = {std::stoul(m[2]),
                                                                     std::stoul(m[3])};
        } else if (std::regex_search(line, m, agentInfo)) {
            agents[m[1]] = {static_cast<std::uint16_t>(std::stoi(m[3])), std::stoul(m[2])};
        } else if (std::regex_search(line, m, removeAgent)) {
            agents.erase(m[1]);
        } else if (std::regex_search(line, m, batch)) {
            batchText[static_cast<std::uint16_t>(std::stoi(m[1]))] = m[2];
        }
    }
};

// Reads the fields of one record in wire order.
struct FieldReader {
    // The reader keeps a reference, so the frame bytes must outlive it.
    const Bytes& bytes;
    std::size_t at;

    // bytes.at throws on a read past the end, which fails the test instead of reading stray
    // memory.
    std::uint8_t U8() { return bytes.at(at++); }
    std::uint16_t U16() {
        const std::uint16_t value = U16At(bytes, at);
        at += 2;
        return value;
    }
    // Collects characters up to the zero terminator and steps past the terminator.
    std::string Text() {
        std::string text;
        while (bytes.at(at) != 0) {
            text += static_cast<char>(bytes[at++]);
        }
        ++at;
        return text;
    }
};

std::vector<std::string> LinesOf(const std::vector<Frame>& frames) {
    std::vector<std::string> lines;
    for (const Frame& frame : frames) {
        lines.insert(lines.end(), frame.logLines.begin(), frame.logLines.end());
    }
    return lines;
}

// The name and id default to empty and 0 for selections that carry neither.
Selection Selected(MessageType type, std::string name = "", std::uint16_t id = 0) {
    return Selection{type, std::move(name), id};
}

TEST(SimpeerScenarios, LogisticsAnswersEachSelectionFromTheWorldItHasShown) {
    std::map<unsigned, std::size_t> agentsAnsweredByType;
    std::size_t requestsAnswered = 0;
    // Three durations give worlds at different stages, so answers are checked in different states.
    for (double seconds : {20.0, 90.0, 240.0}) {
        SCOPED_TRACE(std::to_string(seconds) + " s");
        LogisticsSettings settings;
        settings.durationSeconds = seconds;
        auto scenario = MakeLogisticsScenario(settings);
        ShownWorld world;
        // The whole stream is drained first, so the answers are checked against the world as shown
        // at its end.
        for (const TimedFrame& timed : Drain(*scenario)) {
            for (const std::string& line : timed.frame.logLines) {
                world.Read(line);
            }
        }
        std::vector<std::pair<Selection, std::vector<Frame>>> answers;
        // Keeps every selection with its reply for the checks at the end.
        auto answer = [&](const Selection& selection) {
            answers.emplace_back(selection, scenario->Answer(selection));
            return answers.back().second;
        };

        // Each hosted agent: its relations, at its object, naming objects of the world.
        for (const auto& [name, hosted] : world.agents) {
            const auto [host, type] = hosted;
            const std::vector<Frame> frames = answer(Selected(AGENT_SELECT, name, host));
            ASSERT_EQ(frames.size(), 1u) << name;
            EXPECT_EQ(LinesOf(frames), std::vector<std::string>{
                                           "RELATION_INFO_UPDATE(CONT_ID=" + std::to_string(host) +
                                           ", AGENT_NAME=" + name + ");\n"});
            // The reply reads as: host id, agent name, group count, then per group a title and a
            // 16-bit item count; each item is a text, an object id, a text and a byte.
            FieldReader reader{frames[0].bytes, 5};
            EXPECT_EQ(frames[0].bytes[0], RELATION_INFO_UPDATE);
            EXPECT_EQ(reader.U16(), host);
            EXPECT_EQ(reader.Text(), name);
            const int groups = reader.U8();
            EXPECT_GE(groups, 1) << name;
            for (int g = 0; g < groups; ++g) {
                reader.Text();
                for (int items = reader.U16(); items > 0; --items) {
                    const std::string item = reader.Text();
                    // Every object id named in a relation must belong to an object the stream
                    // created.
                    EXPECT_TRUE(world.objectType.count(reader.U16())) << name << ": " << item;
                    reader.Text();
                    EXPECT_LE(reader.U8(), 127);
                }
            }
            // The reader must end exactly at the frame's end, so no field is left over or missing.
            EXPECT_EQ(reader.at, frames[0].bytes.size());
            ++agentsAnsweredByType[type];
            // Not at another object, and nothing for the deselection.
            EXPECT_TRUE(answer(Selected(AGENT_SELECT, name, host == 0 ? 1 : 0)).empty()) << name;
            EXPECT_TRUE(answer(Selected(AGENT_DESELECT, name, host)).empty()) << name;
        }
        EXPECT_TRUE(answer(Selected(AGENT_SELECT, "Nobody", 3)).empty());

        // HumRed: the request list at HumRed's town.
        ASSERT_TRUE(world.agents.count("HumRed"));
        // HumRed's host must be a city, and the request list is given for that city.
        const std::uint16_t humRedTown = world.agents["HumRed"].first;
        EXPECT_EQ(world.objectType[humRedTown], "CITY");
        const std::vector<Frame> list = answer(Selected(HUMRED_SELECT));
        ASSERT_EQ(list.size(), 1u);
        FieldReader reader{list[0].bytes, 5};
        EXPECT_EQ(list[0].bytes[0], SHOW_REQUEST_IDS);
        EXPECT_EQ(reader.U16(), humRedTown);
        // The number of requests is one byte, followed by that many zero-ended texts.
        std::vector<std::string> requests(reader.U8());
        for (std::string& request : requests) {
            request = reader.Text();
        }
        EXPECT_EQ(LinesOf(list), std::vector<std::string>{
                                     "SHOW_REQUEST_IDS(CONT_ID=" + std::to_string(humRedTown) +
                                     ", COUNT=" + std::to_string(requests.size()) + ", ...);\n"});
        EXPECT_TRUE(answer(Selected(HUMRED_DESELECT)).empty());

        // Each listed request: its batch on its car, and a note at its destination.
        for (const std::string& request : requests) {
            const std::vector<std::string> lines =
                LinesOf(answer(Selected(REQUEST_SELECT, request)));
            // Each request reply has two lines: the batch on its car and the note at its
            // destination.
            ASSERT_EQ(lines.size(), 2u) << request;
            std::smatch m;
            ASSERT_TRUE(std::regex_search(lines[0], m, std::regex(kBatchAtObject))) << lines[0];
            const auto car = static_cast<std::uint16_t>(std::stoi(m[1]));
            EXPECT_EQ(world.objectType[car], "CAR") << request;
            // The car's batch text must match the last SET_BATCH_INFO shown at that car.
            EXPECT_EQ(m[2], world.batchText[car]) << request;
            // The destination is the text after '>' in the request, and it must name a city whose
            // last position is known.
            const std::string destination = request.substr(request.find('>') + 1);
            ASSERT_TRUE(world.cityId.count(destination)) << request;
            const auto [x, y] = world.position[world.cityId[destination]];
            EXPECT_TRUE(lines[1].starts_with("SET_BATCH_INFO(TYPE=2, ID=0, X=" + std::to_string(x) +
                                             ", Y=" + std::to_string(y) + ", STRING=\"<b>" +
                                             request + "<r>"))
                << lines[1];
            EXPECT_TRUE(answer(Selected(REQUEST_DESELECT, request)).empty());
            ++requestsAnswered;
        }
        // An unknown request gets no reply.
        EXPECT_TRUE(answer(Selected(REQUEST_SELECT, "REQ-9999 grain Pati>Bandung")).empty());

        // Never an agent's arrival or departure (rows are rebuilt and reselected), nor a request
        // list for a request (the list is rebuilt and its line reselected): either would loop.
        for (const auto& [selection, frames] : answers) {
            for (const Frame& frame : frames) {
                EXPECT_NE(frame.bytes[0], AGENT_INFO);
                EXPECT_NE(frame.bytes[0], REMOVE_AGENT);
                if (selection.type == REQUEST_SELECT) {
                    EXPECT_NE(frame.bytes[0], SHOW_REQUEST_IDS);
                }
            }
        }
    }
    // Robbers, drivers, traders, HumRed and stand-ins were all answered.
    for (unsigned type : {1, 2, 3, 5, 6}) {
        // Each agent type must have been answered at least once across the three durations.
        EXPECT_GT(agentsAnsweredByType[type], 0u) << "agent type " << type;
    }
    EXPECT_GT(requestsAnswered, 0u);
}

// Answers are asked after every frame of one scenario, while a twin scenario runs without them.
// Both streams must stay equal frame for frame and end together, so Answer leaves the stream
// unchanged.
TEST(SimpeerScenarios, LogisticsAnswersLeaveTheWorldsStreamAsItWas) {
    LogisticsSettings settings;
    settings.durationSeconds = 120;
    auto answering = MakeLogisticsScenario(settings);
    auto quiet = MakeLogisticsScenario(settings);
    std::size_t answers = 0;
    std::size_t frames = 0;
    while (auto next = answering->Next()) {
        auto same = quiet->Next();
        ASSERT_TRUE(same);
        ASSERT_EQ(next->frame.bytes, same->frame.bytes) << "frame " << frames;
        ASSERT_EQ(next->frame.logLines, same->frame.logLines) << "frame " << frames;
        // These names and ids are fixed, so a selection can get an empty reply when that agent is
        // not present at that moment.
        for (const Selection& selection :
             {Selected(HUMRED_SELECT), Selected(AGENT_SELECT, "Driver01", 25),
              Selected(AGENT_SELECT, "Robber1", 37), Selected(AGENT_SELECT, "PatiTrader", 18)}) {
            answers += answering->Answer(selection).size();
        }
        ++frames;
    }
    EXPECT_FALSE(quiet->Next());
    // More reply frames than stream frames shows that the answers were really produced and not all
    // empty.
    EXPECT_GT(answers, frames);
}

} // namespace
