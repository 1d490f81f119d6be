/*
 * Answers the viewer's selections in the logistics world and builds the relation lists shown for
 * an agent. Answer picks by selection type. An agent gets a relation update for the object it is
 * hosted on, HumRed gets the open request list, and a request gets batch texts at its car and at
 * the car's destination. Any other selection, or one whose agent, host or car is not found, gets
 * no frame. The relation builders read the current town and vehicle state of LogisticsScenario and
 * measure distances in the x-z plane.
 */
#include "tools/simpeer/logistics_scenario.h"

#include "tools/simpeer/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace simpeer::logistics {

namespace {

// Bandits this near are threats to a town or a car; loaded cars this near are a bandit's prey.
constexpr double kThreatRange = 120;
constexpr double kPreyRange = 60;

double Between(double x1, double z1, double x2, double z2) {
    return std::hypot(x1 - x2, z1 - z2);
}

std::string Away(double distance) {
    return std::to_string(std::lround(distance)) + " away";
}

// Nearer is redder: the level runs from 0 (red) to 127 (green).
std::uint8_t LevelOfDistance(double distance, double perLevel) {
    // The level is the distance divided by perLevel, capped at 127. Threats at 6 per level run up
    // to 19 inside their 120-unit range, and prey at 0.5 per level up to 119 inside 60. A bandit
    // 30 away therefore shows level 5, and prey 30 away shows level 60.
    return static_cast<std::uint8_t>(std::min(127.0, distance / perLevel));
}

} // namespace

std::vector<Frame> LogisticsScenario::Answer(const Selection& selection) {
    switch (selection.type) {
    case AGENT_SELECT:
        if (std::optional<Record> relations = RelationsOf(selection.name, selection.id)) {
            return {FrameOf(*relations)};
        }
        return {};
    case HUMRED_SELECT:
        // HumRed is only in hosts_ while it is hosted, which Start does in the first tick.
        if (hosts_.contains(kHumRed)) {
            return {FrameOf(RequestList())};
        }
        return {};
    case REQUEST_SELECT:
        // A request only finds its car while that car is alive, is not a bandit and still carries
        // it. Delivered and stolen requests have already been cleared from their cars.
        if (const Vehicle* car = CarOfRequest(selection.name)) {
            const Town& destination = Towns()[car->destination];
            return {FrameOf(std::vector<Record>{
                BatchInfoAtObjectRecord(car->id, BatchText(*car)),
                BatchInfoAtPointRecord(WireCoordinate(destination.x), WireCoordinate(destination.z),
                                       DestinationText(*car))})};
        }
        return {};
    default:
        return {};
    }
}

std::optional<Record> LogisticsScenario::RelationsOf(const std::string& agent,
                                                     std::uint16_t objectId) const {
    const auto host = hosts_.find(agent);
    // The selected object must be the one the agent is currently hosted on, so a selection that
    // has gone stale after a migration yields nothing.
    if (host == hosts_.end() || host->second != objectId) {
        return std::nullopt;
    }
    // Object ids below the number of towns are taken as town indices; other ids are looked up
    // among the vehicles.
    if (objectId < towns_.size()) {
        const int town = objectId;
        return RelationInfoUpdateRecord(objectId, agent,
                                        agent == towns_[town].trader ? TownRelations(town)
                                                                     : GuestRelations(agent, town));
    }
    const auto vehicle = std::find_if(vehicles_.begin(), vehicles_.end(),
                                      [objectId](const Vehicle& v) { return v.id == objectId; });
    if (vehicle == vehicles_.end()) {
        return std::nullopt;
    }
    // The vehicle's own driver or robber gets the vehicle view, and any other agent hosted on it,
    // a passenger, gets the ride view.
    return RelationInfoUpdateRecord(objectId, agent,
                                    agent == vehicle->agent ? VehicleRelations(*vehicle)
                                                            : PassengerRelations(*vehicle));
}

std::vector<RelationGroup> LogisticsScenario::TownRelations(int town) const {
    RelationGroup partners{"Partners", {}};
    for (const auto& [neighbour, trust] : towns_[town].trust) {
        char text[32];
        // Trust is kept from 0 to 127 and shown as a fraction: a trust of 64 reads "trust 0.50".
        std::snprintf(text, sizeof text, "trust %.2f", trust / 127.0);
        partners.items.push_back(
            {towns_[neighbour].trader, TownId(neighbour), text, static_cast<std::uint8_t>(trust)});
    }
    RelationGroup carriers{"Carriers", {}};
    RelationGroup threats{"Threats", {}};
    // Dead vehicles are skipped. A bandit counts only by its distance to the town, and a car only
    // by being parked in the town or bound for it.
    for (const Vehicle& vehicle : vehicles_) {
        if (!vehicle.alive) {
            continue;
        }
        const double distance = Between(vehicle.x, vehicle.z, Towns()[town].x, Towns()[town].z);
        if (vehicle.bandit && distance < kThreatRange) {
            threats.items.push_back(
                {vehicle.agent, vehicle.id, Away(distance), LevelOfDistance(distance, 6)});
        } else if (!vehicle.bandit && (vehicle.destination == town || vehicle.parkedIn == town)) {
            // Carriers still marked as robbed show level 20, all others 100.
            carriers.items.push_back(
                {vehicle.agent, vehicle.id, vehicle.parkedIn == town ? "in town" : "on its way",
                 static_cast<std::uint8_t>(vehicle.robbedTicks > 0 ? 20 : 100)});
        }
    }
    return {partners, carriers, threats};
}

