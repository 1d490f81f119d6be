/*
 * Carries out one run described by the options. It builds the scenario, then writes its frames to
 * a recording file, walks them for a dry run, or sends them to a viewer given by address or found
 * by discovery. When an expect path is set, every frame's expected log lines also go to that file.
 * Failures become exit codes: unreadable scripts and files give EXIT_FILE_ERROR, and bad scenario
 * input gives EXIT_BAD_INPUT. The sink scenario skips all of this.
 */
#include "tools/simpeer/runner.h"

#include "tools/simpeer/recording_writer.h"
#include "tools/simpeer/tcp_sink.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace simpeer {

namespace {

// Any name not matched above falls through to the load scenario.
std::unique_ptr<Scenario> MakeScenario(const Options& options) {
    const std::string& name = options.scenario;
    if (name == "smoke") {
        return std::make_unique<FrameListScenario>(SmokeFrames());
    }
    if (name == "malformed") {
        return std::make_unique<FrameListScenario>(MalformedFrames(options.oversizeLength));
    }
    if (name == "hex") {
        return std::make_unique<FrameListScenario>(HexFrames(options.arguments));
    }
    if (name == "script") {
        std::ifstream file(options.arguments.front());
        if (!file) {
            throw std::ios_base::failure("cannot read \"" + options.arguments.front() + "\"");
        }
        return std::make_unique<FrameListScenario>(ParseScript(file));
    }
    if (name == "logistics") {
        return MakeLogisticsScenario(options.logistics);
    }
    if (name == "waiting") {
        WaitingSettings waiting = options.waiting;
        // Waiting and load frames carry log lines only when an expect file will take them.
        waiting.logLines = !options.expectPath.empty();
        return MakeWaitingScenario(waiting);
    }
    LoadSettings load = options.load;
    load.logLines = !options.expectPath.empty();
    return MakeLoadScenario(load);
}

// Whether the scenario ends by itself, as a file of it must.
bool IsFinite(const Options& options) {
    if (options.scenario == "logistics") {
        // A duration of 0 means the logistics world runs until stopped.
        return options.logistics.durationSeconds > 0;
    }
    if (options.scenario == "load") {
        return options.load.count > 0 || options.load.durationSeconds > 0;
    }
    // Frame lists and the waiting scenario always end.
    return true;
}

void WriteLines(const Frame& frame, std::ostream* expect) {
    if (expect == nullptr) {
        return;
    }
    for (const std::string& line : frame.logLines) {
        *expect << line;
    }
}

int WriteRecording(Scenario& scenario, const Options& options, std::ostream* expect,
                   Console console) {
    RecordingWriter writer(options.recordPath);
    if (!writer.IsOpen()) {
        console.err << "simpeer: cannot create \"" << options.recordPath << "\"\n";
        return EXIT_FILE_ERROR;
    }
    while (auto next = scenario.Next()) {
        // A frame with no bytes, such as a script's expect line, is not recorded, but its lines
        // still go to the expect file in order.
        if (next->frame.bytes.empty()) {
            WriteLines(next->frame, expect);
            continue;
        }
        // Recording times are whole milliseconds: 2,500,999 µs is written as 2500.
        if (!writer.Write(next->timeUs / 1000, next->frame.bytes)) {
            console.err << "simpeer: cannot write \"" << options.recordPath << "\"\n";
            return EXIT_FILE_ERROR;
        }
        WriteLines(next->frame, expect);
    }
    // Close can still fail on the final write, so success is reported only after it.
    if (!writer.Close()) {
        console.err << "simpeer: cannot write \"" << options.recordPath << "\"\n";
        return EXIT_FILE_ERROR;
    }
    console.out << "Wrote " << writer.RecordCount() << " records to \"" << options.recordPath
                << "\"." << std::endl;
    return EXIT_DONE;
}

int SendToViewer(Scenario& scenario, const Options& options, std::ostream* expect,
                 Console console) {
    // An explicit address skips discovery. Discovery and connection share the same retry settings.
    std::optional<Endpoint> endpoint = options.connect;
    if (!endpoint) {
        endpoint = Discover(options.discovery, options.retry, console);
    }
    std::optional<Socket> socket;
    if (endpoint) {
        socket = ConnectTcp(*endpoint, options.retry, console);
    }
    if (!socket) {
        return EXIT_NO_VIEWER;
    }
    PeerLink link(std::move(*socket));
    console.out << "Sending \"" << options.scenario << "\" ..." << std::endl;
    ScenarioSender sender(link, options.send, console, expect);
    const SendReport report = sender.Run(scenario);
    // Two counts of at most 20 digits plus the fixed text fit well within 128 bytes.
    char summary[128];
    std::snprintf(summary, sizeof summary, "Sent %llu frames (%llu bytes) in %.3f s.",
                  static_cast<unsigned long long>(report.frames),
                  static_cast<unsigned long long>(report.bytes), report.seconds);
    console.out << summary << std::endl;
    switch (report.outcome) {
    case SendOutcome::ViewerClosed:
        console.out << "Viewer closed the connection before the scenario ended." << std::endl;
        return EXIT_VIEWER_CLOSED;
    case SendOutcome::Stopped:
        console.out << "Stopped." << std::endl;
        return EXIT_DONE;
    case SendOutcome::Completed:
        return EXIT_DONE;
    }
    // Reached only if the outcome holds a value outside the enum.
    return EXIT_DONE;
}

} // namespace

int Run(const Options& options, Console console) {
    // The sink needs no scenario, expect file or recording.
    if (options.scenario == "sink") {
        return RunSink(options.sinkPort, console);
    }
    std::unique_ptr<Scenario> scenario;
    try {
        scenario = MakeScenario(options);
    } catch (const std::ios_base::failure& error) {
        console.err << "simpeer: " << error.what() << "\n";
        return EXIT_FILE_ERROR;
    } catch (const std::exception& error) {
        console.err << "simpeer: " << error.what() << "\n";
        return EXIT_BAD_INPUT;
    }
    // A scenario without an end would never finish a file or a dry run. The check comes after
    // MakeScenario, so scenario errors are reported first.
    if ((!options.recordPath.empty() || options.dryRun) && !IsFinite(options)) {
        console.err << "simpeer: a recording or a dry run needs an end: give --duration"
                    << (options.scenario == "load" ? " or --count" : "") << "\n";
        return EXIT_BAD_INPUT;
    }
    std::ofstream expectFile;
    if (!options.expectPath.empty()) {
        // Binary mode keeps each "\n" exactly as the lines hold it.
        expectFile.open(options.expectPath, std::ios::binary | std::ios::trunc);
        if (!expectFile) {
            console.err << "simpeer: cannot create \"" << options.expectPath << "\"\n";
            return EXIT_FILE_ERROR;
        }
    }
    std::ostream* expect = expectFile.is_open() ? &expectFile : nullptr;

    int code = EXIT_DONE;
    if (!options.recordPath.empty()) {
        code = WriteRecording(*scenario, options, expect, console);
    } else if (options.dryRun) {
        while (auto next = scenario->Next()) {
            WriteLines(next->frame, expect);
        }
    } else {
        code = SendToViewer(*scenario, options, expect, console);
    }
    if (expect != nullptr) {
        // A write error may surface only when close flushes. An error code from the run itself is
        // kept in preference to EXIT_FILE_ERROR.
        expectFile.close();
        if (!expectFile) {
            console.err << "simpeer: cannot write \"" << options.expectPath << "\"\n";
            return code == EXIT_DONE ? EXIT_FILE_ERROR : code;
        }
    }
    return code;
}

} // namespace simpeer
