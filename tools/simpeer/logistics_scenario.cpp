/*
 * Simulates towns, cars carrying loads between them and bandits robbing the cars, in ticks of 100
 * ms, and turns the simulation into timed frames for the viewer. Next runs ticks only while ready_
 * is empty. Each tick first runs its due events, then moves vehicles, handles arrivals and
 * encounters, and sends periodic updates; EndTick then turns what was emitted into frames stamped
 * with the tick's time. Emit groups consecutive records of one type into one frame, while
 * EmitFrame inserts a prebuilt frame. After schedules delayed closures by tick, and Act allows one
 * action per object per tick, pushing extra actions to later ticks.
 */
#include "tools/simpeer/logistics_scenario.h"

#include "tools/simpeer/world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <stdexcept>

namespace simpeer::logistics {

namespace {

// EndTick stamps a tick's frames at tick * 100000 microseconds.
constexpr int kTickMs = 100;
constexpr double kTickSeconds = kTickMs / 1000.0;
// Vehicle ids are handed out from 25 on, cars first and then bandits; with 400 cars and 100
// bandits they run up to 524.
constexpr std::uint16_t kFirstVehicleId = 25;
constexpr unsigned kMaxCars = 400;
constexpr unsigned kMaxBandits = 100;
constexpr double kSightRange = 150;
// Depart drops the oldest listed request once more than eight are open; the car itself keeps its
// request string.
constexpr std::size_t kMaxOpenRequests = 8;
// A town tells of itself for this long after a car has unloaded there.
constexpr std::uint64_t kBusyTicks = 50;

// Action codes that have icons in the viewers.
enum Action : std::uint8_t {
    LOAD = 1,
    UNLOAD = 2,
    CFP_GOODS = 11,
    CFP_TRANS = 12,
    TRANS_START = 21,
    GOODS_STOLEN = 41,
    VEHICLE_DESTROYED = 42,
    GOODS_FRAUDED = 45,
    STANDIN_CREATED = 51,
    STANDIN_KILLED = 52,
    STANDIN_MIG_OUT = 53,
    STANDIN_MIG_IN = 54,
    STANDIN_CLONED = 55,
    POLL_START = 71,
    POLL_YES = 72,
    POLL_NO = 73,
    POLL_EXPEL = 74,
    STOP = 81,
    CONVOY = 82,
};

// Colour codes.
enum Colour : std::uint8_t {
    RED = 1,
    GREEN = 2,
    BLUE = 3,
    MAGENTA = 4,
    YELLOW = 5,
    CYAN = 6,
    ORANGE = 7,
    LIGHT_BLUE = 8,
    LIGHT_TAN = 10,
};

// Agent types, shown as the colour of the agent's icon.
constexpr std::uint8_t kRobberType = RED;
constexpr std::uint8_t kDriverType = GREEN;
constexpr std::uint8_t kTraderType = BLUE;
constexpr std::uint8_t kHumRedType = YELLOW;
constexpr std::uint8_t kStandinType = CYAN;

// Indexed by the goods number from 0 to 3 that PrepareLoad draws.
constexpr std::array<std::uint8_t, 4> kGoodsColour{YELLOW, RED, BLUE, MAGENTA};

// Zero-pads to at least width digits without cutting longer numbers: Padded(7, 3) is "007", and
// Padded(123, 2) is "123".
std::string Padded(unsigned number, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*u", width, number);
    return text;
}

} // namespace

LogisticsScenario::LogisticsScenario(const LogisticsSettings& settings)
    : settings_(settings), random_(settings.seed) {
    if (settings_.cars > kMaxCars || settings_.bandits > kMaxBandits) {
        throw std::invalid_argument("the logistics world holds at most 400 cars and 100 bandits");
    }
    // towns_ runs parallel to Towns(): index t holds the changing state of the fixed town t.
    towns_.resize(Towns().size());
    for (std::size_t t = 0; t < towns_.size(); ++t) {
        TownState& town = towns_[t];
        town.trader = std::string(Towns()[t].name) + "Trader";
        for (int& stock : town.stock) {
            stock = random_.Between(40, 200);
        }
        // Trust exists only towards road neighbours and is drawn from 30 to 110.
        for (int neighbour : roads_.Neighbours(static_cast<int>(t))) {
            town.trust[neighbour] = random_.Between(30, 110);
        }
    }
    std::uint16_t id = kFirstVehicleId;
    for (unsigned n = 1; n <= settings_.cars; ++n) {
        Vehicle car;
        car.id = id++;
        car.name = "Car" + Padded(n, 2);
        car.agent = "Driver" + Padded(n, 2);
        // Textures cycle through 25 variants, so car 26 reuses the first.
        car.texture = "TEXTURE_CAR_KABINA_TEXTURE" + Padded((n - 1) % 25 + 1, 2);
        car.speed = random_.Real(6, 10);
        vehicles_.push_back(car);
    }
    for (unsigned n = 1; n <= settings_.bandits; ++n) {
        Vehicle bandit;
        bandit.id = id++;
        bandit.bandit = true;
        bandit.name = "Bandit" + std::to_string(n);
        bandit.agent = "Robber" + std::to_string(n);
        bandit.texture = "TEXTURE_CAR2_SKELET_TEXTURE" + Padded((n - 1) % 25 + 1, 2);
        bandit.speed = random_.Real(7, 9);
        vehicles_.push_back(bandit);
    }
}

std::optional<TimedFrame> LogisticsScenario::Next() {
    // Ticks run until one leaves frames in ready_. The queued frames are then handed out one per
    // call before the next tick runs.
    while (ready_.empty()) {
        if (finished_) {
            return std::nullopt;
        }
        // The limit is checked before each tick: with 60 seconds, ticks 0 to 599 run and tick 600
        // ends the stream. finished_ makes every later call return none once the queue is empty. A
        // duration of 0 runs forever.
        if (settings_.durationSeconds > 0 &&
            static_cast<double>(tick_ * kTickMs) >= settings_.durationSeconds * 1000) {
            finished_ = true;
            continue;
        }
        // Start puts the world's opening records into tick 0, ahead of the first moves.
        if (tick_ == 0) {
            Start();
        }
        Tick();
        EndTick();
        ++tick_;
    }
    TimedFrame next = std::move(ready_.front());
    ready_.pop_front();
    return next;
}

void LogisticsScenario::Emit(Record record) {
    // A record joins the last group only if that group holds records of the same type; after a
    // prebuilt frame or a change of type, a new group starts. SETPOS, SETPOS, SPECIAL, SETPOS thus
    // gives three frames. The whole-frame test comes first, so front() is never taken on the empty
    // group that stands beside a prebuilt frame.
    if (groups_.empty() || wholeFrames_.back() || groups_.back().front().type != record.type) {
        groups_.emplace_back();
        wholeFrames_.emplace_back();
    }
    groups_.back().push_back(std::move(record));
}

void LogisticsScenario::EmitFrame(Frame frame) {
    // groups_ and wholeFrames_ always have the same length. Each index holds either a group of
    // records or a prebuilt frame, and the empty group keeps the two lists aligned.
    groups_.emplace_back();
    wholeFrames_.emplace_back(std::move(frame));
}

void LogisticsScenario::EndTick() {
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        // Frames keep the order of emission, and all of them share the tick's time.
        Frame frame = wholeFrames_[g] ? std::move(*wholeFrames_[g]) : FrameOf(groups_[g]);
        ready_.push_back(TimedFrame{tick_ * kTickMs * 1000, std::move(frame)});
    }
    groups_.clear();
    wholeFrames_.clear();
    // Clearing actedThisTick_ lets every object act again in the next tick.
    actedThisTick_.clear();
}

