#pragma once

#include "protocol/message.h"

#include <cstddef>
#include <string>

// The bytes of the heap that a message of a kind an object state keeps holds: its own block and
// every text and array it owns, each as the heap hands it out, with the block's header and its
// rounding. A message of any other kind counts as the block of a bare message.
std::size_t MessageFootprint(const Message& message);

// What the C library's heap takes for a block of that size: a header of 8 bytes, blocks in steps
// of 16 bytes, none below 32.
std::size_t HeapBlockBytes(std::size_t size);
// What the text holds of the heap: nothing while it lives inside the string itself.
std::size_t HeapTextBytes(const std::string& text);

// What a message takes of the heap while it waits for an object: its footprint and its place in
// the line of the waiting messages.
std::size_t WaitingFootprint(const Message& message);
// The same for a message of the kind T that holds nothing on the heap beyond its own block.
template <class T> std::size_t WaitingFootprintOf() {
    return HeapBlockBytes(sizeof(T)) + HeapBlockBytes(sizeof(MessagePlace));
}
