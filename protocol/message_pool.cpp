/*
 * Gives messages back. MessageReturn passes a message that has a pool to Put and deletes any
 * other. Put destroys the message and keeps its storage on its type's list for Make, or frees the
 * storage once that list holds kKeptPerType blocks.
 */
#include "protocol/message_pool.h"

void MessageReturn::operator()(Message* message) const noexcept {
    if (!message)
        return;
    if (message->pool_)
        message->pool_->Put(message);
    else
        delete message;
}

MessagePool::~MessagePool() {
    for (Kept& kept : kept_)
        while (Block* block = kept.head) {
            kept.head = block->next;
            ::operator delete(block);
        }
}

void MessagePool::Put(Message* message) {
    Kept& kept = kept_[static_cast<std::size_t>(message->GetType())];
    // The start of the whole message, which Make got from operator new.
    void* storage = dynamic_cast<void*>(message);
    --outstanding_;
    message->~Message();
    if (kept.count == kKeptPerType) {
        ::operator delete(storage);
        return;
    }
    // The storage itself holds the list's link, so keeping it costs no allocation.
    kept.head = ::new (storage) Block{kept.head};
    ++kept.count;
}