void LogisticsScenario::After(int ticks, std::function<void()> event) {
    // A delay below 1 is raised to 1, so an event never runs in the tick that scheduled it, even
    // when another event schedules it.
    events_.emplace(tick_ + static_cast<std::uint64_t>(std::max(ticks, 1)), std::move(event));
}

void LogisticsScenario::Act(const std::string& agent, std::uint16_t objectId, std::uint8_t code) {
    // If the object has already acted this tick, the action is retried in the next tick. Three
    // actions on one object in one tick therefore go out over three successive ticks.
    if (!actedThisTick_.insert(objectId).second) {
        After(1, [this, agent, objectId, code] { Act(agent, objectId, code); });
        return;
    }
    Emit(ActionRecord(agent, objectId, code));
}

void LogisticsScenario::Start() {
    // The reset goes out as a frame of its own, before anything is created.
    EmitFrame(ResetFrame());
    const int townCount = static_cast<int>(Towns().size());
    // All towns are created first, then placed, then framed, so the records of each step form one
    // frame of that type.
    for (int t = 0; t < townCount; ++t) {
        Emit(CreateRecord(TownId(t), TownName(t), "CITY", "TEXTURE_CITY_BAZE", WireRadius(40)));
    }
    for (int t = 0; t < townCount; ++t) {
        const Town& town = Towns()[t];
        Emit(SetPos2DRecord(TownId(t), WireCoordinate(town.x), WireCoordinate(town.z), 0));
    }
    for (int t = 0; t < townCount; ++t) {
        // Towns with z below 400 get a light blue frame, the others light tan.
        Emit(SetInfoFrameRecord(TownId(t), Towns()[t].z < 400 ? LIGHT_BLUE : LIGHT_TAN));
    }
    for (int t = 0; t < townCount; ++t) {
        Host(towns_[t].trader, kTraderType, TownId(t), {{"role", "trader"}, {"town", TownName(t)}});
    }
    Host(kHumRed, kHumRedType, TownId(kHumRedTown), {{"role", "dispatcher"}});
    for (Vehicle& vehicle : vehicles_) {
        CreateVehicle(vehicle);
    }
    // A few stand-ins are born in the towns during the first seconds.
    for (int t = 0; t < townCount; ++t) {
        if (random_.Chance(0.4)) {
            After(random_.Between(5, 80), [this, t] {
                std::string agent = "Standin" + Padded(nextStandin_++, 3);
                Host(agent, kStandinType, TownId(t));
                After(1, [this, agent, t] { Act(agent, TownId(t), STANDIN_CREATED); });
                towns_[t].standins.push_back(agent);
                SettleStandin(agent, t);
            });
        }
    }
}

