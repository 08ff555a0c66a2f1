// Cloud replies: the sign-in reply read from a real connection on 127.0.0.1 (both account
// forms), the bill-price library the server hands out, and the field splitting of reply
// lines. The first byte chooses the reader.

#include "cloud/budget_tcp_client.h"
#include "cloud/coop_login.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_share.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/reply_server.h"

using namespace qv::cloud;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536) return 0;
    const QByteArray body = qv::fuzz::Bytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        static qv::fuzz::TReplyServer server;
        server.SetReply(body);
        TCoopLoginOptions options;
        options.AccountLinesForEveryKind = (data[0] & 0x80) != 0;
        try {
            TCoopConnection connection;
            connection.Connect(QStringLiteral("127.0.0.1"), server.Port());
            (void)RunCoopLogin(connection, QStringLiteral("user"), QStringLiteral("secret"), options);
        } catch (const ESocketError&) {
        }
        break;
    }
    case 1: {
        TBillPriceDataBase library;
        if (library.LoadFromBytes(body)) (void)library.WriteGroups();
        break;
    }
    default: {
        const QString text = QString::fromUtf8(body);
        for (const QString& line : text.split(CoopLineSeparator)) {
            (void)SplitCoopFields(line);
            (void)ParseCoopLoginLine(line);
            QString rest = line;
            for (int i = 0; i < 64 && !rest.isEmpty(); ++i) (void)TakeCoopField(rest);
        }
        break;
    }
    }
    return 0;
}
