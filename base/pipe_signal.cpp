/*
 * Blocks SIGPIPE in the thread's signal mask and reads the mask back once per thread.
 */
#include "base/pipe_signal.h"

#include <csignal>
#include <pthread.h>

void BlockPipeSignal() {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
}

bool PipeSignalBlocked() {
    thread_local const bool blocked = [] {
        sigset_t mask;
        // A null new set with SIG_BLOCK only queries the mask.
        return pthread_sigmask(SIG_BLOCK, nullptr, &mask) == 0 && sigismember(&mask, SIGPIPE) == 1;
    }();
    return blocked;
}
