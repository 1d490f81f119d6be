#pragma once

#include "tools/simpeer/random.h"
#include "tools/simpeer/records.h"
#include "tools/simpeer/road_network.h"
#include "tools/simpeer/scenario.h"
#include "tools/simpeer/world.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The living world of the logistics scenario. Its ticks are in logistics_scenario.cpp, its
// answers to the viewer's selections in logistics_answers.cpp.
namespace simpeer::logistics {

inline constexpr std::array<const char*, 4> kGoods{"grain", "fuel", "tools", "cloth"};
// The dispatcher whose request list the viewer shows, and the town that hosts it.
inline constexpr const char* kHumRed = "HumRed";
inline constexpr int kHumRedTown = 24; // Jakarta

// A town: its trader, stock of each good, the stand-ins living there, its trust in its road
// neighbours; for a while after a delivery it shows its info window and stock chart.
struct TownState {
    std::string trader;
    std::array<int, 4> stock{};
    std::vector<std::string> standins;
    std::map<int, int> trust; // road neighbour -> level 0..127
    bool infoShown = false;
    bool stockShown = false;
    std::uint64_t busyUntil = 0; // tick
};

// A car or a bandit car, with its agent; a car carries one load at a time from origin to
// destination, for one request.
struct Vehicle {
    std::uint16_t id = 0;
    bool bandit = false;
    std::string name;
    std::string agent;
    std::string texture;
    bool alive = true;
    double x = 0;
    double z = 0;
    double speed = 8;
    double heading = 0;
    double spin = 0;
    int lastTown = 0;
    std::vector<int> route;
    int parkedIn = -1;
    int waitTicks = 0;
    int origin = -1;
    int destination = -1;
    int cargo = 0;
    int goods = 0;
    int batch = 0;
    std::string request;
    std::string passenger;
    int robbedTicks = 0;
    int warnCooldown = 0;
    int loot = 0;
    std::uint8_t frameColour = 0;
};

class LogisticsScenario : public Scenario {
public:
    explicit LogisticsScenario(const LogisticsSettings& settings);
    std::optional<TimedFrame> Next() override;
    // An agent's relations at the object of its agents window, HumRed's request list, a
    // request's batch info on its car and at its destination, as the world stands; nothing for
    // a deselection, nor for what the world does not hold (any more). Never an agent's arrival
    // or departure, nor a request list for a request: the viewer rebuilds its rows or its list
    // on those and selects again, which would answer itself for ever.
    std::vector<Frame> Answer(const Selection& selection) override;

private:
    // Records of one tick, grouped into frames of consecutive records of one type.
    void Emit(Record record);
    void EmitFrame(Frame frame);
    void EndTick();
    void After(int ticks, std::function<void()> event);
    // An action icon over an object; an object shows one action per tick, so a second waits.
    void Act(const std::string& agent, std::uint16_t objectId, std::uint8_t code);

    void Start();
    void Tick();
    void CreateVehicle(Vehicle& vehicle);
    void PlaceInTown(Vehicle& vehicle, int town);
    // Drives the vehicle one tick; true when a car has just reached its destination.
    bool Move(Vehicle& vehicle, std::vector<Record>& positions, std::vector<Record>& specials);
    void PrepareLoad(Vehicle& car);
    void Depart(Vehicle& car);
    void Arrive(Vehicle& car, int town);
    void Migrate(const std::string& agent, std::uint16_t from, std::uint16_t to, int delay);
    void SettleStandin(const std::string& agent, int town);
    void Encounters();
    void Rob(Vehicle& bandit, Vehicle& car);
    void Destroy(Vehicle& car);
    void StartPoll();
    void SetFrameColour(Vehicle& vehicle, std::uint8_t colour);
    // An agent arrives at (or moves to) an object, or leaves the world; hosts_ follows.
    void Host(const std::string& agent, std::uint8_t type, std::uint16_t objectId,
              const std::vector<std::pair<std::string, std::string>>& pairs = {});
    void Unhost(const std::string& agent);

    std::string TownInfo(int town) const;
    std::string VehicleInfo(const Vehicle& vehicle) const;
    Record StockChart(int town) const;
    // A town where a car has unloaded shows its info and stock until it has been quiet a while;
    // HumRed's town always shows both.
    void MarkDelivery(int town);
    void RefreshTowns();
    void SendVisibility();
    void SendRelations();
    void SendRequests();
    void SendConnections();

    // What the world tells of its agents and requests (logistics_answers.cpp); reads the
    // world, never changes it.
    std::vector<RelationGroup> TownRelations(int town) const;
    std::vector<RelationGroup> VehicleRelations(const Vehicle& vehicle) const;
    std::vector<RelationGroup> PassengerRelations(const Vehicle& carrier) const;
    std::vector<RelationGroup> GuestRelations(const std::string& agent, int town) const;
    std::optional<Record> RelationsOf(const std::string& agent, std::uint16_t objectId) const;
    Record RequestList() const;
    std::string BatchText(const Vehicle& car) const;
    std::string DestinationText(const Vehicle& car) const;
    const Vehicle* CarOfRequest(const std::string& request) const;

    std::uint16_t TownId(int town) const { return static_cast<std::uint16_t>(town); }
    const char* TownName(int town) const { return Towns()[town].name; }
    int NearestTown(double x, double z) const;

    LogisticsSettings settings_;
    Random random_;
    RoadNetwork roads_;
    std::vector<TownState> towns_;
    std::vector<Vehicle> vehicles_;
    std::deque<std::string> requests_;
    std::map<std::string, std::uint16_t> hosts_; // agent -> hosting object, as the frames tell
    unsigned nextRequest_ = 1;
    unsigned nextStandin_ = 1;
    unsigned nextBatch_ = 1;

    std::uint64_t tick_ = 0;
    bool finished_ = false;
    std::multimap<std::uint64_t, std::function<void()>> events_;
    std::set<std::uint16_t> actedThisTick_;
    std::vector<std::vector<Record>> groups_;
    std::vector<std::optional<Frame>> wholeFrames_; // parallel to groups_
    std::deque<TimedFrame> ready_;
};

} // namespace simpeer::logistics
