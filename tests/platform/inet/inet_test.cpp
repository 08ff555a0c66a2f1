/*
 * Tests the network client against servers on the local machine, so no outside host is needed.
 * Most tests give an HttpServer a handler that maps request targets to replies, point an inet
 * object at its port and then compare the returned flag, the downloaded bytes and sometimes the
 * requests the server recorded. The TLS test instead starts a separate Python process with a fresh
 * certificate. The final test builds a zip with libarchive and passes it to the unpacking
 * functions, which need no server.
 */
#include "platform/inet/inet.h"
#include "tests/support/http_server/http_test_server.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <atomic>
#include <functional>

using namespace qv::inet;

namespace {

using qv::testing::HttpReply;
using qv::testing::HttpRequest;
using qv::testing::HttpServer;

// Gives host and port in the one-string form that CreateInet takes as its server address.
QString local(quint16 port) {
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

quint16 closedPort() { return HttpServer::closedPort(); }

TEST(Inet, DownloadsFromTheServerByPathAndByUrl) {
    // A reply consists of status, body and extra header lines, and each of those lines brings its
    // own line end. The redirect's Location is only a path, so the client has to resolve it
    // against the address it asked for.
    HttpServer server([](const HttpRequest& r) {
        if (r.target == "/quantiva/filedata/up_3.xml")
            return HttpReply{200, "<up/>", {}};
        if (r.target == "/moved")
            return HttpReply{302, {}, "Location: /quantiva/filedata/up_3.xml\r\n"};
        return HttpReply{404, "missing", {}};
    });
    auto inet = CreateInet(0, local(server.port()));
    struct Case {
        QString address;
        bool ok;
        QByteArray body;
    } cases[] = {
        {QStringLiteral("quantiva/filedata/up_3.xml"), true, "<up/>"},
        {QStringLiteral("/quantiva/filedata/up_3.xml"), true, "<up/>"},
        {QStringLiteral("http://") + local(server.port()) + QStringLiteral("/moved"), true, "<up/>"},
        {QStringLiteral("nothing"), false, {}},
        {QStringLiteral("ftp://127.0.0.1/x"), false, {}},
    };
    for (const auto& c : cases) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        // A path works with or without its leading slash, and a complete http address is used as
        // it stands. The last two rows fail for different reasons: the server answers 404 to one,
        // and the scheme of the other is not accepted.
        EXPECT_EQ(inet->DownloadToStream(c.address, &buffer, false), c.ok) << c.address.toStdString();
        if (c.ok) {
            EXPECT_EQ(data, c.body);
        }
    }
}

TEST(Inet, RedirectsStayOnTheWebAndNeverLeaveHttps) {
    // Going up from http to https is fine and going down is not, whatever the host. The rows in
    // mixed case make sure that the scheme is compared without regard to case, and the last row
    // has a valid scheme but no host to connect to.
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"http://a.cn/x", "http://b.cn/y", true},
        {"http://a.cn/x", "https://b.cn/y", true},
        {"https://a.cn/x", "https://b.cn/y", true},
        {"HTTPS://a.cn/x", "HTTPS://a.cn/y", true},
        {"https://a.cn/x", "http://a.cn/y", false},
        {"HTTPS://a.cn/x", "Http://a.cn/y", false},
        {"http://a.cn/x", "ftp://a.cn/y", false},
        {"http://a.cn/x", "file:///etc/passwd", false},
        {"http://a.cn/x", "http:///nohost", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RedirectAllowed(QUrl(QString::fromLatin1(c.from)), QUrl(QString::fromLatin1(c.to))),
                  c.allowed)
            << c.from << " -> " << c.to;
}