void LogisticsScenario::CreateVehicle(Vehicle& vehicle) {
    // These resets let Destroy reuse the same Vehicle for a new car. A frameColour of 0 makes the
    // SetFrameColour below always send.
    vehicle.alive = true;
    vehicle.cargo = 0;
    vehicle.route.clear();
    vehicle.passenger.clear();
    vehicle.robbedTicks = 0;
    vehicle.frameColour = 0;
    Emit(CreateRecord(vehicle.id, vehicle.name, vehicle.bandit ? "BANDIT_CAR" : "CAR",
                      vehicle.texture, WireRadius(vehicle.bandit ? 30 : 50)));
    Host(vehicle.agent, vehicle.bandit ? kRobberType : kDriverType, vehicle.id,
         {{"role", vehicle.bandit ? "robber" : "driver"}});
    const int town = static_cast<int>(random_.Below(static_cast<unsigned>(Towns().size())));
    if (vehicle.bandit) {
        // Bandits start halfway along a road and never stop in a town.
        const int next = roads_.Neighbours(
            town)[random_.Below(static_cast<unsigned>(roads_.Neighbours(town).size()))];
        // The bandit starts at the midpoint of the road from town to next, with lastTown and route
        // set as though it had just left town.
        vehicle.x = (Towns()[town].x + Towns()[next].x) / 2;
        vehicle.z = (Towns()[town].z + Towns()[next].z) / 2;
        vehicle.lastTown = town;
        vehicle.route = {next};
        Emit(SetPos2DRecord(vehicle.id, WireCoordinate(vehicle.x), WireCoordinate(vehicle.z), 0));
        SetFrameColour(vehicle, RED);
    } else {
        PlaceInTown(vehicle, town);
        // The first loads are taken one after another over the first quarter of a minute.
        vehicle.waitTicks = random_.Between(20, 250);
        SetFrameColour(vehicle, YELLOW);
    }
}

void LogisticsScenario::PlaceInTown(Vehicle& vehicle, int town) {
    vehicle.x = Towns()[town].x;
    vehicle.z = Towns()[town].z;
    vehicle.lastTown = town;
    vehicle.parkedIn = town;
    Emit(SetPos2DRecord(vehicle.id, WireCoordinate(vehicle.x), WireCoordinate(vehicle.z),
                        static_cast<std::uint8_t>(random_.Below(256))));
    // Special 4 carries the town index as two bytes, low byte first: town 3 is sent as {3, 0}.
    Emit(SpecialRecord(
        vehicle.id, 4,
        {static_cast<std::uint8_t>(town & 0xFF), static_cast<std::uint8_t>(town >> 8)}));
}

void LogisticsScenario::Tick() {
    // Events are taken in tick order. Each one is moved out and erased before it runs, because
    // running it may add events. After places those at a later tick, so the loop ends.
    for (auto due = events_.begin(); due != events_.end() && due->first <= tick_;
         due = events_.begin()) {
        std::function<void()> event = std::move(due->second);
        events_.erase(due);
        event();
    }

    // Positions and specials are gathered separately, so all positions go out as one run followed
    // by all specials, rather than alternating into many small frames.
    std::vector<Record> positions;
    std::vector<Record> specials;
    std::vector<Vehicle*> arrived;
    for (Vehicle& vehicle : vehicles_) {
        if (vehicle.alive && Move(vehicle, positions, specials)) {
            arrived.push_back(&vehicle);
        }
    }
    for (Record& record : positions) {
        Emit(std::move(record));
    }
    for (Record& record : specials) {
        Emit(std::move(record));
    }
    // A car enters its town after the position that brought it there.
    for (Vehicle* car : arrived) {
        Arrive(*car, car->lastTown);
    }
    // Encounters run after arrivals, so a car that has just parked is already out of reach.
    Encounters();

    // Periodic work runs at a fixed offset within its period. For example, visibility goes out at
    // ticks 10, 30 and 50, and stock changes at 5, 25 and 45.
    if (tick_ % 10 == 0) {
        for (const Vehicle& vehicle : vehicles_) {
            if (vehicle.alive) {
                Emit(SetInfoRecord(vehicle.id, VehicleInfo(vehicle)));
            }
        }
    }
    if (tick_ % 20 == 5) {
        for (int t = 0; t < static_cast<int>(towns_.size()); ++t) {
            for (int& stock : towns_[t].stock) {
                // Stock drifts by -2 to 4 per goods and stays within 0 to 255, the range a chart
                // byte holds.
                stock = std::clamp(stock + random_.Between(-2, 4), 0, 255);
            }
        }
        RefreshTowns();
    }
    if (tick_ % 20 == 10) {
        SendVisibility();
    }
    if (tick_ % 30 == 3) {
        SendConnections();
    }
    if (tick_ % 50 == 7) {
        SendRelations();
    }
    if (tick_ % 40 == 15) {
        SendRequests();
    }
    if (tick_ % 50 == 25) {
        for (const Vehicle& vehicle : vehicles_) {
            if (vehicle.alive) {
                double range =
                    (vehicle.bandit ? 30 : 50) + 10 * std::sin(tick_ * 0.01 + vehicle.id);
                Emit(SetRadiusRecord(vehicle.id, WireRadius(range)));
            }
        }
    }
    if (tick_ % 300 == 150) {
        // Polls start at tick 150 and then follow every 300 ticks.
        StartPoll();
    }
}

