/*
 * Turns the command line into an Options value or an error text. The Parser constructor registers
 * one handler per valued option in a map keyed by the option's name. Number and Real wrap each
 * handler with parsing and a range check, and a failure is stored in error_ instead of being
 * returned. Parse walks the arguments once. It handles the three flags itself and passes
 * "--name=value" or "--name value" to the handlers. The first bare word becomes the scenario and
 * later ones become its arguments. Only after the whole walk does Check test how the options
 * combine.
 */
#include "tools/simpeer/options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace simpeer {

namespace {

// Check rejects any scenario that is not listed here.
const std::vector<std::string> kScenarios{"smoke",     "logistics", "load", "waiting",
                                          "malformed", "script",    "hex",  "sink"};

// Accepts only a whole text that strtod reads as a finite number of 0 or more. "1.5x" leaves end
// on 'x' and fails, "inf" and "nan" fail isfinite, and "-2" fails the sign test.
std::optional<double> ParseReal(const std::string& text) {
    // On an empty text strtod reads nothing and returns 0 with end on the terminator, so without
    // this test an empty value would pass as 0.
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value) || value < 0) {
        return std::nullopt;
    }
    return value;
}

// Keeps the handler table and the first error, and writes straight into the caller's Options, so
// that object must outlive the Parser.
class Parser {
public:
    // Each Number range is checked before apply runs, so the casts inside the lambdas never
    // truncate. For example, --udp-port 70000 fails with the range in its message and leaves
    // udpPort unchanged.
    explicit Parser(Options& options) : o_(options) {
        Number("--udp-port", 1, 65535, [this](auto v) { o_.discovery.udpPort = Port(v); });
        Text("--discover", [this](const std::string& v) { o_.discovery.host = v; });
        Text("--name", [this](const std::string& v) { o_.discovery.scenarioName = v; });
        // A bad HOST:PORT stores the empty optional and sets error_, which ends the walk after
        // this argument.
        Text("--connect", [this](const std::string& v) {
            o_.connect = ParseHostPort(v);
            if (!o_.connect) {
                error_ = "--connect needs HOST:PORT, got \"" + v + "\"";
            }
        });
        Real("--timeout", [this](double v) { o_.retry.timeoutSeconds = v; });
        Number("--retry", 1, 60000, [this](auto v) { o_.retry.retryMs = static_cast<int>(v); });
        Number("--frames-per-send", 1, 1000000,
               [this](auto v) { o_.send.framesPerSend = static_cast<std::size_t>(v); });
        // 1ul << 30 caps one piece at 1 GiB.
        Number("--chunk", 1, 1ul << 30, [this](auto v) { o_.send.chunk = v; });
        Text("--split-at", [this](const std::string& v) { SplitAt(v); });
        Number("--pace", 0, 3600000, [this](auto v) { o_.send.paceMs = static_cast<int>(v); });
        Real("--speed", [this](double v) { o_.send.speed = v; });
        Real("--wait", [this](double v) { o_.send.waitSeconds = v; });
        Real("--windows", [this](double v) { o_.send.windowsEverySeconds = v; });
        Text("--record", [this](const std::string& v) { o_.recordPath = v; });
        Text("--expect", [this](const std::string& v) { o_.expectPath = v; });
        // ~0ul is the largest unsigned long, so the seed has no bound below that type's range.
        Number("--seed", 0, ~0ul, [this](auto v) { o_.logistics.seed = v; });
        // One option feeds both logistics and load. If an option is given twice, the later value
        // wins, because each handler only assigns.
        Real("--duration", [this](double v) {
            o_.logistics.durationSeconds = v;
            o_.load.durationSeconds = v;
        });
        Number("--cars", 0, 400, [this](auto v) { o_.logistics.cars = static_cast<unsigned>(v); });
        Number("--bandits", 0, 100,
               [this](auto v) { o_.logistics.bandits = static_cast<unsigned>(v); });
        Number("--objects", 1, 65536,
               [this](auto v) { o_.load.objects = static_cast<unsigned>(v); });
        // The same value is written to both load and waiting.
        Number("--first-id", 0, 65535, [this](auto v) {
            o_.load.firstId = static_cast<unsigned>(v);
            o_.waiting.firstId = static_cast<unsigned>(v);
        });
        Real("--rate", [this](double v) { o_.load.rate = v; });
        Number("--batch", 1, 1000000, [this](auto v) {
            o_.load.batch = static_cast<unsigned>(v);
            o_.waiting.batch = static_cast<unsigned>(v);
        });
        Number("--ids", 1, 65536, [this](auto v) { o_.waiting.ids = static_cast<unsigned>(v); });
        Number("--frames", 0, 1000000,
               [this](auto v) { o_.waiting.frames = static_cast<unsigned>(v); });
        // The upper bound is (64 << 20) - 5 = 67108859 bytes.
        Number("--record-bytes", 1, (64 << 20) - 5,
               [this](auto v) { o_.waiting.recordBytes = static_cast<unsigned>(v); });
        Text("--kind", [this](const std::string& v) {
            // The map is built on every call. An unknown kind sets error_ and returns before
            // touching o_.waiting.kind, so the kind keeps its previous value.
            const std::map<std::string, WaitingKind> kinds{
                {"special", WaitingKind::Special},
                {"setinfo", WaitingKind::SetInfo},
                {"info-and-batch", WaitingKind::InfoAndBatch},
                {"agents", WaitingKind::Agents},
                {"ordinary", WaitingKind::Ordinary}};
            const auto kind = kinds.find(v);
            if (kind == kinds.end()) {
                error_ =
                    "--kind needs special, setinfo, info-and-batch, agents or ordinary, got \"" +
                    v + "\"";
                return;
            }
            o_.waiting.kind = kind->second;
        });
        Number("--count", 0, ~0ul, [this](auto v) { o_.load.count = v; });
        // The bound 0xFFFFFFFF keeps the cast to std::uint32_t exact.
        Number("--oversize", 0, 0xFFFFFFFFul,
               [this](auto v) { o_.oversizeLength = static_cast<std::uint32_t>(v); });
        Number("--port", 0, 65535, [this](auto v) { o_.sinkPort = Port(v); });
    }

