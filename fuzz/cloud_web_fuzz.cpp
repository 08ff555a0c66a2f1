// Replies of the cloud web service over a real HTTP connection on 127.0.0.1: the price
// limits of bill codes, the similar priced bills kept per node, the feedback answer, and the
// material search answered by the collaboration server. The first byte chooses the request
// and whether the rest is the whole HTTP reply or only its body (sent with status 200, or 500
// with the bit 0x40). A refused reply adds nothing to the limits already read.

#include "cloud/cloud_web_api.h"
#include "cloud/coop_pricing_requests.h"
#include "cloud/coop_share.h"
#include "fuzz/cloud_support.h"
#include "fuzz/reply_server.h"

#include <cstdlib>

using namespace qv::cloud;

namespace {

QByteArray HttpReply(const QByteArray& body, bool failed)
{
    return QByteArray(failed ? "HTTP/1.1 500 Internal Server Error\r\n" : "HTTP/1.1 200 OK\r\n") +
           "Content-Type: application/json;charset=UTF-8\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536) return 0;
    static qv::fuzz::TReplyServer server;
    qv::app::TClientSystem& system = qv::fuzz::CloudSystem();
    system.FCloudWebHost = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    system.FJointHost = QStringLiteral("127.0.0.1");
    system.FJointPort = server.Port();
    const QByteArray body = qv::fuzz::Bytes(data + 1, size - 1);
    const bool raw = (data[0] & 0x80) != 0;
    server.SetReply(raw ? body : HttpReply(body, (data[0] & 0x40) != 0));
    switch (data[0] % 4) {
    case 0: {
        QHash<QString, TNrvyunBillPriceLimit> limits;
        limits.insert(QStringLiteral("kept"), TNrvyunBillPriceLimit{});
        const QHash<QString, TNrvyunBillPriceLimit> before = limits;
        const bool ok = CloudGetBillLimits({QStringLiteral("010101001"), QStringLiteral("010101002")}, limits);
        // A refused reply adds nothing; a read one keeps what was there.
        if (!ok && limits.keys() != before.keys()) std::abort();
        if (ok && limits.size() < before.size()) std::abort();
        break;
    }
    case 1: {
        QString response;
        if (CloudGetLikeBills(QStringLiteral("P-1"), QStringLiteral("{\"billcode\":\"010101001\",\"count\":5}"),
                              QString(), response, 0.8, 1)) {
            TBillGroupPriceJsonData kept;
            kept.AddReply(7, response, true);
            // A reply kept for a node is given back as it came.
            if (kept.HasReply(7, true) && kept.GetReply(7, true) != response) std::abort();
            if (kept.HasReply(7, false)) std::abort();
        }
        break;
    }
    case 2: {
        QString response;
        (void)CloudPostFeedback(QStringLiteral("{\"text\":\"意见\"}"), response);
        break;
    }
    default: {
        // The collaboration server answers a material search with one JSON line.
        if (!raw) server.SetReply(body + "\r\n");
        QList<QStringList> rows;
        try {
            const bool ok = CoopSearchMaterials(rows, QStringLiteral("水泥"), QString(), 0);
            if (!ok && !rows.isEmpty()) std::abort();
        } catch (const std::exception&) {
            // A connection that fails ends the search with the connection's error.
        }
        break;
    }
    }
    return 0;
}
