#pragma once
// A listening socket on 127.0.0.1 at a port the system picks, for the servers the tests start.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace qv::test_support {

// The listening socket (-1 when none could be made); APort takes its port.
inline int ListenOnLoopback(int& APort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd, 16);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    APort = ntohs(addr.sin_port);
    return fd;
}

}  // namespace qv::test_support
