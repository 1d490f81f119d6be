#include "protocol/log_line.h"
#include "protocol/table_messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

TEST(LogLine, WritesEachLineToTheFileAsFormatted) {
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    KillMessage kill;
    kill.id = 300;
    CreateMessage create;
    create.id = 2;
    create.name = "100% \"Car\"\n";
    create.type = "CAR";
    create.radius = 5;
    WriteLogLine(log, kill);
    WriteLogLine(log, create);
    WriteLogLine(log, FormatUnknownTypeLine(15));
    EXPECT_EQ(Contents(log), "KILL(ID=300);\n"
                             "CREATE(ID=2, NAME=\"100% \"Car\"\n\", TYPE=\"CAR\", TEXTURE=\"\", "
                             "RADIUS=5);\n"
                             "Unknown message type #15\n");
    std::fclose(log);
}

} // namespace
