#pragma once
// The two download pages of the price assistant that both install hints offer: read when a
// hint is shown from system.xml's "brevik" element ("ZuvkDownLoadUrl" and
// "ZuvkDownLoadUrl2", attribute "url"); built-in pages stand in for what is missing.

#include <QString>

namespace qv::messages {

struct TZuvkDownloadUrls {
    QString First;   // the assistant firm's service portal page
    QString Second;  // the program maker's download page
};

TZuvkDownloadUrls DefaultZuvkDownloadUrls();
TZuvkDownloadUrls ReadZuvkDownloadUrls(const QString& ASystemXml);

// Only web pages are handed to the desktop; anything else in the settings is refused.
bool IsWebAddress(const QString& AUrl);

}  // namespace qv::messages