bool LogisticsScenario::Move(Vehicle& vehicle, std::vector<Record>& positions,
                             std::vector<Record>& specials) {
    // robbedTicks counts down only while the vehicle is alive. When it reaches zero, the theft
    // notice is cleared if the car has not been loaded again, and the frame turns green or yellow
    // by cargo.
    if (vehicle.robbedTicks > 0 && --vehicle.robbedTicks == 0) {
        if (vehicle.cargo == 0) {
            Emit(BatchInfoAtObjectRecord(vehicle.id, ""));
        }
        SetFrameColour(vehicle, vehicle.cargo > 0 ? GREEN : YELLOW);
    }
    if (vehicle.warnCooldown > 0) {
        --vehicle.warnCooldown;
    }
    // A waiting vehicle does not move. Only a car parked in a town loads and departs; a car
    // stopped by the road or a lurking bandit just waits out its ticks.
    if (vehicle.waitTicks > 0) {
        --vehicle.waitTicks;
        if (!vehicle.bandit && vehicle.parkedIn >= 0) {
            if (vehicle.waitTicks == 15) {
                PrepareLoad(vehicle);
            } else if (vehicle.waitTicks == 0) {
                Depart(vehicle);
            }
        }
        return false;
    }
    // A car with no route stays put. A bandit with no route lies in wait with 15% chance, and
    // otherwise takes a random road out of the town it last reached.
    if (vehicle.route.empty()) {
        if (!vehicle.bandit) {
            return false;
        }
        // Bandits roam from road to road and now and then lie in wait.
        if (random_.Chance(0.15)) {
            vehicle.waitTicks = random_.Between(30, 90);
            return false;
        }
        const auto& next = roads_.Neighbours(vehicle.lastTown);
        vehicle.route = {next[random_.Below(static_cast<unsigned>(next.size()))]};
    }
    bool arrived = false;
    const double startX = vehicle.x;
    const double startZ = vehicle.z;
    // Each tick covers speed * 0.1: at speed 8, 0.8 units. Distance left over after reaching a
    // town carries on along the rest of the route.
    double left = vehicle.speed * kTickSeconds;
    while (left > 0 && !vehicle.route.empty()) {
        const Town& target = Towns()[vehicle.route.front()];
        const double dx = target.x - vehicle.x;
        const double dz = target.z - vehicle.z;
        const double distance = std::hypot(dx, dz);
        if (distance <= left) {
            vehicle.x = target.x;
            vehicle.z = target.z;
            left -= distance;
            vehicle.lastTown = vehicle.route.front();
            vehicle.route.erase(vehicle.route.begin());
            // Only a car whose route has emptied arrives; bandits pass through towns.
            arrived = vehicle.route.empty() && !vehicle.bandit;
        } else {
            vehicle.x += dx / distance * left;
            vehicle.z += dz / distance * left;
            left = 0;
        }
    }
    const double moved = std::hypot(vehicle.x - startX, vehicle.z - startZ);
    // A vehicle that did not move sends no position and keeps its heading.
    if (moved <= 0) {
        return arrived;
    }
    const double heading = std::atan2(-(vehicle.x - startX), -(vehicle.z - startZ));
    // turn is the change of heading wrapped into -pi to pi: going from 3.1 to -3.1 gives about
    // 0.083, not -6.2.
    double turn = std::remainder(heading - vehicle.heading, 2 * std::numbers::pi);
    vehicle.heading = heading;
    positions.push_back(SetPos2DRecord(vehicle.id, WireCoordinate(vehicle.x),
                                       WireCoordinate(vehicle.z),
                                       WireHeading(vehicle.x - startX, vehicle.z - startZ)));
    // Wheels of about 0.4 units turn with the distance; the steering follows the turn.
    vehicle.spin = std::fmod(vehicle.spin + moved / 0.4, 2 * std::numbers::pi);
    // Wheel and steering specials go out on even ticks only. Spin from 0 to 2pi maps onto a byte,
    // so pi gives 128. Steering is turn * 400 clamped to ±60 and sent as a signed byte: a turn of
    // -0.2 gives -80, clamped to -60, which is sent as 196.
    if (tick_ % 2 == 0) {
        specials.push_back(SpecialRecord(
            vehicle.id, 1, {static_cast<std::uint8_t>(vehicle.spin / std::numbers::pi * 128)}));
        const long steer = std::clamp(std::lround(turn * 400), -60L, 60L);
        specials.push_back(
            SpecialRecord(vehicle.id, 2, {static_cast<std::uint8_t>(static_cast<int8_t>(steer))}));
    }
    return arrived;
}

