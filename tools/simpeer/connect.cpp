/*
 * Finds a viewer and opens a TCP connection to it. Discover sends a request over UDP made of a
 * fixed text and the scenario name, resends it every retryMs, and accepts the first reply that
 * parses as a port. It returns the replying host with that port. ConnectTcp then tries to connect
 * to that endpoint, on a fresh socket for each attempt. Both loops end when a stop is requested
 * and give up once the timeout passes; a timeout of zero or less means no limit.
 */
#include "tools/simpeer/connect.h"

#include "tools/simpeer/hex.h"
#include "tools/simpeer/stop.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace simpeer {

namespace {

using Clock = std::chrono::steady_clock;

class Deadline {
public:
    // With a zero or negative timeout, end_ is set to now and never consulted.
    explicit Deadline(double seconds)
        : unlimited_(seconds <= 0),
          end_(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(unlimited_ ? 0 : seconds))) {}
    bool Passed() const { return !unlimited_ && Clock::now() >= end_; }

private:
    bool unlimited_;
    Clock::time_point end_;
};

int MillisecondsUntil(Clock::time_point when) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now());
    // Clamps a time already passed to zero, because poll given a negative timeout would block
    // indefinitely.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

Bytes DiscoveryRequest(const std::string& scenarioName) {
    Bytes request;
    WireWriter(request).Raw("Are you there?").Text(scenarioName);
    return request;
}

std::optional<std::uint16_t> ParseDiscoveryReply(const Bytes& datagram) {
    // A reply is the port's decimal digits followed by one zero byte, so fewer than two bytes can
    // hold no digit, and a missing terminator rejects the datagram.
    if (datagram.size() < 2 || datagram.back() != 0) {
        return std::nullopt;
    }
    std::string digits(datagram.begin(), datagram.end() - 1);
    auto port = ParseNumber(digits, 1, 65535);
    if (!port) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*port);
}

std::optional<Endpoint> Discover(const DiscoverySettings& settings, const RetrySettings& retry,
                                 Console console) {
    auto target = Resolve(settings.host, settings.udpPort);
    if (!target) {
        console.err << "simpeer: cannot resolve \"" << settings.host << "\"\n";
        return std::nullopt;
    }
    Socket udp(::socket(AF_INET, SOCK_DGRAM, 0));
    if (!udp.IsOpen()) {
        console.err << "simpeer: cannot create a UDP socket\n";
        return std::nullopt;
    }
    int one = 1;
    // SO_BROADCAST lets sendto reach a broadcast address as the target.
    setsockopt(udp.Fd(), SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    const Bytes request = DiscoveryRequest(settings.scenarioName);
    console.out << "Looking for a viewer with scenario \"" << settings.scenarioName << "\" at "
                << target->ToString() << " ..." << std::endl;

    // The deadline counts from before the first send and spans all attempts.
    Deadline deadline(retry.timeoutSeconds);
    while (!StopRequested()) {
        ::sendto(udp.Fd(), request.data(), request.size(), 0,
                 reinterpret_cast<const sockaddr*>(&target->address), sizeof target->address);
        // Each attempt sends once, then waits up to retryMs for a reply before sending again.
        auto nextAttempt = Clock::now() + std::chrono::milliseconds(retry.retryMs);
        while (!StopRequested()) {
            // Polling in slices of at most 100 ms means a stop request is noticed within about
            // that time.
            int wait = std::min(MillisecondsUntil(nextAttempt), 100);
            pollfd watch{udp.Fd(), POLLIN, 0};
            if (::poll(&watch, 1, wait) > 0) {
                // One byte more than any port reply can need shows an over-long datagram.
                Bytes datagram(4097);
                Endpoint from;
                socklen_t fromLength = sizeof from.address;
                ssize_t got = ::recvfrom(udp.Fd(), datagram.data(), datagram.size(), 0,
                                         reinterpret_cast<sockaddr*>(&from.address), &fromLength);
                if (got >= 0) {
                    datagram.resize(static_cast<std::size_t>(got));
                    if (auto port = ParseDiscoveryReply(datagram)) {
                        // The reply's source host is kept, but its port is replaced by the TCP
                        // port the reply named, converted to network byte order.
                        from.address.sin_port = htons(*port);
                        console.out << "Viewer at " << from.Host() << " answered: TCP port "
                                    << *port << "." << std::endl;
                        return from;
                    }
                    // An unparsable datagram is logged, and the wait continues for the rest of
                    // this attempt.
                    console.out << "Ignoring a discovery reply that names no port: "
                                << ToHex(datagram) << std::endl;
                }
            }
            // Leaves the inner loop when it is time to resend or when the overall timeout has
            // passed.
            if (Clock::now() >= nextAttempt || deadline.Passed()) {
                break;
            }
        }
        if (deadline.Passed()) {
            console.err << "simpeer: no viewer answered the discovery request\n";
            return std::nullopt;
        }
    }
    // Reached only when a stop was requested.
    return std::nullopt;
}

std::optional<Socket> ConnectTcp(const Endpoint& endpoint, const RetrySettings& retry,
                                 Console console) {
    Deadline deadline(retry.timeoutSeconds);
    while (!StopRequested()) {
        // Each attempt uses a new socket, since one whose connect failed is not portably reusable.
        Socket tcp(::socket(AF_INET, SOCK_STREAM, 0));
        if (!tcp.IsOpen()) {
            console.err << "simpeer: cannot create a TCP socket\n";
            return std::nullopt;
        }
        if (::connect(tcp.Fd(), reinterpret_cast<const sockaddr*>(&endpoint.address),
                      sizeof endpoint.address) == 0) {
            console.out << "Connected to " << endpoint.ToString() << "." << std::endl;
            return tcp;
        }
        // errno is saved at once, because the deadline check and the stream output could overwrite
        // it.
        int error = errno;
        if (deadline.Passed()) {
            console.err << "simpeer: cannot connect to " << endpoint.ToString() << ": "
                        << std::strerror(error) << "\n";
            return std::nullopt;
        }
        // Waits retryMs between attempts, so with no timeout it retries until stopped.
        std::this_thread::sleep_for(std::chrono::milliseconds(retry.retryMs));
    }
    return std::nullopt;
}

} // namespace simpeer
