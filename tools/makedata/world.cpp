/*
 * Builds the default map's settlement and road lists once, on first call, from the scenery's
 * towns. Each town is looked up first in the village table, which gives its single house as the
 * centre and keeps the scenery position as the square. Otherwise it is looked up in the
 * larger-town table, which gives a size and uses the scenery position for both. Roads look up
 * settlements by name and become straight segments between their centres.
 */
#include "tools/makedata/world.h"

#include "tools/scenery/towns.h"

#include <stdexcept>
#include <string_view>

namespace world {

namespace {

// The cities and towns, whose houses stand around their squares; every other town is a village.
struct Larger {
    const char* town;
    Size size;
};
constexpr Larger kLarger[] = {
    {"Purwokerto", Size::City}, {"Tasikmalaya", Size::City}, {"Bandung", Size::City},
    {"Jakarta", Size::City},    {"Genteng", Size::Town},     {"Bondowoso", Size::Town},
    {"Lumajang", Size::Town},   {"Jombang", Size::Town},     {"Bojonegoro", Size::Town},
    {"Ponorogo", Size::Town},   {"Pati", Size::Town},        {"Purworejo", Size::Town},
    {"Kuningan", Size::Town},
};

// A village's single house, beside which its square stands.
struct House {
    const char* town;
    double x, z;
};
// Each house lies about 8 units in x and 4 in z from the town's scenery square, in either
// direction: Robatal's house is at 254.2187 against its square at 246.2.
constexpr House kVillageHouses[] = {
    {"Robatal", 254.2187, 94.6094},     {"Singosari", 135.7438, 165.0649},
    {"Kepanjen", 75.3907, 180.3907},    {"Kalidawir", 91.9431, 223.2441},
    {"Ngandong", 199.7758, 316.1719},   {"Ambarawa", 211.5888, 367.4979},
    {"Kedongwuni", 252.5432, 443.5839}, {"Losarang", 312.7344, 551.9532},
    {"Cipeundeuy", 311.9457, 619.8747}, {"Jampang-kulon", 211.3672, 690.7813},
    {"Cibadak", 258.0515, 683.558},     {"Pandegelang", 331.0528, 721.5611},
};

// The town with its size and the centre of its houses.
Settlement Describe(const scenery::Town& town) {
    // A string_view makes == compare characters rather than the char pointers.
    const std::string_view name = town.name;
    // Villages are checked first, so a name in both tables counts as a village.
    for (const House& house : kVillageHouses)
        if (name == house.town)
            return {town.name, Size::Village, house.x, house.z, town.x, town.z};
    for (const Larger& larger : kLarger)
        if (name == larger.town)
            return {town.name, larger.size, town.x, town.z, town.x, town.z};
    // A scenery town in neither table stops generation.
    throw std::logic_error("no size for the town " + std::string(name));
}

const Settlement& Find(const std::string& name) {
    // A linear search by name, where the first match wins.
    for (const Settlement& s : Settlements())
        if (s.name == name)
            return s;
    throw std::logic_error("no settlement " + name);
}

} // namespace

const std::vector<Settlement>& Settlements() {
    // The function-local static is built once on first call, and C++ makes that initialisation
    // thread-safe, so later calls return the same vector.
    static const std::vector<Settlement> all = [] {
        std::vector<Settlement> settlements;
        for (const scenery::Town& town : scenery::Towns())
            settlements.push_back(Describe(town));
        return settlements;
    }();
    return all;
}

const std::vector<Road>& Roads() {
    static const std::vector<Road> all = [] {
        // Each pair names two settlements, and a name missing from the scenery makes Find throw
        // while the list is built.
        const char* const pairs[][2] = {
            {"Genteng", "Bondowoso"},     {"Bondowoso", "Robatal"},
            {"Bondowoso", "Lumajang"},    {"Lumajang", "Singosari"},
            {"Lumajang", "Kepanjen"},     {"Singosari", "Jombang"},
            {"Kepanjen", "Kalidawir"},    {"Kalidawir", "Ponorogo"},
            {"Jombang", "Bojonegoro"},    {"Jombang", "Ponorogo"},
            {"Robatal", "Bojonegoro"},    {"Bojonegoro", "Pati"},
            {"Pati", "Ngandong"},         {"Ngandong", "Purworejo"},
            {"Ponorogo", "Purworejo"},    {"Ngandong", "Ambarawa"},
            {"Ambarawa", "Purworejo"},    {"Purworejo", "Purwokerto"},
            {"Ambarawa", "Kedongwuni"},   {"Purwokerto", "Kedongwuni"},
            {"Kedongwuni", "Kuningan"},   {"Purwokerto", "Tasikmalaya"},
            {"Tasikmalaya", "Kuningan"},  {"Kuningan", "Bandung"},
            {"Kuningan", "Losarang"},     {"Losarang", "Cipeundeuy"},
            {"Bandung", "Cipeundeuy"},    {"Cipeundeuy", "Jakarta"},
            {"Bandung", "Cibadak"},       {"Tasikmalaya", "Jampang-kulon"},
            {"Jampang-kulon", "Cibadak"}, {"Cibadak", "Jakarta"},
            {"Jakarta", "Pandegelang"},
        };
        std::vector<Road> roads;
        for (const auto& p : pairs) {
            const Settlement& a = Find(p[0]);
            const Settlement& b = Find(p[1]);
            // Roads join centres, which for a village is its house rather than its square.
            roads.push_back({a.x, a.z, b.x, b.z});
        }
        return roads;
    }();
    return all;
}

} // namespace world
