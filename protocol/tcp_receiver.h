#pragma once

#include "protocol/stop_signal.h"

#include <chrono>
#include <thread>

class MessageSink;
class TcpServer;

// The TCP receiver thread: waits for the simulation on its port, hands every whole frame to the
// sink, and listens again whenever the connection ends or a frame is refused.
class TcpReceiver {
public:
    // A listen that failed is tried again after the retry pause.
    TcpReceiver(TcpServer& server, MessageSink& sink, int port,
                std::chrono::milliseconds retryPause = std::chrono::seconds(1));
    TcpReceiver(const TcpReceiver&) = delete;
    TcpReceiver& operator=(const TcpReceiver&) = delete;
    ~TcpReceiver();

    // Starts the thread; false when it cannot be made.
    bool Start();
    // Asks the thread to end, wakes it wherever it waits (accept, receive, pause) and joins it.
    // The frame being read is dropped; a frame already in the sink's hands is handed over whole.
    void Stop();

    int GetPort() const { return port_; }

private:
    void Run();

    TcpServer& server_;
    MessageSink& sink_;
    int port_;
    std::chrono::milliseconds retryPause_;
    StopSignal stop_;
    std::thread thread_;
};
