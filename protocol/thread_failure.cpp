/*
 * Keeps the first exception handed over under a mutex; Raise copies it under the lock and rethrows
 * it outside the lock.
 */
#include "protocol/thread_failure.h"

void ThreadFailure::Keep(std::exception_ptr failure) {
    std::lock_guard lock(mutex_);
    if (!failure_)
        failure_ = std::move(failure);
}

void ThreadFailure::Raise() {
    std::exception_ptr failure;
    {
        std::lock_guard lock(mutex_);
        failure = failure_;
    }
    if (failure)
        std::rethrow_exception(failure);
}
