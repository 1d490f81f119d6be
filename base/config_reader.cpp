#include "base/config_reader.h"

#include "base/fatal_exit.h"
#include "base/print_error.h"

#include <cstdio>
#include <memory>

namespace {

// Lines are read in pieces of at most this many characters less one, like fgets into a buffer of
// this size: the rest of a longer line is read and parsed as a line of its own.
constexpr std::size_t kLineBufferSize = 4096;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads the next piece of a line, through its line feed; false at the end of the file.
bool ReadLine(std::FILE* file, std::string& line) {
    line.clear();
    int c = 0;
    while (line.size() < kLineBufferSize - 1 && (c = std::getc(file)) != EOF) {
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    return !line.empty();
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view SkipBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string_view Trim(std::string_view text) {
    return SkipBlanks(TrimRight(text));
}

std::string_view StripTrailingQuote(std::string_view text) {
    if (!text.empty() && text.back() == '"')
        text.remove_suffix(1);
    return text;
}

std::string_view StripLeadingQuote(std::string_view text) {
    if (!text.empty() && text.front() == '"')
        text.remove_prefix(1);
    return text;
}

// Quotes need not be paired: one quote at either end goes, inner quotes stay.
std::string_view StripQuotes(std::string_view text) {
    return StripLeadingQuote(StripTrailingQuote(text));
}

} // namespace

ConfigReader::ConfigReader(const std::string& path) {
    if (!Load(path)) {
        PrintError("Config file \"%s\" not found!", path.c_str());
        ExitFatally();
    }
}

const char* ConfigReader::Get(std::string_view key) const {
    if (const char* value = Find(key))
        return value;
    return OnMissingKey(key);
}

const char* ConfigReader::Find(std::string_view key) const {
    const ConfigEntry* entry = entries_.Find(key);
    return entry ? entry->GetValue() : nullptr;
}

void ConfigReader::Add(std::string_view key, std::string_view value) {
    entries_.Add(new ConfigEntry(key, value));
}

bool ConfigReader::Load(const std::string& path) {
    entries_.Clear();
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "r"));
    if (!file)
        return false;
    std::string line;
    while (ReadLine(file.get(), line)) {
        const std::string_view text = SkipBlanks(line);
        if (text.starts_with(';'))
            continue;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos)
            continue;
        Add(TrimRight(text.substr(0, equals)), StripQuotes(Trim(text.substr(equals + 1))));
    }
    // A name that opens but cannot be read (a folder) is no configuration file either.
    return !std::ferror(file.get());
}
