#pragma once
// The download of an information price pack by its GUID: one GET to the price service's
// address, a template holding "{guid}". Only https addresses are asked (plain http only to this
// machine's loopback, where nothing crosses a network); the reply is bounded.

#include "platform/inet/inet.h"

#include <QString>

namespace qv::inet {

inline constexpr qint64 MaxPricePackBytes = qint64(32) << 20;
// Result codes besides HTTP statuses.
inline constexpr int PackTransferError = -1;  // no reply (connection, timeout, size bound)
inline constexpr int PackRefused = -2;        // no GUID text, or an address that may not be asked

// A GUID as text, with or without braces.
bool IsPackGuid(const QString& AText);
// 0 and the pack's XML; otherwise the reply's HTTP status or one of the codes above.
int DownloadPricePack(const QString& AUrlTemplate, const QString& AGuid, QString* AXml,
                      const TInet_Proxyinfo* AProxy = nullptr);

}  // namespace qv::inet
