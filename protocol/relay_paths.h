#pragma once

#include "protocol/neighbour_lists.h"
#include "protocol/stop_poll.h"

#include <cstdint>
#include <vector>

// The two ways of the relay choice over the vertices of a graph with a neighbour; both choose
// the same vertices (VisibilityMatrix::SelectRelays states the rule) and return one flag per
// vertex, 1 for each chosen. Both spend steps of the poll in every loop and throw
// StopPoll::Stopped when it does, std::bad_alloc when their memory cannot be had.

// Over rows of m bits (IndirectPairs): about m³ / 128 word operations to find the pairs with a
// set, and a row's words for each set that goes; memory m² / 4 bytes, two rows of bits per vertex.
std::vector<std::uint8_t> ChooseRelaysFromBitRows(const NeighbourLists& graph, StopPoll& poll);

// Over lists of the sets found from the neighbours' lists (ListedNeighbourSets): work and memory
// follow the sum over the vertices of their degree squared.
std::vector<std::uint8_t> ChooseRelaysFromLists(const NeighbourLists& graph, StopPoll& poll);
