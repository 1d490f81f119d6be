#include "tools/makedata/world.h"

#include <stdexcept>

namespace world {

const std::vector<Settlement>& Settlements() {
    static const std::vector<Settlement> all = {
        {"Purwokerto", Size::City, 187.9, 461.7, 187.9, 461.7},
        {"Tasikmalaya", Size::City, 178.7, 561.3, 178.7, 561.3},
        {"Bandung", Size::City, 254.3, 595.5, 254.3, 595.5},
        {"Jakarta", Size::City, 345.7, 674.6, 345.7, 674.6},
        {"Genteng", Size::Town, 47.8, 45.0, 47.8, 45.0},
        {"Bondowoso", Size::Town, 125.3, 75.5, 125.3, 75.5},
        {"Lumajang", Size::Town, 95.5, 128.9, 95.5, 128.9},
        {"Jombang", Size::Town, 181.6, 201.6, 181.6, 201.6},
        {"Bojonegoro", Size::Town, 217.9, 227.7, 217.9, 227.7},
        {"Ponorogo", Size::Town, 115.9, 271.3, 115.9, 271.3},
        {"Pati", Size::Town, 271.0, 309.5, 271.0, 309.5},
        {"Purworejo", Size::Town, 161.2, 377.7, 161.2, 377.7},
        {"Kuningan", Size::Town, 241.8, 545.7, 241.8, 545.7},
        {"Robatal", Size::Village, 254.2187, 94.6094, 246.2, 98.6},
        {"Singosari", Size::Village, 135.7438, 165.0649, 143.7, 169.1},
        {"Kepanjen", Size::Village, 75.3907, 180.3907, 83.4, 184.4},
        {"Kalidawir", Size::Village, 91.9431, 223.2441, 99.9, 227.2},
        {"Ngandong", Size::Village, 199.7758, 316.1719, 207.8, 320.2},
        {"Ambarawa", Size::Village, 211.5888, 367.4979, 203.6, 371.5},
        {"Kedongwuni", Size::Village, 252.5432, 443.5839, 244.5, 447.6},
        {"Losarang", Size::Village, 312.7344, 551.9532, 304.7, 556.0},
        {"Cipeundeuy", Size::Village, 311.9457, 619.8747, 303.9, 623.9},
        {"Jampang-kulon", Size::Village, 211.3672, 690.7813, 203.4, 694.8},
        {"Cibadak", Size::Village, 258.0515, 683.558, 250.1, 687.6},
        {"Pandegelang", Size::Village, 331.0528, 721.5611, 323.1, 725.6},
    };
    return all;
}

namespace {

const Settlement& Find(const std::string& name) {
    for (const Settlement& s : Settlements())
        if (s.name == name)
            return s;
    throw std::logic_error("no settlement " + name);
}

} // namespace

const std::vector<Road>& Roads() {
    static const std::vector<Road> all = [] {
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
            roads.push_back({a.x, a.z, b.x, b.z});
        }
        return roads;
    }();
    return all;
}

} // namespace world
