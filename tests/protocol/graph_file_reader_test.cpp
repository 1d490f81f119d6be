// Reading a visibility matrix from a text file, and refusing files that do not hold one.
#include "protocol/graph_file_reader.h"

#include "tests/protocol/console_capture.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Edges = std::vector<std::pair<int, int>>;

// Each case gets its own temporary file, and TearDown deletes every file the test wrote.
class GraphFileReaderTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& path : files_)
            std::filesystem::remove(path);
    }

    // Writes the text to a new temporary file and returns its path.
    std::string Write(const std::string& text) {
        // mkstemp replaces the trailing XXXXXX in place with a unique name and creates the file,
        // so the path buffer must be writable.
        std::string path =
            (std::filesystem::temp_directory_path() / "tavril-graph-XXXXXX").string();
        const int fd = mkstemp(path.data());
        EXPECT_GE(fd, 0);
        // Only the name is kept, so the descriptor is closed and the text is written through a
        // stream.
        close(fd);
        files_.push_back(path);
        // Binary mode writes "\r\n" exactly as the case gives it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

private:
    std::vector<std::string> files_;
};

struct Expected {
    int size;
    Edges edges;
};

struct FileCase {
    const char* name;
    std::string text;
    // The expected graph holds the matrix size and its edges.
    std::optional<Expected> graph; // nullopt: refused
};

// Builds the expected matrix by setting 1 at each listed pair. The reader's result must then be
// equal to it as a whole.
std::unique_ptr<VisibilityMatrix> Graph(const Expected& expected) {
    auto matrix = std::make_unique<VisibilityMatrix>(expected.size);
    for (const auto& [a, b] : expected.edges)
        matrix->Set(a, b, 1);
    return matrix;
}

TEST_F(GraphFileReaderTest, ReadsEachFileOrRefusesIt) {
    // Worked examples: "good" rows 0 1 0 / 1 0 1 / 0 1 0 give edges (0,1) and (1,2). In the
    // int-range case only the diagonal entries are nonzero, so the graph is (0,0) and (1,1). Every
    // refused case expects Read to return null.
    const FileCase cases[] = {
        {"good", "graph;3;\n0 1 0;\n1 0 1;\n0 1 0;\n", Expected{3, {{0, 1}, {1, 2}}}},
        {"blanks and line ends anywhere", "x ;\r\n 2 ;\r\n\t0\n1 ;\r\n1 0;", Expected{2, {{0, 1}}}},
        {"text between a row's numbers and its ';' is skipped", "g;2;0 1 7 8 end;1 0 #;",
         Expected{2, {{0, 1}}}},
        {"any number but 0 is an edge", "g;3;0 5 -3;5 0 0;-3 0 0;", Expected{3, {{0, 1}, {0, 2}}}},
        // Row 1 writes (0, 1) again after row 0 set it: the later number wins.
        {"mirrored numbers that differ", "g;2;0 1;0 0;", Expected{2, {}}},
        {"a diagonal entry", "g;2;1 0;0 0;", Expected{2, {{0, 0}}}},
        {"size 0", "g;0;", Expected{0, {}}},
        {"short row", "g;3;\n0 1 0;\n1 0;\n0 1 0;\n", std::nullopt},
        {"no ';'", "3\n0 1 0\n1 0 1\n0 1 0\n", std::nullopt},
        {"no ';' after the size", "g;3\n0 1 0;\n1 0 1;\n0 1 0;\n", std::nullopt},
        {"the file ends before a row's ';'", "g;2;0 1;1 0", std::nullopt},
        {"a letter for a number", "g;2;0 x;1 0;", std::nullopt},
        {"no size", "g;;0 1;1 0;", std::nullopt},
        {"N = -1", "g;-1;\n", std::nullopt},
        {"N = 70000", "g;70000;\n" + std::string(70000, '0'), std::nullopt},
        {"N = 65536 in a small file", "g;65536;\n0 1;\n", std::nullopt},
        {"more entries than the file has bytes", "g;100;\n0 1 0 1;\n", std::nullopt},
        // 2^32 + 1 would be read as 1 by a reader that wraps around.
        {"a size beyond int", "g;4294967297;\n1;\n", std::nullopt},
        {"an entry beyond int", "g;2;0 2147483648;1 0;", std::nullopt},
        {"an entry below int", "g;2;0 -2147483649;1 0;", std::nullopt},
        {"the ends of the int range", "g;2;2147483647 0;0 -2147483648;",
         Expected{2, {{0, 0}, {1, 1}}}},
    };
    for (const FileCase& c : cases) {
        // Each case has its own name in the trace, and a new reader, so a failure shows which text
        // caused it.
        SCOPED_TRACE(c.name);
        GraphFileReader reader;
        // Opening succeeds for every case, so a refusal shows only as a null result from Read.
        ASSERT_TRUE(reader.Open(Write(c.text)));
        const std::unique_ptr<VisibilityMatrix> matrix = reader.Read();
        if (!c.graph) {
            EXPECT_EQ(matrix, nullptr);
            continue;
        }
        ASSERT_NE(matrix, nullptr);
        // The size is checked on its own, so a wrong size is reported apart from a wrong matrix.
        EXPECT_EQ(matrix->GetSize(), c.graph->size);
        EXPECT_TRUE(matrix->Equals(*Graph(*c.graph)));
    }
}

// Two matrices in one file are read in turn. A third Read finds nothing, and after another Open,
// reading starts from that file.
TEST_F(GraphFileReaderTest, ReadsOnFromWhereTheLastMatrixEnded) {
    GraphFileReader reader;
    ASSERT_TRUE(reader.Open(Write("first;2;0 1;1 0;\nsecond;3;0 0 1;0 0 0;1 0 0;\n")));
    const auto first = reader.Read();
    const auto second = reader.Read();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->Equals(*Graph({2, {{0, 1}}})));
    EXPECT_TRUE(second->Equals(*Graph({3, {{0, 2}}})));
    EXPECT_EQ(reader.Read(), nullptr) << "nothing left";

    // Opening another file closes this one.
    ASSERT_TRUE(reader.Open(Write("g;1;1;")));
    const auto third = reader.Read();
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->Equals(*Graph({1, {{0, 0}}})));
}

// A path that does not exist makes Open return false and print the path, quoted, to the console.
TEST_F(GraphFileReaderTest, SaysWhichFileCannotBeOpened) {
    const std::string missing =
        (std::filesystem::temp_directory_path() / "tavril-no-such-graph").string();
    GraphFileReader reader;
    ConsoleCapture console;
    EXPECT_FALSE(reader.Open(missing));
    EXPECT_EQ(console.Text(), "Error: Cannot open file \"" + missing + "\"!\n");
    // After a failed Open, Read gives null, and Close can still be called.
    EXPECT_EQ(reader.Read(), nullptr);
    reader.Close();
}

} // namespace
