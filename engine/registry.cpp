/*
 * Keeps named shared objects in a vector in registration order. It also answers whether a test
 * withholds an interface, reading a comma-separated environment list on every call.
 */
#include "engine/registry.h"

#include <cstdlib>

namespace engine {

bool IsWithheld(std::string_view interfaceName) {
    const char* list = std::getenv("TAVRIL_TEST_WITHHOLD");
    if (list == nullptr)
        return false;
    std::string_view rest = list;
    // Compares each comma-separated item exactly. With "iVFS,iGraphics2D", asking for iGraphics2D
    // fails on the first item and matches the second.
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        if (rest.substr(0, comma) == interfaceName)
            return true;
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

Registry::~Registry() {
    Clear();
}

void Registry::Clear() {
    // Popping from the back releases the newest object first, an order that vector's clear does
    // not promise.
    while (!objects_.empty())
        objects_.pop_back();
}

void Registry::Put(std::string_view name, std::shared_ptr<void> object) {
    for (auto& entry : objects_) {
        // Replacing keeps the entry's original place, so the new object is released in the turn of
        // the first registration under that name.
        if (entry.first == name) {
            entry.second = std::move(object);
            return;
        }
    }
    objects_.emplace_back(std::string(name), std::move(object));
}

std::shared_ptr<void> Registry::Find(std::string_view name) const {
    for (const auto& entry : objects_) {
        if (entry.first == name)
            return entry.second;
    }
    return nullptr;
}

} // namespace engine