void LogisticsScenario::PrepareLoad(Vehicle& car) {
    // Any other town is drawn as the destination, so at least two towns must exist. The cargo of 6
    // to 18 crates does not depend on stock, and stock only stops falling at zero.
    const int from = car.parkedIn;
    int to = from;
    while (to == from) {
        to = static_cast<int>(random_.Below(static_cast<unsigned>(Towns().size())));
    }
    car.origin = from;
    car.destination = to;
    car.goods = static_cast<int>(random_.Below(4));
    car.cargo = random_.Between(6, 18);
    car.batch = static_cast<int>(nextBatch_++);
    int& stock = towns_[from].stock[car.goods];
    stock = std::max(0, stock - car.cargo);
    // A request reads "REQ-" with a four-digit number, then the goods and the two town names
    // joined by '>'.
    car.request = "REQ-" + Padded(nextRequest_++, 4) + " " + kGoods[car.goods] + " " +
                  TownName(from) + ">" + TownName(to);
    Act(car.agent, car.id, LOAD);
    // Special 3 carries the crate count. The Cargo bar takes 14 per crate, which is 252 at most
    // for 18 crates.
    Emit(SpecialRecord(car.id, 3, {static_cast<std::uint8_t>(car.cargo)}));
    // The cargo shows while it is loaded, the batch while it travels.
    Emit(SetChartRecord(car.id, "Cargo",
                        {ChartBar::Bar(kGoods[car.goods], kGoodsColour[car.goods],
                                       static_cast<std::uint8_t>(car.cargo * 14))}));
    SetFrameColour(car, GREEN);
}

void LogisticsScenario::Depart(Vehicle& car) {
    const int from = car.parkedIn;
    car.parkedIn = -1;
    car.route = roads_.Route(from, car.destination);
    Act(car.agent, car.id, TRANS_START);
    if (car.cargo > 0) {
        Emit(RemoveChartRecord(car.id, "Cargo"));
        Emit(BatchInfoAtObjectRecord(car.id, BatchText(car)));
        // A request is open while its load is on the road.
        requests_.push_back(car.request);
        if (requests_.size() > kMaxOpenRequests) {
            requests_.pop_front();
        }
    }
    if (!towns_[from].standins.empty() && car.passenger.empty() && random_.Chance(0.5)) {
        car.passenger = towns_[from].standins.front();
        towns_[from].standins.erase(towns_[from].standins.begin());
        Migrate(car.passenger, TownId(from), car.id, 2);
    }
    if (random_.Chance(0.15)) {
        // 15% of departures announce a convoy 8 ticks later.
        After(8, [this, agent = car.agent, id = car.id] { Act(agent, id, CONVOY); });
    }
}

void LogisticsScenario::Arrive(Vehicle& car, int town) {
    car.parkedIn = town;
    // The car rests 40 to 90 ticks, so its next load is prepared 25 to 75 ticks after arrival.
    car.waitTicks = random_.Between(40, 90);
    Emit(SpecialRecord(
        car.id, 4, {static_cast<std::uint8_t>(town & 0xFF), static_cast<std::uint8_t>(town >> 8)}));
    // The request leaves the open list, if it is still there, and the car.
    std::erase(requests_, car.request);
    car.request.clear();
    if (car.cargo > 0) {
        Emit(BatchInfoAtObjectRecord(car.id, ""));
    }
    const std::uint16_t carId = car.id;
    const std::size_t index = static_cast<std::size_t>(&car - vehicles_.data());
    if (car.cargo > 0) {
        // The unload event finds the car again by its index in vehicles_, then checks id, life and
        // cargo. It does nothing if the car has died, been replaced or been emptied in the
        // meantime. Unloaded crates raise the stock, capped at 255.
        After(3, [this, index, town, carId] {
            Vehicle& arrived = vehicles_[index];
            if (!arrived.alive || arrived.id != carId || arrived.cargo == 0) {
                return;
            }
            Act(arrived.agent, carId, UNLOAD);
            towns_[town].stock[arrived.goods] =
                std::min(255, towns_[town].stock[arrived.goods] + arrived.cargo);
            arrived.cargo = 0;
            Emit(SpecialRecord(carId, 3, {0}));
            SetFrameColour(arrived, YELLOW);
            MarkDelivery(town);
            if (random_.Chance(0.05)) {
                After(3, [this, town] { Act(towns_[town].trader, TownId(town), GOODS_FRAUDED); });
            }
        });
    }
    if (!car.passenger.empty()) {
        const std::string passenger = car.passenger;
        car.passenger.clear();
        Migrate(passenger, carId, TownId(town), 8);
        After(14, [this, passenger, town] {
            towns_[town].standins.push_back(passenger);
            SettleStandin(passenger, town);
        });
    }
    After(10, [this, town] {
        // Ten ticks after an arrival, the town's trader calls for goods or transport at even odds,
        // with a blue link to a random neighbour.
        Act(towns_[town].trader, TownId(town), random_.Chance(0.5) ? CFP_GOODS : CFP_TRANS);
        const auto& neighbours = roads_.Neighbours(town);
        const int partner = neighbours[random_.Below(static_cast<unsigned>(neighbours.size()))];
        Emit(ConnectionRecord(BLUE, TownId(town), TownId(partner)));
    });
}