    std::optional<std::string> Parse(const std::vector<std::string>& arguments) {
        // The loop stops as soon as a handler has set error_, so only the first bad value is
        // reported.
        for (std::size_t i = 0; i < arguments.size() && !error_; ++i) {
            const std::string& argument = arguments[i];
            // These are exact matches only, so "--help=1" goes on to the handler lookup and is
            // reported as an unknown option.
            if (argument == "--help" || argument == "-h") {
                o_.help = true;
            } else if (argument == "--dry-run") {
                o_.dryRun = true;
            } else if (argument == "--show-bytes") {
                o_.send.showBytes = true;
            } else if (argument.starts_with("--")) {
                const std::size_t equals = argument.find('=');
                const std::string name = argument.substr(0, equals);
                auto handler = handlers_.find(name);
                // An unknown name returns at once; unlike handler failures, it does not pass
                // through error_.
                if (handler == handlers_.end()) {
                    return "unknown option " + name;
                }
                if (equals != std::string::npos) {
                    handler->second(argument.substr(equals + 1));
                } else if (i + 1 < arguments.size()) {
                    // ++i consumes the value, so the loop does not also treat it as a positional
                    // word.
                    handler->second(arguments[++i]);
                } else {
                    return name + " needs a value";
                }
            } else if (o_.scenario.empty()) {
                o_.scenario = argument;
            } else {
                o_.arguments.push_back(argument);
            }
        }
        // A handler error takes priority over Check, so a bad value is reported even when the
        // scenario is also missing.
        if (error_) {
            return error_;
        }
        return Check();
    }

private:
    // Called only after Number's range check, so the narrowing keeps the value.
    static std::uint16_t Port(unsigned long value) { return static_cast<std::uint16_t>(value); }

