#pragma once

// UDP 5555, on which the viewers answer discovery. ctest keeps its own program tests on it apart
// (RESOURCE_LOCK udp5555), but any other viewer running on the machine can hold it too, and then
// the test's viewer ends at once and simpeer finds nobody, or the other viewer.

#include <string>

inline constexpr int kDiscoveryPort = 5555;

// Who holds the UDP port: "tavril3d (process 1234)", or "" when the system does not tell (the
// holder belongs to another user, or nobody holds it).
std::string UdpPortHolder(int port);

// Fails the current test at once, with one line naming the cause and the holder when it is
// known, unless the discovery port can be bound now. Call it from SetUp.
void RequireFreeDiscoveryPort();

// A scenario name no other run uses, for the viewer's SCENARIO_NAME and simpeer's --name, so
// that no other simulation reaches this test's viewer and no other viewer answers its simpeer.
std::string UniqueScenarioName();
