/*
 * Runs a thread that reads whole frames from the TCP server and hands each to the sink, and
 * listens again whenever a receive fails. Start clears the stop signal and resumes the server
 * before starting the thread. Stop raises the signal, interrupts the server to wake a blocked
 * accept or receive, joins, and only then closes the sockets.
 */
#include "protocol/tcp_receiver.h"

#include "protocol/message_sink.h"
#include "protocol/tcp_server.h"
#include "protocol/thread_failure.h"

#include <cstdio>
#include <new>
#include <system_error>

TcpReceiver::TcpReceiver(TcpServer& server, MessageSink& sink, int port, ThreadFailure& failure,
                         std::chrono::milliseconds retryPause)
    : server_(server), sink_(sink), port_(port), failure_(failure), retryPause_(retryPause) {
}

TcpReceiver::~TcpReceiver() {
    Stop();
}

bool TcpReceiver::Start() {
    if (thread_.joinable())
        return false;
    stop_.Clear();
    server_.Resume();
    try {
        thread_ = std::thread(&TcpReceiver::Run, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void TcpReceiver::Stop() {
    if (!thread_.joinable())
        return;
    stop_.Raise();
    // The signal is raised before the wake-up, so the woken thread finds it set when its loop
    // checks again.
    server_.Interrupt();
    thread_.join();
    // Closing waits for the join because the thread waits on the descriptors without the lock, and
    // they must not be released under it.
    server_.Close();
}

void TcpReceiver::Run() {
    try {
        Serve();
    } catch (const std::bad_alloc&) {
        failure_.Keep(std::current_exception());
    }
}

void TcpReceiver::Serve() {
    while (!stop_.IsRaised()) {
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        if (server_.ReceiveMessage(bytes, size)) {
            sink_.Enqueue(bytes, size);
            continue;
        }
        // No peer yet, the peer left, a read failed or a frame was refused: listen again.
        if (server_.Listen(port_))
            std::printf("TCP connected (%s).\n", server_.RemoteName().c_str());
        else
            stop_.WaitFor(retryPause_);
    }
}
