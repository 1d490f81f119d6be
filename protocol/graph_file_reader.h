#pragma once

#include "protocol/visibility_matrix.h"

#include <cstdio>
#include <memory>
#include <string>

// Reads a square matrix of 0/1 values from a text file into a visibility matrix. The file holds,
// after any text up to its first ";", the size N and a ";", then N rows of N whole numbers, each
// row ended by a ";" (what stands between the row's last number and its ";" is skipped):
//
//   graph;3;
//   0 1 0;
//   1 0 1;
//   0 1 0;
class GraphFileReader {
public:
    // The largest size read: as many vertices as there can be object ids.
    static constexpr int kMaxSize = 65536;

    GraphFileReader() = default;
    GraphFileReader(const GraphFileReader&) = delete;
    GraphFileReader& operator=(const GraphFileReader&) = delete;
    ~GraphFileReader() { Close(); }

    // Closes any open file and opens the path for reading. When it cannot be opened, prints
    // "Error: Cannot open file "<path>"!" on the standard output and returns false.
    bool Open(const std::string& path);
    // Closes the file; nothing when none is open.
    void Close();
    // Reads one matrix from where the file stands; every number v at row i and column j sets
    // entries (i, j) and (j, i) to v != 0. Null, after reading on, when no file is open, there is
    // no ";", a number cannot be read or does not fit an int, N lies outside 0 to kMaxSize or has
    // more entries than bytes are left in the file, or the file ends before a row's ";".
    std::unique_ptr<VisibilityMatrix> Read();

private:
    // Reads past the next mark; false when the file ends first.
    bool SkipPast(char mark);
    // Reads a whole number as "%d" does (blanks, a sign, digits); false when there is none or it
    // does not fit an int. The character after it stays unread.
    bool ReadInt(int& value);
    // How many bytes the file holds after the read position; 0 when that cannot be told.
    long long BytesLeft();

    std::FILE* file_ = nullptr;
};
