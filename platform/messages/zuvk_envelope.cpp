/*
 * Packs a text and its sender's id into one copy-data frame for the client, and decodes a received
 * frame back into text.
 */
#include "platform/messages/zuvk_envelope.h"

namespace qv::messages {

TSendResult SendZuvkEnvelope(quint64 ASender, const QByteArray& AText, int ATimeoutMs) {
    TCopyData data;
    data.dwData = quint64(AText.size());
    data.Sender = ASender;
    data.Data = AText;
    return SendCopyData(kZuvkClientName, data, ATimeoutMs);
}

QString ZuvkEnvelopeText(const TCopyData& AData) { return QString::fromUtf8(AData.Data); }

}  // namespace qv::messages
