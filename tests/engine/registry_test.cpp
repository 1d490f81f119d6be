/*
 * Tests engine::Registry with two small interface types whose destructors log to the shared
 * released list. It checks lookup by each type's kInterface string, release order when the
 * registry dies, and hiding of listed interfaces through the TAVRIL_TEST_WITHHOLD environment
 * variable.
 */
#include "engine/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Shared by every test here; cleared before use.
std::vector<std::string> released;

struct Alpha {
    static constexpr const char* kInterface = "iAlpha";
    ~Alpha() { released.push_back("alpha"); }
};
struct Beta {
    static constexpr const char* kInterface = "iBeta";
    ~Beta() { released.push_back("beta"); }
};

TEST(Registry, FindsByInterfaceAndReleasesNewestFirst) {
    released.clear();
    {
        engine::Registry registry;
        EXPECT_FALSE(registry.Query<Alpha>());
        auto alpha = std::make_shared<Alpha>();
        registry.Register(alpha);
        registry.Register(std::make_shared<Beta>());
        EXPECT_EQ(registry.Query<Alpha>(), alpha);
        // Drops the local reference so the registry's is the last and its destruction logs both.
        alpha.reset();
    }
    EXPECT_EQ(released, (std::vector<std::string>{"beta", "alpha"}));
}

TEST(Registry, WithheldInterfacesAreNotFound) {
    engine::Registry registry;
    registry.Register(std::make_shared<Alpha>());
    registry.Register(std::make_shared<Beta>());
    setenv("TAVRIL_TEST_WITHHOLD", "iGamma,iBeta", 1);
    EXPECT_TRUE(registry.Query<Alpha>());
    EXPECT_FALSE(registry.Query<Beta>());
    EXPECT_TRUE(engine::IsWithheld("iGamma"));
    // Matching is by whole name, not prefix.
    EXPECT_FALSE(engine::IsWithheld("iGam"));
    unsetenv("TAVRIL_TEST_WITHHOLD");
    // The variable is read at each query, so unsetting it brings Beta back.
    EXPECT_TRUE(registry.Query<Beta>());
}

} // namespace
