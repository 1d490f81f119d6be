#pragma once

#include "tools/simpeer/connect.h"
#include "tools/simpeer/scenario.h"
#include "tools/simpeer/sender.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace simpeer {

struct Options {
    bool help = false;
    std::string scenario; // smoke, logistics, load, waiting, malformed, script, hex, sink
    std::vector<std::string> arguments; // the script file, or the hex texts

    std::optional<Endpoint> connect; // a direct connection instead of discovery
    DiscoverySettings discovery;
    RetrySettings retry;
    SendSettings send;

    std::string recordPath;
    std::string expectPath;
    bool dryRun = false;

    LogisticsSettings logistics;
    LoadSettings load;
    WaitingSettings waiting;
    std::uint32_t oversizeLength = 64 * 1024 * 1024 + 1;
    std::uint16_t sinkPort = 0;
};

// The options, or the reason they cannot be used.
std::variant<Options, std::string> ParseOptions(const std::vector<std::string>& arguments);
const char* HelpText();

} // namespace simpeer