std::vector<RelationGroup> LogisticsScenario::VehicleRelations(const Vehicle& vehicle) const {
    // A bandit gets the loaded, living cars near it as prey, and the road between the town it last
    // reached and the next town on its route.
    if (vehicle.bandit) {
        RelationGroup prey{"Prey", {}};
        for (const Vehicle& car : vehicles_) {
            const double distance = Between(car.x, car.z, vehicle.x, vehicle.z);
            // The loop also meets the bandit itself and other bandits, which the bandit test
            // leaves out.
            if (!car.bandit && car.alive && car.cargo > 0 && distance < kPreyRange) {
                prey.items.push_back({car.agent, car.id,
                                      std::to_string(car.cargo) + " crates of " + kGoods[car.goods],
                                      LevelOfDistance(distance, 0.5)});
            }
        }
        RelationGroup road{"Road", {}};
        road.items.push_back(
            {TownName(vehicle.lastTown), TownId(vehicle.lastTown), "came from", 64});
        if (!vehicle.route.empty()) {
            road.items.push_back(
                {TownName(vehicle.route.front()), TownId(vehicle.route.front()), "heading to", 64});
        }
        return {prey, road};
    }
    // A car gets where it is parked, its delivery target while it holds a request, and every
    // living bandit within threat range.
    RelationGroup route{"Route", {}};
    if (vehicle.parkedIn >= 0) {
        route.items.push_back({TownName(vehicle.parkedIn), TownId(vehicle.parkedIn), "parked here",
                               static_cast<std::uint8_t>(127)});
    }
    if (!vehicle.request.empty()) {
        const Town& destination = Towns()[vehicle.destination];
        route.items.push_back(
            {TownName(vehicle.destination), TownId(vehicle.destination),
             "to deliver, " + Away(Between(vehicle.x, vehicle.z, destination.x, destination.z)),
             static_cast<std::uint8_t>(vehicle.robbedTicks > 0 ? 20 : 100)});
    }
    RelationGroup threats{"Threats", {}};
    for (const Vehicle& bandit : vehicles_) {
        const double distance = Between(bandit.x, bandit.z, vehicle.x, vehicle.z);
        if (bandit.bandit && bandit.alive && distance < kThreatRange) {
            threats.items.push_back(
                {bandit.agent, bandit.id, Away(distance), LevelOfDistance(distance, 6)});
        }
    }
    return {route, threats};
}

std::vector<RelationGroup> LogisticsScenario::PassengerRelations(const Vehicle& carrier) const {
    RelationGroup ride{"Ride", {}};
    ride.items.push_back({carrier.agent, carrier.id, "driver of " + carrier.name, 127});
    // The destination is listed only while the carrier still holds a request.
    if (!carrier.request.empty()) {
        ride.items.push_back(
            {TownName(carrier.destination), TownId(carrier.destination), "bound for", 100});
    }
    return {ride};
}

std::vector<RelationGroup> LogisticsScenario::GuestRelations(const std::string& agent,
                                                             int town) const {
    RelationGroup host{"Host", {}};
    host.items.push_back(
        {towns_[town].trader, TownId(town), "trader of " + std::string(TownName(town)), 127});
    RelationGroup standins{"Stand-ins", {}};
    for (const std::string& standin : towns_[town].standins) {
        if (standin != agent) {
            standins.items.push_back({standin, TownId(town), "in town", 100});
        }
    }
    return {host, standins};
}

// Lists the request names in the order of requests_, oldest first, at HumRed's town.
Record LogisticsScenario::RequestList() const {
    return ShowRequestIdsRecord(TownId(kHumRedTown),
                                std::vector<std::string>(requests_.begin(), requests_.end()));
}

std::string LogisticsScenario::BatchText(const Vehicle& car) const {
    return "<b>Batch " + std::to_string(car.batch) + "<r><n>" + std::to_string(car.cargo) +
           " crates of " + kGoods[car.goods] + "<n>" + TownName(car.origin) + " > " +
           TownName(car.destination);
}

std::string LogisticsScenario::DestinationText(const Vehicle& car) const {
    return "<b>" + car.request + "<r><n>" + TownName(car.destination) + " awaits " +
           std::to_string(car.cargo) + " crates of " + kGoods[car.goods] + "<n>by " + car.name;
}

const Vehicle* LogisticsScenario::CarOfRequest(const std::string& request) const {
    const auto car = std::find_if(vehicles_.begin(), vehicles_.end(), [&](const Vehicle& v) {
        // The emptiness test keeps an empty request name from matching a car that has no request.
        return v.alive && !v.bandit && !v.request.empty() && v.request == request;
    });
    return car == vehicles_.end() ? nullptr : &*car;
}

} // namespace simpeer::logistics
