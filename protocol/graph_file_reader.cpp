/*
 * Reads the matrix with stdio in one pass. SkipPast and ReadInt each stop on the character that
 * ended them and leave it unread, so each step of Read goes on exactly where the last one stopped.
 * The size is checked against kMaxSize and against the bytes left in the file before anything is
 * allocated. Each row's numbers are then followed by a skip past its ';'.
 */
#include "protocol/graph_file_reader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <sys/stat.h>

bool GraphFileReader::Open(const std::string& path) {
    Close();
    file_ = std::fopen(path.c_str(), "r");
    if (!file_) {
        std::printf("Error: Cannot open file \"%s\"!\n", path.c_str());
        return false;
    }
    return true;
}

void GraphFileReader::Close() {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

std::unique_ptr<VisibilityMatrix> GraphFileReader::Read() {
    int size = 0;
    if (!file_ || !SkipPast(';') || !ReadInt(size))
        return nullptr;
    // Only blanks may stand between the size and its ';'.
    int c = std::getc(file_);
    while (c != EOF && std::isspace(c))
        c = std::getc(file_);
    if (c != ';')
        return nullptr;
    // Every entry takes at least one byte of the file, so a size that the file cannot hold is
    // refused before its n × n bytes are allocated.
    if (size < 0 || size > kMaxSize || static_cast<long long>(size) * size > BytesLeft())
        return nullptr;

    auto matrix = std::make_unique<VisibilityMatrix>(size);
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            int value = 0;
            if (!ReadInt(value))
                return nullptr;
            matrix->Set(j, i, value != 0);
        }
        // Anything between the row's last number and its ';' is skipped, extra numbers included.
        if (!SkipPast(';'))
            return nullptr;
    }
    return matrix;
}

bool GraphFileReader::SkipPast(char mark) {
    for (int c = std::getc(file_); c != EOF; c = std::getc(file_)) {
        if (c == mark)
            return true;
    }
    return false;
}

bool GraphFileReader::ReadInt(int& value) {
    int c = std::getc(file_);
    while (c != EOF && std::isspace(c))
        c = std::getc(file_);
    const bool negative = c == '-';
    if (c == '-' || c == '+')
        c = std::getc(file_);
    if (c == EOF || !std::isdigit(c)) {
        if (c != EOF)
            std::ungetc(c, file_);
        return false;
    }
    // Kept just above the int range, so a long run of digits cannot overflow the sum.
    const long long limit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    for (; c != EOF && std::isdigit(c); c = std::getc(file_))
        magnitude = std::min(magnitude * 10 + (c - '0'), limit + 1);
    if (c != EOF)
        std::ungetc(c, file_);
    // INT_MIN's magnitude equals limit, so it passes only when negative: -2147483648 is read,
    // while 2147483648 is refused.
    if (magnitude > (negative ? limit : limit - 1))
        return false;
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

long long GraphFileReader::BytesLeft() {
    struct stat info {};
    const long position = std::ftell(file_);
    // A pipe or other non-regular file gives 0, so Read then refuses any size but 0.
    if (position < 0 || fstat(fileno(file_), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<long long>(info.st_size) - position;
}
