/*
 * Checks ParseOptions, which turns a command line into either an Options value or an error message
 * in the same variant. One test reads values given as the next argument or after an equals sign
 * and checks which settings they fill. The other feeds a table of bad command lines and compares
 * the exact message for each.
 */
#include "tools/simpeer/options.h"

#include <gtest/gtest.h>

using namespace simpeer;

namespace {

// Returns the parse error text, or an empty string when parsing produced Options, so an empty
// result means the arguments were accepted.
std::string ErrorOf(const std::vector<std::string>& arguments) {
    auto parsed = ParseOptions(arguments);
    const auto* error = std::get_if<std::string>(&parsed);
    return error ? *error : "";
}

TEST(SimpeerOptions, ValuesComeAfterTheOptionOrAfterAnEqualsSign) {
    // The scenario name may stand among the options: "load" comes after --chunk 1 here. --speed=0
    // is accepted because zero is within the allowed range.
    auto parsed =
        ParseOptions({"--chunk", "1", "load", "--split-at=3,10,17", "--speed=0", "--connect",
                      "127.0.0.1:4000", "--count", "5", "--duration", "2.5"});
    // The error is streamed only on failure, and the ASSERT stops the test before
    // std::get<Options> below could throw.
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<std::string>(parsed);
    const Options& options = std::get<Options>(parsed);
    EXPECT_EQ(options.scenario, "load");
    EXPECT_EQ(options.send.chunk, 1u);
    EXPECT_EQ(options.send.splitAt, (std::vector<std::uint64_t>{3, 10, 17}));
    EXPECT_EQ(options.send.speed, 0.0);
    ASSERT_TRUE(options.connect);
    EXPECT_EQ(options.connect->ToString(), "127.0.0.1:4000");
    EXPECT_EQ(options.load.count, 5u);
    EXPECT_EQ(options.load.durationSeconds, 2.5);
    // One --duration fills both the load and the logistics durations.
    EXPECT_EQ(options.logistics.durationSeconds, 2.5);

    // A waiting kind is given by its hyphenated name, and --record-bytes takes a plain byte count.
    auto waiting = ParseOptions({"waiting", "--kind=info-and-batch", "--record-bytes", "52428800"});
    ASSERT_TRUE(std::holds_alternative<Options>(waiting)) << std::get<std::string>(waiting);
    EXPECT_EQ(std::get<Options>(waiting).waiting.kind, WaitingKind::InfoAndBatch);
    EXPECT_EQ(std::get<Options>(waiting).waiting.recordBytes, 52428800u);
}

TEST(SimpeerOptions, MistakesAreNamed) {
    // Each pair is a command line and the whole expected message, so any change of wording or of a
    // bound fails here.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{}, "no scenario given"},
        {{"fly"}, "unknown scenario \"fly\""},
        {{"smoke", "--fast"}, "unknown option --fast"},
        {{"smoke", "--chunk"}, "--chunk needs a value"},
        {{"smoke", "--chunk", "0"}, "--chunk needs a whole number from 1 to 1073741824, got \"0\""},
        {{"smoke", "--udp-port", "70000"},
         "--udp-port needs a whole number from 1 to 65535, got \"70000\""},
        {{"smoke", "--connect", "localhost"}, "--connect needs HOST:PORT, got \"localhost\""},
        {{"smoke", "--speed", "-1"}, "--speed needs a number of 0 or more, got \"-1\""},
        {{"smoke", "--split-at", "3,,4"},
         "--split-at needs stream offsets like 3,10,17, got \"3,,4\""},
        {{"script"}, "script needs exactly one file"},
        {{"hex"}, "hex needs at least one run of hex bytes"},
        {{"smoke", "extra"}, "unexpected argument \"extra\""},
        {{"smoke", "--record", "a", "--dry-run"},
         "--record already sends nothing; --dry-run is for --expect"},
        {{"logistics", "--duration", "60", "--windows", "30", "--dry-run"},
         "--windows counts a viewer's windows; --dry-run sends to no viewer"},
        {{"logistics", "--windows=30", "--duration", "60", "--record", "a"},
         "--windows counts a viewer's windows; --record sends to no viewer"},
        {{"waiting", "--kind", "names"},
         "--kind needs special, setinfo, info-and-batch, agents or ordinary, got \"names\""},
    };
    for (const auto& [arguments, message] : cases) {
        EXPECT_EQ(ErrorOf(arguments), message);
    }
    // --help needs no scenario and is not reported as an error.
    EXPECT_EQ(ErrorOf({"--help"}), "");
    // With --windows 0 the conflict with --dry-run is not raised, so only a nonzero window count
    // is refused when no viewer is sent to.
    EXPECT_EQ(ErrorOf({"logistics", "--windows", "0", "--duration", "60", "--dry-run"}), "");
}

} // namespace