TEST(Inet, DownloadsFollowOnlyAllowedRedirectsAndKeepTheirBodiesOut) {
    // /a leads through /b to /c, and both redirects carry a body of their own. /ftp points away
    // from the web, and /loop points to itself.
    HttpServer server([](const HttpRequest& r) {
        if (r.target == "/a")
            return HttpReply{301, "redirect body", "Location: /b\r\n"};
        if (r.target == "/b")
            return HttpReply{302, "more", "Location: /c\r\n"};
        if (r.target == "/c")
            return HttpReply{200, "final", {}};
        if (r.target == "/ftp")
            return HttpReply{302, {}, "Location: ftp://127.0.0.1/x\r\n"};
        if (r.target == "/loop")
            return HttpReply{302, {}, "Location: /loop\r\n"};
        return HttpReply{404, {}, {}};
    });
    auto inet = CreateInet(0, local(server.port()));
    struct Case {
        const char* path;
        bool ok;
        QByteArray body;
    } cases[] = {{"a", true, "final"}, {"ftp", false, {}}, {"loop", false, {}}};
    for (const Case& c : cases) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_EQ(inet->DownloadToStream(QString::fromLatin1(c.path), &buffer, false), c.ok) << c.path;
        // Checked for failures as well: a refused or endless redirect must leave the stream empty.
        // For /a the result must be just "final", so nothing may be written to the stream until
        // the reply is known not to be a redirect.
        EXPECT_EQ(data, c.body) << c.path;
    }
    int loops = 0;
    for (const HttpRequest& r : server.requests())
        loops += r.target == "/loop";
    // Counting at the server shows that the client gave up by itself after its limit, which the
    // false result alone would not prove.
    EXPECT_EQ(loops, 6);  // the first request and five redirects
}

TEST(Inet, TestServerAnswersOnlyWhereAServerListens) {
    // The handler answers 404 to everything, and the server still counts as present: TestServer
    // asks whether something answers, not whether a page exists.
    HttpServer server([](const HttpRequest&) { return HttpReply{404, {}, {}}; });
    auto inet = CreateInet(0, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(inet->TestServer(QStringLiteral("127.0.0.1"), server.port()));
    EXPECT_FALSE(inet->TestServer(QStringLiteral("127.0.0.1"), closedPort()));
}

TEST(Inet, HttpsServerWithUntrustedCertificateIsRefused) {
    // A real TLS server with a self-signed certificate: a client that skipped the checks
    // would download from it.
    QTemporaryDir dir;
    // The certificate is made anew for each run and is valid for one day, so no stored one can
    // expire. -nodes leaves the key without a passphrase, which lets the Python server load it
    // unattended.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   dir.filePath(QStringLiteral("k.pem")), QStringLiteral("-out"),
                   dir.filePath(QStringLiteral("c.pem")), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    // openssl is among the packages the build installs: without it this test fails.
    ASSERT_TRUE(openssl.waitForFinished(60000)) << "openssl did not finish";
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    // The requested file really exists in the served folder, so a missing page can't be the cause
    // of the failed download below.
    QFile body(dir.filePath(QStringLiteral("a")));
    ASSERT_TRUE(body.open(QIODevice::WriteOnly));
    body.write("secret body");
    body.close();
    // Port 0 lets the system choose a free port, and the script prints it with a flush so that the
    // test can read it at once. The short timeout makes handle_request return regularly, and the
    // loop runs until the process is killed.
    const QString script = QStringLiteral(
        "import http.server, ssl, sys, os, functools\n"
        "os.chdir(sys.argv[1])\n"
        "h = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])\n"
        "s = http.server.HTTPServer(('127.0.0.1', 0), h)\n"
        "c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
        "c.load_cert_chain(sys.argv[1] + '/c.pem', sys.argv[1] + '/k.pem')\n"
        "s.socket = c.wrap_socket(s.socket, server_side=True)\n"
        "print(s.server_address[1], flush=True)\n"
        "s.timeout = 0.2\n"
        "while sys.stdin.readable():\n"
        "    s.handle_request()\n");
    QProcess server;
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), script, dir.path()});
    // The port line appears only after the socket is bound and wrapped for TLS, so waiting for it
    // also makes sure that the server can be reached before the client starts.
    ASSERT_TRUE(server.waitForReadyRead(20000));
    const int port = server.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);
    auto inet = CreateInet(0, QStringLiteral("https://127.0.0.1:%1").arg(port));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(inet->DownloadToStream(QStringLiteral("a"), &buffer, false));
    // The check has to fail before any of the body is passed on, so an empty stream is required in
    // addition to the false result.
    EXPECT_TRUE(data.isEmpty());
    server.kill();
    server.waitForFinished(5000);
}

