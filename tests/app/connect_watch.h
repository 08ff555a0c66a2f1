#pragma once
// Every outgoing connection of the test program passes through the C library's connect and
// every host name through getaddrinfo: the test program defines both itself, so libcurl, Qt
// and the cloud's own sockets all come here first. While a watch is on, each attempt at a
// host other than the loopback is recorded and refused, so a test never leaves the machine.

#include <QStringList>

namespace qv::app::test {

class TConnectWatch {
public:
    TConnectWatch();
    ~TConnectWatch();
    TConnectWatch(const TConnectWatch&) = delete;
    TConnectWatch& operator=(const TConnectWatch&) = delete;

    // "connect 192.0.2.10:80", "resolve service.example.com", in the order they came.
    QStringList Attempts() const;
};

}  // namespace qv::app::test