// The agent leaves one host and, a few ticks later, turns up in the other.
void LogisticsScenario::Migrate(const std::string& agent, std::uint16_t from, std::uint16_t to,
                                int delay) {
    // With delay d, MIG_OUT goes out on the old host at d, the agent is removed at d+2, hosted on
    // the new object at d+3, and MIG_IN follows at d+4.
    After(delay, [this, agent, from] { Act(agent, from, STANDIN_MIG_OUT); });
    After(delay + 2, [this, agent] { Unhost(agent); });
    After(delay + 3, [this, agent, to] { Host(agent, kStandinType, to, {{"role", "stand-in"}}); });
    After(delay + 4, [this, agent, to] { Act(agent, to, STANDIN_MIG_IN); });
}

// A stand-in that stays in a town is later cloned, killed, or left alone.
void LogisticsScenario::SettleStandin(const std::string& agent, int town) {
    After(random_.Between(150, 400), [this, agent, town] {
        auto& standins = towns_[town].standins;
        if (std::find(standins.begin(), standins.end(), agent) == standins.end()) {
            return;
        }
        const double fate = random_.Real(0, 1);
        // The odds are 35% cloned, with the clone getting its own fate, and 35% killed and removed
        // three ticks later. In the remaining 30% nothing happens and no further fate is
        // scheduled.
        if (fate < 0.35) {
            std::string clone = "Standin" + Padded(nextStandin_++, 3);
            Act(agent, TownId(town), STANDIN_CLONED);
            Host(clone, kStandinType, TownId(town), {{"clone of", agent}});
            standins.push_back(clone);
            SettleStandin(clone, town);
        } else if (fate < 0.7) {
            Act(agent, TownId(town), STANDIN_KILLED);
            std::erase(standins, agent);
            After(3, [this, agent] { Unhost(agent); });
        }
    });
}

void LogisticsScenario::Encounters() {
    for (Vehicle& bandit : vehicles_) {
        if (!bandit.bandit || !bandit.alive) {
            continue;
        }
        for (Vehicle& car : vehicles_) {
            // Only moving cars meet bandits; cars parked in a town are out of reach.
            if (car.bandit || !car.alive || car.parkedIn >= 0) {
                continue;
            }
            const double distance = std::hypot(car.x - bandit.x, car.z - bandit.z);
            // A car that meets a bandit on the road gets away as often as not.
            if (distance < 5 && car.cargo > 0 && car.robbedTicks == 0 && random_.Chance(0.05)) {
                Rob(bandit, car);
            } else if (distance < 25 && car.warnCooldown == 0) {
                car.warnCooldown = 200;
                car.waitTicks = 15; // stops by the road until the danger has passed
                Act(car.agent, car.id, STOP);
            }
        }
    }
}

void LogisticsScenario::Rob(Vehicle& bandit, Vehicle& car) {
    const int stolen = car.cargo;
    bandit.loot += stolen;
    car.cargo = 0;
    // The car stays marked as robbed for 150 ticks, 15 seconds.
    car.robbedTicks = 150;
    Emit(ConnectionRecord(RED, bandit.id, car.id));
    Act(car.agent, car.id, GOODS_STOLEN);
    Emit(SpecialRecord(car.id, 3, {0}));
    // The theft takes the place of the load in the car's own batch window, which goes when the
    // car has got over it or takes its next load.
    Emit(BatchInfoAtObjectRecord(
        car.id, "<cFF4040><b>Goods stolen<r><n>" + car.name + " lost " + std::to_string(stolen) +
                    " crates of " + kGoods[car.goods] + "<n>near " +
                    TownName(NearestTown(car.x, car.z)) + " (" + bandit.name + ")"));
    SetFrameColour(car, RED);
    // A stolen load's request is closed at once.
    std::erase(requests_, car.request);
    car.request.clear();
    // 15% of robberies also wreck the car.
    if (random_.Chance(0.15)) {
        Destroy(car);
    }
}

void LogisticsScenario::Destroy(Vehicle& car) {
    // At +20 the wreck acts VEHICLE_DESTROYED and stands still. At +45 its agent and passenger are
    // unhosted, and at +46 it dies and is killed in the viewer. At +150 a new car with the same id
    // and name starts in a random town. Each event finds the car by its index.
    const std::size_t index = static_cast<std::size_t>(&car - vehicles_.data());
    After(20, [this, index] {
        Vehicle& wreck = vehicles_[index];
        Act(wreck.agent, wreck.id, VEHICLE_DESTROYED);
        wreck.route.clear();
        wreck.waitTicks = 1000000; // stands still until it is gone
    });
    After(45, [this, index] {
        Vehicle& wreck = vehicles_[index];
        Unhost(wreck.agent);
        if (!wreck.passenger.empty()) {
            Unhost(wreck.passenger);
            wreck.passenger.clear();
        }
    });
    After(46, [this, index] {
        vehicles_[index].alive = false;
        Emit(KillRecord(vehicles_[index].id));
    });
    // A new car of the same name takes the id in some town.
    After(150, [this, index] {
        Vehicle& car = vehicles_[index];
        car.waitTicks = 0;
        CreateVehicle(car);
    });
}