TEST(Inet, ProxyCarriesTheRequestAndItsCredentials) {
    // A client sends the complete address as the target only when it talks to a proxy. A request
    // made as if to an ordinary server would start with a slash and get 400 here.
    HttpServer proxy([](const HttpRequest& r) {
        if (r.target.startsWith("http://"))
            return HttpReply{200, "via proxy", {}};
        return HttpReply{400, {}, {}};
    });
    TInet_Proxyinfo info;
    info.host = QStringLiteral("127.0.0.1");
    info.port = proxy.port();
    info.username = QStringLiteral("alice");
    info.password = QStringLiteral("s3cret");
    // Names under .invalid never resolve, so the download can succeed only if the proxy is given
    // the name and the client doesn't look it up itself.
    auto inet = CreateInetEx(0, QStringLiteral("server.invalid"), info);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(inet->DownloadToStream(QStringLiteral("news"), &buffer, false));
    EXPECT_EQ(data, QByteArray("via proxy"));
    const auto reqs = proxy.requests();
    ASSERT_FALSE(reqs.isEmpty());
    EXPECT_EQ(reqs.last().target, QByteArray("http://server.invalid/news"));
    // The proxy never asks for credentials with a 407, so the client has to send them without
    // being asked, as Basic with the base64 form of name, colon and password.
    EXPECT_EQ(reqs.last().header("Proxy-Authorization"),
              "Basic " + QByteArray("alice:s3cret").toBase64());
    EXPECT_TRUE(inet->TestServerByProxy(QStringLiteral("server.invalid"), 80, info));

    // SetServer without the proxy flag goes direct again.
    inet->SetServer(QStringLiteral("127.0.0.1"), closedPort(), false, info);
    EXPECT_FALSE(inet->DownloadToStream(QStringLiteral("news"), &buffer, false));
}

TEST(Inet, GroupInfoFromTheServer) {
    // The user name must arrive as percent-encoded UTF-8, three bytes for this one character. Only
    // the start of the target is compared, so further parameters may follow. Every other request
    // gets status 200 with a body that isn't JSON.
    HttpServer server([](const HttpRequest& r) {
        if (r.target.startsWith("/quantiva/exe/exe_getgroupinfo.php?username=%E5%BC%A0&usertype=2"))
            return HttpReply{200,
                             R"({"groupid":12,"groupname":"一组","webaddress":"http://w",)"
                             R"("pricehost":"p","username":"张三"})",
                             {}};
        return HttpReply{200, "not json", {}};
    });
    auto inet = CreateInet(0, local(server.port()));
    TInet_GroupInfo info;
    ASSERT_TRUE(inet->GetGroupInfo(QStringLiteral("张"), 2, info));
    EXPECT_EQ(info.groupid, 12);
    EXPECT_EQ(info.groupname, QStringLiteral("一组"));
    EXPECT_EQ(info.username, QStringLiteral("张三"));
    TInet_GroupInfo other;
    EXPECT_FALSE(inet->GetGroupInfo(QStringLiteral("李"), 2, other));
    // A reply that can't be parsed counts as a failure in spite of its status 200, and -1 marks
    // the group as unknown.
    EXPECT_EQ(other.groupid, -1);
}

TEST(Inet, UnpackersUseTheArchiveLayer) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("up.zip"));
    // libarchive wants its calls in this order: format, open, entry header, entry data, close. The
    // declared size of 3 matches the data that follows.
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(file).constData()), ARCHIVE_OK);
    struct archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, "setup.bin");
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_size(e, 3);
    archive_entry_set_perm(e, 0644);
    archive_write_header(a, e);
    archive_write_data(a, "abc", 3);
    archive_entry_free(e);
    // Closing writes the zip's directory at the end of the file. It has to happen before the
    // unpackers open the archive.
    archive_write_close(a);
    archive_write_free(a);

    // The archive is a zip in spite of the function's name, so the format is not limited to rar.
    // The target folder doesn't exist beforehand and is created during unpacking.
    EXPECT_TRUE(UnRarFile(file, dir.filePath(QStringLiteral("home"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("home/setup.bin"))));
    QString unpacked;
    ASSERT_TRUE(UnRarFileToFileName(file, unpacked));
    // Without a target folder the content goes next to the archive, and the name that comes back
    // is the absolute path of the unpacked file.
    EXPECT_EQ(unpacked, QDir(dir.path()).absoluteFilePath(QStringLiteral("setup.bin")));
    EXPECT_FALSE(UnRarFile(dir.filePath(QStringLiteral("none.rar")), dir.path()));
}

}  // namespace
