/*
 * Parses a test input script into events in frame order and replays them through an event-queue
 * input source, where each call of the source is one frame. The source keeps a cursor into the
 * sorted list and a frame counter. Key events go through the keyboard driver so that held keys are
 * recorded; other events are posted.
 */
#include "engine/input_script.h"

#include "engine/event_queue.h"
#include "engine/keyboard.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace engine {

namespace {

// A single non-digit character is its own code ('a' gives 97); otherwise the whole word must be a
// positive number, so "27" passes while "27x" and "0" fail.
bool ReadKey(std::istringstream& in, int& code) {
    std::string word;
    if (!(in >> word))
        return false;
    if (word.size() == 1 && (word[0] < '0' || word[0] > '9')) {
        code = static_cast<unsigned char>(word[0]);
        return true;
    }
    std::istringstream number(word);
    return static_cast<bool>(number >> code) && number.eof() && code > 0;
}

} // namespace

std::vector<ScriptedEvent> ParseInputScript(std::istream& script, const std::string& name) {
    std::vector<ScriptedEvent> events;
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        const auto hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::string verb;
        ScriptedEvent scripted;
        // Blank or comment-only lines are skipped silently; other lines without a readable frame
        // are reported.
        if (!(in >> scripted.frame)) {
            if (in.eof() && line.find_first_not_of(" \t\r") == std::string::npos)
                continue; // blank line
            std::fprintf(stderr, "%s:%d: input line skipped\n", name.c_str(), number);
            continue;
        }
        Event& e = scripted.event;
        bool ok = scripted.frame >= 1 && static_cast<bool>(in >> verb);
        if (ok && (verb == "key" || verb == "keydown" || verb == "keyup")) {
            ok = ReadKey(in, e.keyCode);
            e.type = kEventKeyboard;
            e.keyCooked = e.keyCode;
            e.keyDown = verb != "keyup";
            // For key, the down event is pushed now and scripted is turned into the up event,
            // which is pushed below once the line checks out.
            if (ok && verb == "key") {
                events.push_back(scripted);
                e.keyDown = false;
            }
        } else if (ok && verb == "wait") {
            ok = static_cast<bool>(in >> scripted.waitFor);
        } else if (ok && verb == "move") {
            e.type = kEventMouseMove;
            ok = static_cast<bool>(in >> e.x >> e.y);
        } else if (ok && (verb == "down" || verb == "up")) {
            e.type = verb == "down" ? kEventMouseDown : kEventMouseUp;
            ok = static_cast<bool>(in >> e.x >> e.y >> e.button) && e.button >= 1 && e.button <= 3;
        } else {
            ok = false;
        }
        std::string rest;
        // Trailing words spoil the line; for key, the down event already pushed is taken back.
        if (!ok || (in >> rest)) {
            if (ok && verb == "key")
                events.pop_back();
            std::fprintf(stderr, "%s:%d: input line skipped\n", name.c_str(), number);
            continue;
        }
        events.push_back(scripted);
    }
    // The sort is stable, so lines of one frame keep their order and a key's down event stays
    // before its up event.
    std::stable_sort(
        events.begin(), events.end(),
        [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    return events;
}

void AddInputScript(EventQueue& queue, std::weak_ptr<KeyboardDriver> keyboard,
                    std::vector<ScriptedEvent> events) {
    queue.AddInputSource([keyboard = std::move(keyboard), events = std::move(events),
                          next = size_t{0}, frame = 0](EventQueue& q) mutable {
        ++frame;
        // A wait whose file is missing leaves the cursor on it, so it is checked again next frame;
        // everything after it waits and then arrives together.
        for (; next < events.size() && events[next].frame <= frame; ++next) {
            if (const std::string& path = events[next].waitFor; !path.empty()) {
                // A failing exists reports false through the error code instead of throwing, which
                // counts as the file not being there yet.
                std::error_code unknown;
                if (!std::filesystem::exists(path, unknown))
                    break;
                continue;
            }
            const Event& e = events[next].event;
            if (e.type != kEventKeyboard) {
                q.Post(e);
            } else if (const auto held = keyboard.lock()) {
                held->DoKey(e.keyCode, e.keyCooked, e.keyDown);
            }
        }
    });
}

} // namespace engine
