#pragma once
// The program's one HTTP request over libcurl: any method, headers in the order given, a body
// from memory or a stream, the reply into a bounded memory buffer or a device. Only http and
// https, also on redirects (a secure request never continues in the clear); certificates are
// checked; a connection that cannot be made in time, or a transfer that stalls, ends.

#include "platform/inet/inet.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

namespace qv::inet {

struct THttpRequest {
    QByteArray method = "GET";   // GET, POST, PUT, DELETE, HEAD
    QString url;
    QList<QByteArray> headers;   // "Name: value" lines, sent in this order
    QByteArray body;             // POST and PUT bodies, unless upload is set
    QIODevice* upload = nullptr; // PUT from this device, from its position 0
    long timeoutSeconds = 0;     // the whole transfer; 0: only the stall limit
    long connectTimeoutSeconds = 10;
    long stallSeconds = 30;      // a transfer that delivers nothing this long is dead
    int maxRedirects = 5;        // followed for GET and HEAD only
    const TInet_Proxyinfo* proxy = nullptr;  // null: direct, whatever the environment says
    qint64 maxReplyBytes = 1 << 20;          // bound of a reply kept in memory
};

struct THttpResult {
    bool completed = false;  // the transfer ended and a status was read
    long status = 0;
    QString error;           // why it did not complete
};

// The reply body appended to reply (at most request.maxReplyBytes; more fails the request).
THttpResult HttpRequest(const THttpRequest& request, QByteArray* reply);
// The reply body written to sink as it arrives.
THttpResult HttpRequest(const THttpRequest& request, QIODevice* sink);

}  // namespace qv::inet
