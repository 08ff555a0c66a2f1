#pragma once
// Addresses handed to the desktop's web browser. They come from the collaboration server and
// the settings, so only web pages pass: a file, a program or any other scheme a desktop would
// open is refused.

#include <QString>
#include <QUrl>

namespace qv::app {

// The address as an http or https URL with a host ("www.a.cn" reads as http); an empty URL
// for anything else.
QUrl WebPageUrl(const QString& address);

// Hands a web page to the desktop; false for an address that is no web page or that the
// desktop did not take.
bool OpenWebAddress(const QString& address);

}  // namespace qv::app
