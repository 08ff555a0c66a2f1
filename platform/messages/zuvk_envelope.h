#pragma once
// The envelope of the price-assistant messages, shared by the program's link and the bridge
// library: one JSON text per copy-data frame to the endpoint named "ZuvkClient", dwData and
// cbData both the text's length in bytes, the sender's endpoint id as WParam.

#include "platform/messages/local_channel.h"

#include <QByteArray>
#include <QString>

namespace qv::messages {

inline const QString kZuvkClientName = QStringLiteral("ZuvkClient");

// Sends the text to the client and waits at most the time-out for its acknowledgement; a
// client that is not there loses the message.
TSendResult SendZuvkEnvelope(quint64 ASender, const QByteArray& AText, int ATimeoutMs = kCopyDataTimeoutMs);

// The text a received frame carries: its cbData bytes as UTF-8 (ASCII texts read the same).
QString ZuvkEnvelopeText(const TCopyData& AData);

}  // namespace qv::messages
