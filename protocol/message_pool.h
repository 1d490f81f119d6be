#pragma once

#include "base/node_list.h"
#include "protocol/message.h"

#include <array>
#include <cstddef>
#include <memory>
#include <new>

// Gives a message back to the pool that made it, or deletes one that no pool made.
struct MessageReturn {
    void operator()(Message* message) const noexcept;
};

// A message owned alone: resetting or destroying it gives the message back (MessageReturn).
template <class T> using PooledMessage = std::unique_ptr<T, MessageReturn>;

// A list of messages that gives back every message it drops (Remove, Clear, its destruction).
class MessageList : public NodeList {
public:
    ~MessageList() override { Clear(); }

protected:
    void Dispose(ListNode* node) override { MessageReturn()(static_cast<Message*>(node)); }
};

template <class T> using MessageListOf = NodeListOf<T, MessageList>;

// The storage of the messages that one owner (the object table) has made and been given back,
// kept per type for the next record of that type, so that steady traffic allocates no message.
// A message given back is destroyed at once (its texts and arrays go); only its storage is kept,
// up to kKeptPerType blocks of a type. Not thread-safe: the owner makes and gives back messages
// under its own lock. It must outlive every message it has made.
class MessagePool {
public:
    // As many as an object table has ids: one pending message of a kind for each.
    static constexpr int kKeptPerType = 65536;

    MessagePool() = default;
    MessagePool(const MessagePool&) = delete;
    MessagePool& operator=(const MessagePool&) = delete;
    // Frees the storage kept.
    ~MessagePool();

    // A new message of the type, as its default constructor makes it, in kept storage when there
    // is some.
    template <class T> PooledMessage<T> Make();

    // Messages made and not given back yet.
    int GetOutstanding() const { return outstanding_; }

private:
    friend struct MessageReturn;

    // The storage of a message given back, linked to the next one of its type.
    struct Block {
        Block* next;
    };
    struct Kept {
        Block* head = nullptr;
        int count = 0;
    };
    // One list per type byte; the types run from 1 to REQUEST_DESELECT.
    static constexpr std::size_t kTypes =
        static_cast<std::size_t>(MessageType::REQUEST_DESELECT) + 1;

    // Destroys the message and keeps its storage for the next one of its type, or frees it.
    void Put(Message* message);

    std::array<Kept, kTypes> kept_{};
    int outstanding_ = 0;
};

template <class T> PooledMessage<T> MessagePool::Make() {
    static_assert(static_cast<std::size_t>(T::kType) < kTypes);
    // Each type's storage comes from messages of that type only, so it has the size of T.
    Kept& kept = kept_[static_cast<std::size_t>(T::kType)];
    void* storage = kept.head;
    if (storage) {
        kept.head = kept.head->next;
        --kept.count;
    } else {
        storage = ::operator new(sizeof(T));
    }
    T* message = ::new (storage) T();
    message->pool_ = this;
    ++outstanding_;
    return PooledMessage<T>(message);
}
