/*
 * Makes sure the UDP discovery port is free before a test runs, and when it is not, names the
 * process that holds it. RequireFreeDiscoveryPort first tries a throwaway bind. Only if that fails
 * does UdpPortHolder read the Linux socket tables /proc/net/udp and /proc/net/udp6 for inodes
 * bound to the port, then search each process's /proc/<pid>/fd links for a matching
 * "socket:[inode]". A separate helper builds a scenario name from the process id.
 */
#include "tests/programs/discovery_port.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The inodes of the sockets bound to the local port, from a table such as /proc/net/udp.
std::vector<std::string> SocketInodes(const std::filesystem::path& table, int port) {
    std::vector<std::string> inodes;
    std::ifstream lines(table);
    std::string line;
    // The first line of the table holds the column headings, not a socket.
    std::getline(lines, line); // the heading
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
            timeout >> inode;
        // The local address is "ADDR:PORT" in hex, and the port follows the last colon: for
        // example "0100007F:1F90" gives 0x1F90, which is 8080.
        const std::size_t colon = local.rfind(':');
        if (colon != std::string::npos && std::stoi(local.substr(colon + 1), nullptr, 16) == port)
            inodes.push_back(inode);
    }
    return inodes;
}

// "name (process pid)" for the first process with one of the sockets open, or "".
std::string ProcessWithSocket(const std::vector<std::string>& inodes) {
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string pid = process.path().filename();
        // Skips entries of /proc that are not process ids, such as "self".
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // An fd directory that cannot be opened sets error and yields no entries, so the scan
        // moves on to the next process instead of throwing.
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", error)) {
            const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
            for (const std::string& inode : inodes) {
                if (target != "socket:[" + inode + "]")
                    continue;
                std::string name;
                // getline drops the trailing newline of comm.
                std::getline(std::ifstream(process.path() / "comm"), name);
                return name + " (process " + pid + ")";
            }
        }
    }
    return "";
}

bool CanBindUdp(int port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // The socket is bound only as a probe and is closed at once, whether or not the bind
    // succeeded.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

} // namespace

std::string UdpPortHolder(int port) {
    std::vector<std::string> inodes = SocketInodes("/proc/net/udp", port);
    for (std::string& inode : SocketInodes("/proc/net/udp6", port))
        inodes.push_back(std::move(inode));
    // The /proc scan is skipped when neither table lists the port.
    return inodes.empty() ? "" : ProcessWithSocket(inodes);
}

void RequireFreeDiscoveryPort() {
    if (CanBindUdp(kDiscoveryPort))
        return;
    const std::string holder = UdpPortHolder(kDiscoveryPort);
    // FAIL() records a fatal failure and returns from this function only.
    FAIL() << "UDP port " << kDiscoveryPort << " is taken by "
           << (holder.empty() ? "another program" : holder)
           << ": end it, or run the tests in a network namespace of their own";
}

std::string UniqueScenarioName() {
    // The process id keeps the name different between test processes running at the same time.
    return "test-" + std::to_string(::getpid());
}
