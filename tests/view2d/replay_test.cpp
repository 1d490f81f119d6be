// Recording and replaying on the flat map: a recorded session replayed in fast playback makes
// the same map objects at the same places, and a replay start while recording resets the world,
// records the reset and is refused.
#include "base/file_handle.h"
#include "protocol/message_recorder.h"
#include "protocol/object_table.h"
#include "protocol/recording_reader.h"
#include "protocol/reset_message.h"
#include "tests/shell/stdout_capture.h"
#include "tests/view2d/app2d_fixture.h"
#include "tests/view2d/map_frames.h"
#include "view2d/map_object.h"

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <vector>

namespace {

// F10 and F11 are taken as the 10th and 11th codes counting from F1, so these constants depend on
// the engine's function-key codes being consecutive.
constexpr int kF10 = engine::kKeyF1 + 9;
constexpr int kF11 = engine::kKeyF1 + 10;

class ReplayTest : public App2DFixture {
protected:
    void SetUp() override {
        App2DFixture::SetUp();
        // Every test records into session.rec in the working directory. The second test opens that
        // same name to read the records back.
        OpenRecording("RECORDER_FILE=session.rec");
    }
    // Queues all frames of a batch before running a single Frame(), so the whole batch is handled
    // within that one frame.
    void Send(const std::vector<WireFrame>& frames) {
        for (const WireFrame& frame : frames)
            app_->GetObjectTable().Enqueue(frame.data(), frame.size());
        Frame();
    }
    // The objects' names and map positions in list order.
    std::string World() {
        std::string world;
        for (WindowedObject* object = app_->GetObjects().Head(); object != nullptr;
             object = WindowedObjectList::NextOf(object)) {
            // Only x and z go into the text, so a difference in y never shows up in the
            // comparison.
            const glm::vec3 p = AsMapObject(*object).GetPosition();
            world += object->GetName() + " " + std::to_string(p.x) + " " + std::to_string(p.z) +
                     (object->IsVisible() ? "" : " hidden") + "\n";
        }
        return world;
    }
};

TEST_F(ReplayTest, ARecordedSessionReplaysIntoTheSameMap) {
    const std::string printed = CaptureStdout([&] {
        Key(kF11);
        Send({Create(1, "car", "CAR", "TEXTURE_CAR_KABINA_TEXTURE05"), SetPos(1, 100, 20000),
              Create(2, "town", "CITY"), SetPos(2, 30000, 50000)});
        // Object 2 is killed in the second batch, so the recording ends with objects 1 and 3. That
        // is the count of 2 asserted below.
        Send({SetPos(1, 200, 21000), Create(3, "late"), Kill(2)});
        Key(kF11);
    });
    EXPECT_EQ(printed, "Recording started ...\nRecording stopped.\n");
    // Taken before '0', because starting the replay clears the world that this string describes.
    const std::string recorded = World();
    ASSERT_EQ(app_->GetObjects().Count(), 2);

    // The replay start resets the world at once.
    Key('0');
    EXPECT_EQ(app_->GetObjects().Count(), 0);
    ASSERT_TRUE(app_->GetRecorder()->IsReplaying());
    // The loop gives the replay at most 20 frames and stops as soon as IsReplaying turns false. A
    // replay that never ends then fails on the comparison instead of hanging.
    Key(kF10);
    for (int frame = 0; frame < 20 && app_->GetRecorder()->IsReplaying(); ++frame)
        Frame();
    EXPECT_EQ(World(), recorded);
    // Checks more than names and places: the replayed object 1 must also carry the same sprite at
    // index 1.
    EXPECT_EQ(AsMapObject(*app_->GetObjectTable().GetObject(1)).GetSprite(1)->GetName(),
              "SPRITE_CAR05_SMALL");
}

TEST_F(ReplayTest, AReplayStartWhileRecordingResetsTheWorldAndIsRefused) {
    // The object is created before recording starts, so the world holds one object for the refused
    // replay start to clear. It never reaches the file.
    Send({Create(1, "car"), SetPos(1, 100, 20000)});
    const std::string printed = CaptureStdout([&] {
        Key(kF11);
        Key('0');
    });
    EXPECT_EQ(printed, "Recording started ...\n"
                       "Cannot start replaying while recording is in progress.\n");
    EXPECT_EQ(app_->GetObjects().Count(), 0);
    EXPECT_TRUE(app_->GetRecorder()->IsRecording());
    EXPECT_FALSE(app_->GetRecorder()->IsReplaying());
    // The reset is the recording's first record.
    Key(kF11);
    const FileHandle file(open("session.rec", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(file.IsOpen());
    RecordingReader reader(file.Get());
    std::vector<std::uint8_t> buffer;
    std::uint32_t time = 0;
    std::size_t length = 0;
    // Only the first length bytes of buffer are compared, since the buffer may be larger than the
    // record.
    EXPECT_EQ(reader.Read(buffer, time, length), RecordingReader::Result::Record);
    const auto reset = MakeResetMessage();
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + length),
              std::vector<std::uint8_t>(reset.begin(), reset.end()));
    // A second read must report End. The reset is therefore the only record, and the refused
    // replay added nothing else.
    EXPECT_EQ(reader.Read(buffer, time, length), RecordingReader::Result::End);
}

} // namespace
