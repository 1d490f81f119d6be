/*
 * Checks that WriteLogLine writes each message's formatted line, and an unknown-type line, to the
 * file behind g_logFile in call order. A name holding %, quotes and a newline comes out unchanged.
 */
#include "protocol/log_line.h"
#include "protocol/table_messages.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LogLine, WritesEachLineToTheFileAsFormatted) {
    LogCapture capture;
    ASSERT_TRUE(capture.IsOpen());
    LogFile* log = g_logFile;
    KillMessage kill;
    kill.id = 300;
    CreateMessage create;
    create.id = 2;
    create.name = "100% \"Car\"\n";
    create.type = "CAR";
    create.radius = 5;
    WriteLogLine(log, kill);
    WriteLogLine(log, create);
    // The unknown-type line already ends in a newline and is written as it is.
    WriteLogLine(log, FormatUnknownTypeLine(15));
    EXPECT_EQ(capture.Text(), "KILL(ID=300);\n"
                             "CREATE(ID=2, NAME=\"100% \"Car\"\n\", TYPE=\"CAR\", TEXTURE=\"\", "
                             "RADIUS=5);\n"
                             "Unknown message type #15\n");
}

} // namespace
