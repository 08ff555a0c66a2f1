#pragma once
// The program's internet client: one server (and optionally a proxy) per client object,
// connection tests, the work-group query and downloads; plus the unpackers of the archives
// it downloads. Transfers run over libcurl, HTTP and HTTPS only, with certificate checks on.

#include <QString>
#include <QtGlobal>
#include <memory>

class QIODevice;
class QUrl;

namespace qv::inet {

struct TInet_Proxyinfo {
    QString host;
    qint32 port = 80;
    QString username;
    QString password;
};

struct TInet_GroupInfo {
    qint32 groupid = -1;
    QString groupname;
    QString webaddress;
    QString pricehost;
    QString username;
};

// {3BFF6E0E-3F57-4AB3-AE2A-2554ED6A2A68}
class IInet {
public:
    virtual ~IInet() = default;
    // address: a full "http://" or "https://" URL, or a path on the client's server. The
    // target receives the body; false on any transfer error or an HTTP status of 400 or more.
    // showProgress is accepted for the callers' sake; this client shows no window.
    virtual bool DownloadToStream(const QString& address, QIODevice* target, bool showProgress) = 0;
    virtual bool GetGroupInfo(const QString& userName, qint32 kind, TInet_GroupInfo& info) = 0;
    // True when an HTTP server answers at address:port (any status).
    virtual bool TestServer(const QString& address, qint32 port) = 0;
    virtual void SetServer(const QString& address, qint32 port, bool useProxy,
                           const TInet_Proxyinfo& proxy) = 0;
    virtual bool TestServerByProxy(const QString& address, qint32 port,
                                   const TInet_Proxyinfo& proxy) = 0;
};

// windowHandle is kept for the callers' sake (0 from threads). serverAddress: host or
// host:port, optionally with a scheme.
std::unique_ptr<IInet> CreateInet(quintptr windowHandle, const QString& serverAddress);
std::unique_ptr<IInet> CreateInetEx(quintptr windowHandle, const QString& serverAddress,
                                    const TInet_Proxyinfo& proxy);

// Unpacks an archive into a folder (see qv::archive for the path rules).
bool UnRarFile(const QString& archivePath, const QString& targetFolder);
// Unpacks an archive into its own folder; unpackedPath is the first file it held.
bool UnRarFileToFileName(const QString& archivePath, QString& unpackedPath);

// Whether a download follows a redirect: to http or https only, and from https only to https
// (a secure download never continues in the clear).
bool RedirectAllowed(const QUrl& from, const QUrl& to);

// The path of the work-group query on the server.
extern const char* const kGroupInfoPath;

}  // namespace qv::inet
