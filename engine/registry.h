#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// True when the interface of that name is withheld for a test: the environment variable
// TAVRIL_TEST_WITHHOLD lists interface names ("iVFS", "iGraphics2D", ...) separated by commas,
// and every fetch of a listed interface finds nothing, as if its plug-in could not provide it.
// Test equipment only; unset, nothing is withheld.
bool IsWithheld(std::string_view interfaceName);

// The object registry: the engine's interfaces by name. Each interface class names itself with a
// static kInterface; an object is registered under that name and fetched as that class, so a
// fetch can never hand out an object of the wrong class. The registry holds one reference to
// each object and releases them in the reverse order of registration.
class Registry {
public:
    Registry() = default;
    Registry(Registry&&) = default;
    Registry& operator=(Registry&&) = default;
    ~Registry();

    // Registers the object under its interface's name, replacing an earlier one of that name.
    template <class T> void Register(std::shared_ptr<T> object) {
        Put(T::kInterface, std::move(object));
    }
    // The object registered under the interface's name, or null (also when it is withheld).
    template <class T> std::shared_ptr<T> Query() const {
        return IsWithheld(T::kInterface) ? nullptr : Get<T>();
    }
    // The same for the engine's own use: never withheld.
    template <class T> std::shared_ptr<T> Get() const {
        return std::static_pointer_cast<T>(Find(T::kInterface));
    }
    // Releases every object, newest first.
    void Clear();

private:
    void Put(std::string_view name, std::shared_ptr<void> object);
    std::shared_ptr<void> Find(std::string_view name) const;

    std::vector<std::pair<std::string, std::shared_ptr<void>>> objects_;
};

} // namespace engine
