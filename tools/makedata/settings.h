#pragma once

#include <string>
#include <vector>

// Which program reads a configuration key. A key may have one value per program.
enum class Reader { Viewer3D, Viewer2D, Both };

// The configuration entries of both programs, gathered while the data set is made: each part of
// the generator adds the keys that name what it wrote. The entries keep the order in which they
// were added, under section titles that become comment lines.
class Settings {
public:
    void Section(const std::string& title);
    void Add(const std::string& key, const std::string& value, Reader reader);

    // The configuration file of one program: its keys only, in order, as key=value lines.
    std::string FileFor(Reader program) const;

private:
    struct Entry {
        std::string section; // a section title when not empty, else a key line
        std::string key;
        std::string value;
        Reader reader = Reader::Both;
    };
    std::vector<Entry> entries_;
};