void LogisticsScenario::StartPoll() {
    const int count = static_cast<int>(towns_.size());
    const int initiator = static_cast<int>(random_.Below(static_cast<unsigned>(count)));
    Act(towns_[initiator].trader, TownId(initiator), POLL_START);
    // Three to five voters are drawn. Draws of the initiator are skipped and a town may be drawn
    // twice, so fewer distinct votes can arrive.
    const int voters = random_.Between(3, 5);
    for (int v = 0; v < voters; ++v) {
        const int voter = static_cast<int>(random_.Below(static_cast<unsigned>(count)));
        if (voter == initiator) {
            continue;
        }
        const bool yes = random_.Chance(0.6);
        // Votes arrive 3 ticks apart, starting at tick 5, each with a light blue link to the
        // initiator.
        After(5 + v * 3, [this, voter, initiator, yes] {
            Act(towns_[voter].trader, TownId(voter), yes ? POLL_YES : POLL_NO);
            Emit(ConnectionRecord(LIGHT_BLUE, TownId(voter), TownId(initiator)));
        });
    }
    if (random_.Chance(0.3)) {
        After(30, [this, initiator] {
            auto& standins = towns_[initiator].standins;
            if (standins.empty()) {
                return;
            }
            const std::string expelled = standins.front();
            standins.erase(standins.begin());
            Act(towns_[initiator].trader, TownId(initiator), POLL_EXPEL);
            After(3, [this, expelled] { Unhost(expelled); });
        });
    }
}

void LogisticsScenario::SetFrameColour(Vehicle& vehicle, std::uint8_t colour) {
    // Only a change of colour is sent, so repeated calls with the same colour emit nothing.
    if (vehicle.frameColour != colour) {
        vehicle.frameColour = colour;
        Emit(SetInfoFrameRecord(vehicle.id, colour));
    }
}

void LogisticsScenario::Host(const std::string& agent, std::uint8_t type, std::uint16_t objectId,
                             const std::vector<std::pair<std::string, std::string>>& pairs) {
    // hosts_ maps each agent to its current object, which RelationsOf checks; hosting an agent
    // again overwrites its entry.
    hosts_[agent] = objectId;
    Emit(AgentInfoRecord(agent, type, objectId, pairs));
}

void LogisticsScenario::Unhost(const std::string& agent) {
    hosts_.erase(agent);
    Emit(RemoveAgentRecord(agent));
}

int LogisticsScenario::NearestTown(double x, double z) const {
    int nearest = 0;
    // Ties keep the lower index.
    for (int t = 1; t < static_cast<int>(Towns().size()); ++t) {
        if (std::hypot(Towns()[t].x - x, Towns()[t].z - z) <
            std::hypot(Towns()[nearest].x - x, Towns()[nearest].z - z)) {
            nearest = t;
        }
    }
    return nearest;
}

std::string LogisticsScenario::TownInfo(int town) const {
    const TownState& state = towns_[town];
    std::string text = "<b>" + std::string(TownName(town)) + "<r><n>";
    for (std::size_t g = 0; g < kGoods.size(); ++g) {
        // Goods stand two to a line: two spaces follow even indices, and a line break follows odd
        // ones.
        text += std::string(kGoods[g]) + " " + std::to_string(state.stock[g]) +
                (g % 2 == 0 ? "  " : "<n>");
    }
    std::string parked;
    for (const Vehicle& vehicle : vehicles_) {
        if (vehicle.alive && vehicle.parkedIn == town) {
            parked += (parked.empty() ? "" : ", ") + vehicle.name;
        }
    }
    text += "vehicles: " + (parked.empty() ? std::string("none") : parked);
    if (!state.standins.empty()) {
        text += "<n><c00C0C0>stand-ins: " + std::to_string(state.standins.size()) + "<r>";
    }
    return text;
}

std::string LogisticsScenario::VehicleInfo(const Vehicle& vehicle) const {
    std::string text = "<b>" + vehicle.name + "<r>";
    if (vehicle.bandit) {
        return text + " <cFF4040>armed<r><n>loot: " + std::to_string(vehicle.loot) + " crates";
    }
    if (vehicle.robbedTicks > 0) {
        text += " <cFF4040>robbed<r>";
    } else if (vehicle.cargo > 0) {
        text += " <c00FF00>loaded<r>";
    } else {
        text += " empty";
    }
    if (vehicle.parkedIn >= 0) {
        text += "<n>in " + std::string(TownName(vehicle.parkedIn));
    } else if (vehicle.destination >= 0) {
        text += "<n>to " + std::string(TownName(vehicle.destination));
    }
    if (vehicle.cargo > 0) {
        text += "<n>" + std::to_string(vehicle.cargo) + " crates of " + kGoods[vehicle.goods];
    }
    if (!vehicle.passenger.empty()) {
        text += "<n>carries " + vehicle.passenger;
    }
    return text;
}

Record LogisticsScenario::StockChart(int town) const {
    std::vector<ChartBar> bars;
    for (std::size_t g = 0; g < kGoods.size(); ++g) {
        // Stock stays within 0 to 255, so the byte cast keeps its value.
        bars.push_back(ChartBar::Bar(kGoods[g], kGoodsColour[g],
                                     static_cast<std::uint8_t>(towns_[town].stock[g])));
    }
    std::vector<ChartSquare> parked;
    for (const Vehicle& vehicle : vehicles_) {
        if (vehicle.alive && vehicle.parkedIn == town) {
            // Parked cars show orange when loaded and green when empty.
            parked.push_back({vehicle.name, vehicle.cargo > 0 ? ORANGE : GREEN});
        }
    }
    bars.push_back(ChartBar::Squares("vehicles", std::move(parked)));
    return SetChartRecord(TownId(town), "Stock", bars);
}