    // Text handlers accept any value, including an empty one such as "--record=".
    void Text(const std::string& name, std::function<void(const std::string&)> apply) {
        handlers_[name] = std::move(apply);
    }
    // Wraps apply with ParseNumber against [low, high]. For example, --retry 0 sets error_ to
    // "--retry needs a whole number from 1 to 60000, got "0"" and apply never runs.
    void Number(const std::string& name, unsigned long low, unsigned long high,
                std::function<void(unsigned long)> apply) {
        // name, low, high and apply are captured by value because the lambda outlives this call;
        // this is captured so the lambda can reach error_.
        handlers_[name] = [this, name, low, high, apply](const std::string& value) {
            auto number = ParseNumber(value, low, high);
            if (!number) {
                error_ = name + " needs a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", got \"" + value + "\"";
                return;
            }
            apply(*number);
        };
    }
    // Follows the same pattern as Number but uses ParseReal, so every real-valued option accepts 0
    // and up with no upper bound.
    void Real(const std::string& name, std::function<void(double)> apply) {
        handlers_[name] = [this, name, apply](const std::string& value) {
            auto number = ParseReal(value);
            if (!number) {
                error_ = name + " needs a number of 0 or more, got \"" + value + "\"";
                return;
            }
            apply(*number);
        };
    }

    // Appends each comma-separated offset in the order given, without sorting or removing repeats.
    // A second --split-at adds to the same list.
    void SplitAt(const std::string& list) {
        std::size_t start = 0;
        // When no comma is left, comma is npos and substr takes the rest of the text. For example,
        // "3,10,17" yields 3, 10 and then 17 before the break.
        while (start <= list.size()) {
            std::size_t comma = list.find(',', start);
            std::string item = list.substr(start, comma - start);
            // Each offset must lie between 1 and half the unsigned long range.
            auto offset = ParseNumber(item, 1, ~0ul >> 1);
            if (!offset) {
                // Offsets read before the bad item stay in the list, but the error ends parsing
                // anyway.
                error_ = "--split-at needs stream offsets like 3,10,17, got \"" + list + "\"";
                return;
            }
            o_.send.splitAt.push_back(*offset);
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
    }

    std::optional<std::string> Check() const {
        // --help skips every check, so "simpeer --help" with no scenario is accepted.
        if (o_.help) {
            return std::nullopt;
        }
        if (o_.scenario.empty()) {
            return std::string("no scenario given");
        }
        if (std::find(kScenarios.begin(), kScenarios.end(), o_.scenario) == kScenarios.end()) {
            return "unknown scenario \"" + o_.scenario + "\"";
        }
        // script takes exactly one file and hex takes one or more runs; every other scenario must
        // take no positional arguments.
        if (o_.scenario == "script" && o_.arguments.size() != 1) {
            return std::string("script needs exactly one file");
        }
        if (o_.scenario == "hex" && o_.arguments.empty()) {
            return std::string("hex needs at least one run of hex bytes");
        }
        if (o_.scenario != "script" && o_.scenario != "hex" && !o_.arguments.empty()) {
            return "unexpected argument \"" + o_.arguments.front() + "\"";
        }
        // --dry-run is meant for --expect, so it cannot be combined with --record, which already
        // sends nothing.
        if (!o_.recordPath.empty() && o_.dryRun) {
            return std::string("--record already sends nothing; --dry-run is for --expect");
        }
        // The count follows what a viewer was sent and what it selected: without one it would
        // print nothing.
        if (o_.send.windowsEverySeconds > 0 && (o_.dryRun || !o_.recordPath.empty())) {
            return std::string("--windows counts a viewer's windows; ") +
                   (o_.dryRun ? "--dry-run" : "--record") + " sends to no viewer";
        }
        return std::nullopt;
    }

    // Refers to the caller's Options; every handler writes into it.
    Options& o_;
    // Keyed by the option name with its leading dashes, which is the part before any '='.
    std::map<std::string, std::function<void(const std::string&)>> handlers_;
    // Set by the first failing handler; Parse checks it before each argument and again after the
    // loop.
    std::optional<std::string> error_;
};

} // namespace

