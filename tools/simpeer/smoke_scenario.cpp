/*
 * Builds a fixed scenario of four objects, using the ids below. The objects are created, placed,
 * described and linked, then given agents, charts, relations, batch infos and requests, and are
 * finally torn down. Each frame is made from one record or a list of records, and each is stamped
 * at scenario time 0, so the frames play back to back in list order.
 */
#include "tools/simpeer/records.h"
#include "tools/simpeer/scenario.h"
#include "tools/simpeer/world.h"

namespace simpeer {

namespace {

// Distinct object ids that the records, agents and relations below all refer to.
constexpr std::uint16_t kJakarta = 1;
constexpr std::uint16_t kBandung = 2;
constexpr std::uint16_t kCar = 3;
constexpr std::uint16_t kBandit = 4;

// A town keeps its second map coordinate in z, which becomes the wire Y.
std::uint16_t X(const Town& town) {
    return WireCoordinate(town.x);
}
std::uint16_t Y(const Town& town) {
    return WireCoordinate(town.z);
}

} // namespace

std::vector<TimedFrame> SmokeFrames() {
    // Jakarta and Bandung take their positions from these entries of Towns().
    const Town& jakarta = Towns()[24];
    const Town& bandung = Towns()[23];
    std::vector<Frame> frames;
    // The reset frame comes before any object is created.
    frames.push_back(ResetFrame());
    frames.push_back(FrameOf(std::vector<Record>{
        CreateRecord(kJakarta, "Jakarta", "CITY", "TEXTURE_CITY_BAZE", WireRadius(40)),
        CreateRecord(kBandung, "Bandung", "CITY", "TEXTURE_CITY_BAZE", WireRadius(40)),
        CreateRecord(kCar, "Car01", "CAR", "TEXTURE_CAR_KABINA_TEXTURE07", WireRadius(60)),
        CreateRecord(kBandit, "Bandit1", "BANDIT_CAR", "TEXTURE_CAR2_SKELET_TEXTURE03",
                     WireRadius(30)),
    }));
    // Positions come in a later frame than the creates, so every id exists when it is placed.
    // Car01's heading comes from WireHeading of the offset from the car to Bandung; Bandit1's is
    // passed as the raw value 64.
    frames.push_back(FrameOf(std::vector<Record>{
        SetPos2DRecord(kJakarta, X(jakarta), Y(jakarta), 0),
        SetPos2DRecord(kBandung, X(bandung), Y(bandung), 0),
        SetPos2DRecord(kCar, WireCoordinate(320), WireCoordinate(650),
                       WireHeading(bandung.x - 320, bandung.z - 650)),
        SetPos2DRecord(kBandit, WireCoordinate(290), WireCoordinate(630), 64),
    }));
    // The same car is then given 3D and extended 3D positions over the same map point.
    frames.push_back(
        FrameOf(SetPos3DRecord(kCar, WireCoordinate(320), 300, WireCoordinate(650), 10, 20, 30)));
    frames.push_back(FrameOf(
        SetPos3DExtRecord(kCar, WireCoordinate(320), 300, WireCoordinate(650), 1000, 2000, 3000)));
    frames.push_back(FrameOf(std::vector<Record>{
        SetInfoRecord(kJakarta, "<b>Jakarta<r><n>Stock: <cFF8000>120<r> crates"),
        SetInfoRecord(kCar, "<b>Car01<r><n>to Bandung<n>cargo 6 crates"),
    }));
    frames.push_back(FrameOf(SetInfoFrameRecord(kJakarta, 3)));
    frames.push_back(FrameOf(SetRadiusRecord(kCar, WireRadius(70))));
    // The agents sit on objects created above; JakartaTrader also carries key-value pairs.
    frames.push_back(FrameOf(std::vector<Record>{
        AgentInfoRecord("JakartaTrader", 3, kJakarta, {{"role", "trader"}, {"goods", "grain"}}),
        AgentInfoRecord("HumRed", 1, kJakarta),
        AgentInfoRecord("Driver01", 2, kCar),
        AgentInfoRecord("Robber1", 1, kBandit),
    }));
    frames.push_back(FrameOf(ActionRecord("Driver01", kCar, 1)));
    frames.push_back(FrameOf(std::vector<Record>{
        SpecialRecord(kCar, 1, {64}),
        SpecialRecord(kCar, 2, {10}),
        SpecialRecord(kCar, 3, {6}),
        SpecialRecord(kCar, 4, {kJakarta, 0}),
    }));
    frames.push_back(FrameOf(std::vector<Record>{
        ConnectionRecord(2, kJakarta, kCar),
        ConnectionRecord(1, kCar, kBandit),
    }));
    // Six ids taken two at a time: Jakarta with Car, Car with Bandit, Jakarta with Bandung.
    const std::vector<std::uint16_t> pairs{kJakarta, kCar, kCar, kBandit, kJakarta, kBandung};
    frames.push_back(VisibilityFrame(pairs));
    frames.push_back(FrameOf(SetChartRecord(kJakarta, "Stock",
                                            {
                                                ChartBar::Bar("Grain", 5, 200),
                                                ChartBar::Bar("Fuel", 1, 80),
                                                ChartBar::Squares("Vehicles", {{"Car01", 3}}),
                                                ChartBar::OtherKind(3),
                                            })));
    // The car gets a chart named Cargo here so that RemoveChartRecord below has one to remove.
    frames.push_back(FrameOf(SetChartRecord(kCar, "Cargo", {ChartBar::Bar("Grain", 5, 60)})));
    frames.push_back(FrameOf(
        RelationInfoUpdateRecord(kJakarta, "JakartaTrader",
                                 {
                                     {"Partners", {{"BandungTrader", kBandung, "trust 0.80", 100}}},
                                     {"Rivals", {{"Robber1", kBandit, "threat", 10}}},
                                 })));
    // One batch info of each form: at an object, of another kind, and at a map point.
    frames.push_back(FrameOf(std::vector<Record>{
        BatchInfoAtObjectRecord(kCar, "<b>Batch 7<r><n>grain, 6 crates"),
        BatchInfoOtherRecord(3, "not a batch of this viewer"),
        BatchInfoAtPointRecord(WireCoordinate(300), WireCoordinate(640),
                               "<cFF4040>Bandits seen<r><n>near Jakarta"),
    }));
    frames.push_back(FrameOf(ShowRequestIdsRecord(
        kJakarta, {"REQ-1 grain Jakarta-Bandung", "REQ-2 fuel Bandung-Jakarta"})));
    frames.push_back(FrameOf(RemoveChartRecord(kCar, "Cargo")));
    // Teardown comes last: the agent Robber1 is removed before its object kBandit is killed.
    frames.push_back(FrameOf(RemoveAgentRecord("Robber1")));
    frames.push_back(FrameOf(KillRecord(kBandit)));

    std::vector<TimedFrame> timed;
    // Every frame gets time 0, so Run waits for none of them at any speed.
    for (Frame& frame : frames) {
        timed.push_back(TimedFrame{0, std::move(frame)});
    }
    return timed;
}

} // namespace simpeer