void LogisticsScenario::MarkDelivery(int town) {
    TownState& state = towns_[town];
    // Every delivery pushes busyUntil 50 ticks ahead. The info and the chart are sent now only if
    // they are not already shown; RefreshTowns keeps them current after that.
    state.busyUntil = tick_ + kBusyTicks;
    if (!state.infoShown) {
        state.infoShown = true;
        Emit(SetInfoRecord(TownId(town), TownInfo(town)));
    }
    if (!state.stockShown) {
        state.stockShown = true;
        Emit(StockChart(town));
    }
}

void LogisticsScenario::RefreshTowns() {
    for (int t = 0; t < static_cast<int>(towns_.size()); ++t) {
        TownState& state = towns_[t];
        // HumRed's town always shows its info, under which the request list hangs, and the
        // stock it dispatches from.
        const bool desk = t == kHumRedTown;
        // A town is shown while it is busy. The shown flags make the clearing record go out only
        // once, when the busy period ends. HumRed's town is never cleared.
        if (desk || tick_ <= state.busyUntil) {
            state.infoShown = true;
            Emit(SetInfoRecord(TownId(t), TownInfo(t)));
        } else if (state.infoShown) {
            state.infoShown = false;
            Emit(SetInfoRecord(TownId(t), ""));
        }
        if (desk || tick_ <= state.busyUntil) {
            state.stockShown = true;
            Emit(StockChart(t));
        } else if (state.stockShown) {
            state.stockShown = false;
            Emit(RemoveChartRecord(TownId(t), "Stock"));
        }
    }
}

void LogisticsScenario::SendVisibility() {
    struct Seen {
        std::uint16_t id;
        double x;
        double z;
    };
    std::vector<Seen> objects;
    for (int t = 0; t < static_cast<int>(Towns().size()); ++t) {
        objects.push_back({TownId(t), Towns()[t].x, Towns()[t].z});
    }
    for (const Vehicle& vehicle : vehicles_) {
        if (vehicle.alive) {
            objects.push_back({vehicle.id, vehicle.x, vehicle.z});
        }
    }
    std::vector<std::uint16_t> pairs;
    // Every pair of towns and living vehicles is checked, n(n-1)/2 distances in all: 500 vehicles
    // alone make 124750 pairs.
    for (std::size_t a = 0; a < objects.size(); ++a) {
        for (std::size_t b = a + 1; b < objects.size(); ++b) {
            if (std::hypot(objects[a].x - objects[b].x, objects[a].z - objects[b].z) <
                kSightRange) {
                pairs.push_back(objects[a].id);
                pairs.push_back(objects[b].id);
            }
        }
    }
    // The pairs go out as a prebuilt frame of their own.
    EmitFrame(VisibilityFrame(pairs));
}

void LogisticsScenario::SendRelations() {
    for (int t = 0; t < static_cast<int>(towns_.size()); ++t) {
        for (auto& [neighbour, trust] : towns_[t].trust) {
            // Trust drifts by up to 6 each way and stays within 0 to 127 before each trader's
            // relations are sent.
            trust = std::clamp(trust + random_.Between(-6, 6), 0, 127);
        }
        Emit(RelationInfoUpdateRecord(TownId(t), towns_[t].trader, TownRelations(t)));
    }
}

void LogisticsScenario::SendRequests() {
    Emit(RequestList());
}

void LogisticsScenario::SendConnections() {
    for (const Vehicle& vehicle : vehicles_) {
        if (!vehicle.alive) {
            continue;
        }
        // Cyan links each moving car to its destination, and orange links a bandit to each loaded
        // car within 60. After the loop, one green link joins a random town to a random neighbour.
        if (!vehicle.bandit && vehicle.parkedIn < 0 && vehicle.destination >= 0) {
            Emit(ConnectionRecord(CYAN, vehicle.id, TownId(vehicle.destination)));
        }
        if (vehicle.bandit) {
            for (const Vehicle& prey : vehicles_) {
                if (!prey.bandit && prey.alive && prey.cargo > 0 &&
                    std::hypot(prey.x - vehicle.x, prey.z - vehicle.z) < 60) {
                    Emit(ConnectionRecord(ORANGE, vehicle.id, prey.id));
                }
            }
        }
    }
    const int town = static_cast<int>(random_.Below(static_cast<unsigned>(towns_.size())));
    const auto& neighbours = roads_.Neighbours(town);
    Emit(ConnectionRecord(
        GREEN, TownId(town),
        TownId(neighbours[random_.Below(static_cast<unsigned>(neighbours.size()))])));
}

} // namespace simpeer::logistics

namespace simpeer {

std::unique_ptr<Scenario> MakeLogisticsScenario(const LogisticsSettings& settings) {
    return std::make_unique<logistics::LogisticsScenario>(settings);
}

} // namespace simpeer
