/*
 * Puts its own connect and getaddrinfo in front of the C library's and passes calls on unless a
 * watch is running and the target is not local. A TConnectWatch empties the shared list and raises
 * the flag; refused calls add their lines under the lock, from whichever thread they come, and
 * Attempts hands out a copy. Flag and list belong to the whole process, so only one watch should
 * live at a time.
 */
#include "connect_watch.h"

#include <QString>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> gWatching{false};
std::mutex gLock;
QStringList gAttempts;

void note(const QString& line) {
    std::lock_guard<std::mutex> lock(gLock);
    gAttempts << line;
}

// The loopback in both families; a local (Unix) socket is no network connection.
bool isLocal(const sockaddr* addr, QString& where) {
    // No address means no host to refuse; the real connect deals with it.
    if (!addr)
        return true;
    char text[INET6_ADDRSTRLEN] = {};
    if (addr->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(addr);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        where = QStringLiteral("%1:%2").arg(QLatin1String(text)).arg(ntohs(in->sin_port));
        // In host order the first byte is on top, so the whole 127 block counts as loopback:
        // 0x7F000001 >> 24 is 127.
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (addr->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(addr);
        inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        where = QStringLiteral("[%1]:%2").arg(QLatin1String(text)).arg(ntohs(in6->sin6_port));
        return IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
    }
    return addr->sa_family == AF_UNIX || addr->sa_family == AF_UNSPEC;
}

bool isLocalName(const char* node) {
    if (!node)
        return true;  // a passive or loopback lookup
    const QString name = QString::fromUtf8(node).toLower();
    return name == QLatin1String("localhost") || name.startsWith(QLatin1String("127.")) ||
           name == QLatin1String("::1");
}

}  // namespace

extern "C" {

int connect(int fd, const sockaddr* addr, socklen_t len) {
    using TConnect = int (*)(int, const sockaddr*, socklen_t);
    // RTLD_NEXT skips this definition; a plain lookup could find it again and recurse. The static
    // is set once, on the first call.
    static const auto real = reinterpret_cast<TConnect>(dlsym(RTLD_NEXT, "connect"));
    QString where;
    if (gWatching.load() && !isLocal(addr, where)) {
        note(QStringLiteral("connect ") + where);
        // Set after note, whose own work could change errno. The caller sees an ordinary refused
        // connection.
        errno = ECONNREFUSED;
        return -1;
    }
    return real(fd, addr, len);
}

int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) {
    using TResolve = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto real = reinterpret_cast<TResolve>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (gWatching.load() && !isLocalName(node)) {
        note(QStringLiteral("resolve ") + QString::fromUtf8(node));
        return EAI_NONAME;
    }
    return real(node, service, hints, res);
}

}  // extern "C"

namespace qv::app::test {

TConnectWatch::TConnectWatch() {
    {
        std::lock_guard<std::mutex> lock(gLock);
        gAttempts.clear();
    }
    // Raised only after the list is empty, so the clearing cannot drop an attempt of this watch.
    gWatching = true;
}

TConnectWatch::~TConnectWatch() { gWatching = false; }

QStringList TConnectWatch::Attempts() const {
    std::lock_guard<std::mutex> lock(gLock);
    return gAttempts;
}

}  // namespace qv::app::test
