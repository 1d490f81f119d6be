#pragma once

#include "protocol/stop_signal.h"

#include <chrono>
#include <thread>

class MessageSink;
class TcpServer;
class ThreadFailure;

// The TCP receiver thread: waits for the simulation on its port, hands every whole frame to the
// sink, and listens again whenever the connection ends or a frame is refused.
class TcpReceiver {
public:
    // A listen that failed is tried again after the retry pause. An allocation that fails in the
    // thread ends it, kept in `failure` for the main thread.
    TcpReceiver(TcpServer& server, MessageSink& sink, int port, ThreadFailure& failure,
                std::chrono::milliseconds retryPause = std::chrono::seconds(1));
    TcpReceiver(const TcpReceiver&) = delete;
    TcpReceiver& operator=(const TcpReceiver&) = delete;
    ~TcpReceiver();

    // Starts the thread; false when the system cannot start one.
    bool Start();
    // Asks the thread to end, wakes it wherever it waits (accept, receive, pause) and joins it.
    // The frame being read is dropped; a frame already in the sink's hands is handed over whole.
    void Stop();

    int GetPort() const { return port_; }

private:
    void Run();
    // The thread's loop; it ends only when the thread is asked to stop, or by an exception.
    void Serve();

    TcpServer& server_;
    MessageSink& sink_;
    int port_;
    ThreadFailure& failure_;
    std::chrono::milliseconds retryPause_;
    StopSignal stop_;
    std::thread thread_;
};
