// Whole recordings through the 3D program's processing: simpeer writes its living world and its
// hostile input as recording files, and the test application plays each back in fast playback
// with relay dots shown. After every frame nothing points at what is gone: each object of the
// table is in the application's object list under its id, every agent's and every marker's host
// is a listed object, every vehicle stands in no town or in a listed town, and every window in the
// application's lists belongs to a listed object or to none. The sanitizer build also finds what
// leaks when the application ends.
#include "overlay/overlay_window.h"
#include "overlay/window_ref.h"
#include "protocol/action_marker.h"
#include "protocol/hosted_agent.h"
#include "protocol/message_recorder.h"
#include "scene3d/slotted_model.h"
#include "scene3d/vehicle_model.h"
#include "tests/programs/program_runner.h"
#include "tests/scene3d/table_fixture.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct ReplayCase {
    const char* name;
    std::vector<std::string> scenario; // simpeer's scenario and its settings
    int minObjects;                    // objects seen at once at some frame, at least
};

void PrintTo(const ReplayCase& c, std::ostream* out) {
    *out << c.name;
}

class ReplayTest : public TableFixture, public ::testing::WithParamInterface<ReplayCase> {
protected:
    void TearDown() override {
        TableFixture::TearDown();
        if (!recording_.empty())
            std::filesystem::remove(recording_);
    }
    // simpeer's recording of the scenario.
    std::string Record(const std::vector<std::string>& scenario) {
        recording_ = (std::filesystem::temp_directory_path() /
                      ("tavril-replay-" + std::to_string(getpid()) + ".rec"))
                         .string();
        std::vector<std::string> args = {"--record", recording_};
        args.insert(args.end(), scenario.begin(), scenario.end());
        const RunResult r =
            RunProgram(ProgramPath("simpeer"), std::filesystem::temp_directory_path(), args);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        return recording_;
    }
    // What points at something that is gone, one line each.
    std::vector<std::string> Dangling() {
        std::vector<std::string> found;
        for (int id = 0; id < Table().GetUsedIdCount(); ++id) {
            const DisplayedObject* object = Table().GetObject(id);
            if (object && (!Listed(object) || object->GetId() != id))
                found.push_back("the object of id " + std::to_string(id));
        }
        for (HostedAgent* a = app_->GetHostedAgents().Head(); a; a = HostedAgentList::NextOf(a))
            if (a->GetHost() && !Listed(a->GetHost()))
                found.push_back("the host of agent " + a->GetName());
        for (ActionMarker* m = app_->GetActionMarkers().Head(); m; m = ActionMarkerList::NextOf(m))
            if (!Listed(m->GetHost()))
                found.push_back("the host of a marker");
        for (WindowedObject* o = app_->GetObjects().Head(); o; o = WindowedObjectList::NextOf(o)) {
            const auto* vehicle = static_cast<LODMesh*>(o);
            if (vehicle->GetKind() != DisplayedObject::kVehicle)
                continue;
            const SlottedModel* town =
                static_cast<const VehicleModel*>(vehicle->GetCurrentModel())->GetTown();
            if (town && !IsListedTown(town))
                found.push_back("the town of vehicle " + vehicle->GetName());
        }
        for (WindowListKind kind : {WindowListKind::VehicleAgents, WindowListKind::TownAgents,
                                    WindowListKind::Charts, WindowListKind::Batches})
            for (WindowRef* r = app_->WindowList(kind).Head(); r; r = WindowRefList::NextOf(r))
                if (r->GetWindow()->GetOwner() && !Listed(r->GetWindow()->GetOwner()))
                    found.push_back("the owner of window " + r->GetName());
        return found;
    }
    bool IsListedTown(const SlottedModel* model) const {
        for (WindowedObject* o = app_->GetObjects().Head(); o; o = WindowedObjectList::NextOf(o))
            if (o->GetKind() == DisplayedObject::kTown &&
                static_cast<LODMesh*>(o)->GetCurrentModel() == model)
                return true;
        return false;
    }

    std::string recording_;
};

TEST_P(ReplayTest, NothingPointsAtWhatIsGoneAfterAnyFrame) {
    const ReplayCase& c = GetParam();
    PreloadCarTextures(25);
    app_->relayDots = true;
    MessageRecorder& recorder = *app_->GetRecorder();
    ASSERT_TRUE(recorder.StartReplay(Record(c.scenario)));
    recorder.ToggleFastPlayback();
    ASSERT_TRUE(recorder.IsFastPlayback());

    int frames = 0, records = 0, mostObjects = 0;
    for (int replayed = 1; replayed > 0 && frames < 100000; ++frames) {
        replayed = Step();
        records += replayed;
        mostObjects = std::max(mostObjects, app_->GetObjects().Count());
        const std::vector<std::string> dangling = Dangling();
        ASSERT_TRUE(dangling.empty()) << "frame " << frames << ": " << dangling.front();
    }
    EXPECT_GT(records, 0);
    EXPECT_GE(mostObjects, c.minObjects);
    recorder.StopReplay();
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, ReplayTest,
    ::testing::Values(ReplayCase{"logistics", {"--duration", "600", "logistics"}, 25},
                      ReplayCase{"malformed", {"malformed"}, 1}),
    [](const ::testing::TestParamInfo<ReplayCase>& info) { return info.param.name; });

} // namespace
