/*
 * Sets up a protocol test's world: a configuration in a temporary file, a log capture, a reset
 * analyser and a new object table, released in reverse order in TearDown. UseConfig and DropConfig
 * share g_configPath and g_config. Tests enqueue frames, then Process runs the table once and
 * returns its transcript.
 */
#include "tests/protocol/world_fixture.h"

#include "base/app_config.h"
#include "base/globals.h"
#include "protocol/object_message_state.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

std::string g_configPath;

// Sets the analyser back to its state at program start.
void FreshAnalyzer() {
    for (int type = 1; type <= ComAnalyzer::kTypeCount; ++type) {
        // Type n's row lies at y = 24 × n (type 3 at 72); only a flag found off gets a click, so
        // flags already on are left alone.
        const int y = 24 * type;
        if (!g_comAnalyzer.IsEnabled(type))
            g_comAnalyzer.OnClick(0, y, 2);
        if (!g_comAnalyzer.IsGraphed(type))
            g_comAnalyzer.OnClick(0, y, 1);
    }
    g_comAnalyzer.ResetCounters();
}

} // namespace

void UseConfig(const std::string& text) {
    DropConfig();
    g_configPath = (std::filesystem::temp_directory_path() / "tavril-world-XXXXXX").string();
    // mkstemp fills in the XXXXXX in place, so the string's own buffer is passed; the created file
    // is then rewritten with the text.
    const int fd = mkstemp(g_configPath.data());
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(g_configPath, std::ios::binary) << text;
    g_config = new AppConfig(g_configPath);
}

void DropConfig() {
    delete g_config;
    g_config = nullptr;
    // Empty when no configuration was written, as at the first UseConfig.
    if (!g_configPath.empty())
        std::filesystem::remove(g_configPath);
    g_configPath.clear();
}

void WorldTest::SetUp() {
    // The marker keys, read by each world at its first marker and first update.
    UseConfig("MAX_OBJECT_COUNT=" + std::to_string(kCapacity) +
              "\nACTION_TIMEOUT=2\nACTION_SPEED_COEF=0.1\n");
    log_.emplace();
    ASSERT_TRUE(log_->IsOpen());
    FreshAnalyzer();
    // Discards anything recorded before, so the first Process returns only its own output.
    TakeTranscript();
    table_ = std::make_unique<ObjectTable>();
}

void WorldTest::TearDown() {
    table_.reset();
    log_.reset();
    DropConfig();
}

void WorldTest::Enqueue(const std::vector<Frame>& frames) {
    for (const Frame& frame : frames)
        table_->Enqueue(frame.data(), frame.size());
}

std::string WorldTest::Process() {
    table_->ProcessMessages();
    return TakeTranscript();
}

std::string WorldTest::Waiting() const {
    std::string lines;
    for (int id = 0; id < table_->GetCapacity(); ++id)
        if (const ObjectMessageState* state = table_->GetState(id); state && !state->GetObject())
            lines += HeldProbe(*state);
    return lines;
}