// Every option that is not given keeps its member default. The Parser writes into this local
// Options, which is returned only if Parse found no error.
std::variant<Options, std::string> ParseOptions(const std::vector<std::string>& arguments) {
    Options options;
    Parser parser(options);
    // Parse returns either an error text or nullopt; an error text becomes the variant's string
    // alternative.
    if (auto error = parser.Parse(arguments)) {
        return *error;
    }
    return options;
}

// Returns a string literal, so the pointer stays valid for the whole run. The HELP delimiter lets
// the text contain quotes and parentheses.
const char* HelpText() {
    return R"HELP(Usage: simpeer [OPTIONS] SCENARIO [ARGUMENTS]

Plays the simulation's side of the viewers' protocol: finds a viewer by UDP discovery (or
connects to it directly), sends a scenario's frames over TCP and prints every selection message
the viewer sends back ("Viewer sent AGENT_SELECT(NAME="Driver01", ID=25)"). It can instead write
the scenario as a recording file, and it can write the log lines the viewer should write.

Scenarios:
  smoke               every incoming message type at least once, in a small world
  logistics           a living world: 25 towns, cars driving between them along roads,
                      bandits, agents hosted and migrating, actions, connections, visibility,
                      info texts, charts, relation and request lists, batch info; runs until
                      stopped (Ctrl-C) or for --duration seconds; answers an agent's selection
                      with its relations, HumRed's with the request list, a request's with
                      batch info on its car and at its destination
  load                many cars (--objects) moving at a chosen rate (--rate, --batch)
  waiting             one town (id 1), then frames of records (--kind) for ids that get no
                      object: what a viewer keeps for objects that never come; last a CREATE
                      of id 65535, which a viewer of fewer ids answers with "Object ID is too
                      big!" once it has taken in everything before it
  malformed           hostile input: truncated records, huge counts and lengths, unknown
                      types, ids out of range, SPECIAL with N = 0 and N = 0xFFFFFFFF; the last
                      frame announces a payload over 64 MiB, after which the viewer drops the
                      connection
  script FILE         frames from a text file (syntax below)
  hex HEX...          each argument is a run of raw bytes in hex ("01 00000000"), sent as is
  sink                listen on --port, read and count bytes until the peer closes (a
                      baseline for throughput measurements)

Finding the viewer (default: discovery):
  --discover HOST     where discovery requests go (default 127.0.0.1; may be a broadcast
                      address such as 255.255.255.255)
  --udp-port PORT     discovery port (default 5555)
  --name NAME         scenario name in the request "Are you there?NAME" (default "default")
  --connect HOST:PORT connect directly instead
  --timeout SECONDS   give up finding or connecting after this long (default 10; 0 = never)
  --retry MS          pause between discovery requests and connection attempts (default 500)

Sending:
  --frames-per-send N gather up to N whole frames into one send (default 1)
  --chunk N           cut every send into pieces of at most N bytes (1 = byte by byte)
  --split-at LIST     also cut the byte stream at these offsets from its start, e.g. 3,10,17
  --pace MS           pause after every piece sent (default 0)
  --speed F           play scenario time F times as fast (default 1; 0 = no waiting at all)
  --wait SECONDS      after the scenario, keep the connection this long, printing what the
                      viewer sends (default 0); then simpeer closes its sending side and waits
                      up to 2 s for the viewer to close
  --windows SECONDS   every SECONDS of scenario time, print how many windows the viewer holds
                      open for what was sent: "Open windows at 60 s: 412 (1 free batch windows)"
                      (agents, chart and batch windows; those a request selection clears are
                      taken as cleared); not with --dry-run or --record, which send to no viewer

Output:
  --record FILE       write the scenario to a recording file instead of sending it
  --expect FILE       write the log lines the viewer is expected to write for what was sent
                      (or recorded), in order
  --dry-run           connect to nothing: with --expect, only write the expected lines
  --show-bytes        print every frame the viewer sends also as its bytes in hex, on the
                      line after its description: "Viewer sent bytes 26 00 00 00 00"
                      (lower-case pairs, one blank between them, the header included)

Scenario settings:
  --seed N            logistics: random seed (default 1; the same seed gives the same world)
  --duration SECONDS  logistics, load: stop after this much scenario time (0 = no limit)
  --cars N            logistics: cars, 0 to 400 (default 12)
  --bandits N         logistics: bandit cars, 0 to 100 (default 3)
  --objects N         load: cars (default 500)
  --first-id N        load: id of the first car (default 0); waiting: the first id the
                      records go to (default 500)
  --rate N            load: position records per second (default 10000; 0 = as fast as possible)
  --batch N           load: records per frame (default 100); waiting: (default 8000)
  --kind KIND         waiting: what the records are (default special):
                        special         SPECIAL, command 0, the argument bytes counting up
                        setinfo         SETINFO with a text
                        info-and-batch  each frame of SETINFO followed by one of SET_BATCH_INFO
                                        (TYPE 1) for the same ids
                        agents          AGENT_INFO of new agents (names of digits), parented by
                                        the ids
                        ordinary        no records for other ids: the town's own traffic, 25
                                        frames a second (a position, an info text, ten agents
                                        announced and ten others removed)
  --ids N             waiting: the records go to N ids in turn from --first-id (default 1)
  --frames N          waiting: frames of records (default 30)
  --record-bytes N    waiting: bytes of each record on the wire (default 1024), the bytes
                      besides its text or arguments included: at least 7 for special, 3 for
                      setinfo, 4 for info-and-batch, 6 for agents; a frame at most 64 MiB
  --count N           load: stop after N position records (default 0 = no limit)
  --oversize N        malformed: payload length announced by the last frame (default 67108865)
  --port PORT         sink: port to listen on (default 0 = any free port, printed)

Scripts: one record or frame per line; '#' starts a comment line.
  CREATE ID=1 NAME="Jakarta" TYPE="CITY" TEXTURE="TEXTURE_CITY_BAZE" RADIUS=3277
  +CREATE ID=2 NAME="Car01" TYPE="CAR" TEXTURE="TEXTURE_CAR_KABINA_TEXTURE07" RADIUS=0
                      a leading + adds the record to the frame of the line before
  RESET [PAYLOAD=1,2]   VISIBILITY IDS=1,2,2,3 [ODD=1]
  SETPOS_2D ID= X= Y= ANGLE=      SETPOS_3D / SETPOS_3D_EXT ID= X= Y= Z= ANGLE1= ANGLE2= ANGLE3=
  KILL ID=   SETINFO ID= STRING=   CONNECTION TYPE= ID1= ID2=   SPECIAL ID= CMD= [ARGS=1,2]
  AGENT_INFO NAME= TYPE= PARENT_ID= [PAIRS="k","v"]   REMOVE_AGENT NAME=
  SETINFO_FRAME ID= COLOR=   ACTION AGENT_NAME= PARENT_ID= TYPE=   SETRADIUS ID= RADIUS=
  SETCHART ID= CHART_NAME= BAR="label",colour,value SQUARES="label","name",colour,... KIND=3
  REMOVECHART ID= CHART_NAME=
  RELATION_INFO_UPDATE CONT_ID= AGENT_NAME= GROUP="name" ITEM="name",id,"text",level ...
  SET_BATCH_INFO TYPE=1 ID= STRING=  |  TYPE=2 X= Y= STRING=  |  TYPE=n STRING=
  SHOW_REQUEST_IDS CONT_ID= [NAMES="a","b"]
  hex 01 00 00 00 00    raw bytes, no expected log line
  expect TEXT           an expected log line, as is
  sleep MS              later lines are due MS milliseconds later
Numbers are decimal or 0x hex; texts are quoted, with \" \\ \n \t \xHH.

Exit codes: 0 done (also when stopped by Ctrl-C), 1 bad command line, script or hex,
2 no viewer found or no connection, 3 the viewer closed the connection before the scenario
ended, 4 a file could not be read or written.
)HELP";
}

} // namespace simpeer
