// Download and update of information packs against a real HTTP service on 127.0.0.1.

#include "platform/inet/price_pack_download.h"
#include "tests/support/http_server/http_test_server.h"
#include "tests/tools/pricing/pricing_fixture.h"
#include "tools/pricing/packs/pack_editor.h"
#include "tools/pricing/packs/pack_rows.h"

namespace qv::tools::pricing::test {
namespace {

// The local service answers GuidA and GuidB with a pack, GuidJunk with well-formed XML that holds
// no pack, and GuidGone with 404.
const char* const GuidA = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
const char* const GuidB = "{11111111-2222-3333-4444-555555555555}";
const char* const GuidGone = "{22222222-2222-3333-4444-555555555555}";
const char* const GuidJunk = "{33333333-2222-3333-4444-555555555555}";

// Builds the UTF-8 body of a pack with one entry. The two-string arg fills %1 and %2 in one pass,
// so a percent sign in the name is not taken for a place marker; the second arg then fills %3, the
// lowest one left.
QByteArray packXml(const char* AName, const char* AGuid, double APrice) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><data><pack name=\"%1\" guid=\"%2\" "
                          "areaname=\"杭州\" version=\"2\"><p name=\"水泥\" units=\"t\" price=\"%3\"/></pack></data>")
        .arg(QString::fromUtf8(AName), QString::fromLatin1(AGuid))
        .arg(APrice)
        .toUtf8();
}

class PackDownloadTest : public PricingTest {
protected:
    void SetUp() override {
        PricingTest::SetUp();
        server = std::make_unique<testing::HttpServer>([this](const testing::HttpRequest& r) {
            testing::HttpReply reply;
            // The braces of a GUID may arrive as %7B and %7D. Without decoding, such a path would
            // match none of the constants and end in the 404 branch.
            const QByteArray guid = QByteArray::fromPercentEncoding(r.path().mid(QByteArray("/pack/").size()));
            if (guid == GuidA)
                reply.body = packXml("2024年05月", GuidA, nextPrice);
            else if (guid == GuidB)
                reply.body = packXml("../x", GuidB, 7);  // a name that climbs out of the folder
            else if (guid == GuidJunk)
                reply.body = "<data><nopack/></data>";
            else
                reply.status = 404;
            return reply;
        });
        // Needs the running server, whose address goes into the template. arg replaces %1 only, so
        // {guid} stays in place for DownloadPricePack.
        url = QStringLiteral("http://%1/pack/{guid}").arg(server->address());
    }
    // Binds the real download to the template address. The result code passes through unchanged,
    // and the editor puts it into its log lines. The lambda holds this, so it must not outlive the
    // fixture.
    TPackEditor::TPackFetch fetch() {
        return [this](const QString& AGuid, QString* AXml) { return inet::DownloadPricePack(url, AGuid, AXml); };
    }
    std::unique_ptr<testing::HttpServer> server;
    QString url;
    // Read by the handler at each request, so a changed value shows up in the next reply.
    double nextPrice = 420;
    QStringList log;
};

TEST_F(PackDownloadTest, DownloadWritesNewFilesAndLogsEachFailure) {
    // Takes the name that the service sends for GuidA, which forces both downloads of it to find
    // another one.
    writePack(area(QStringLiteral("2024年05月")), true, QStringLiteral("杭州"));
    TPackEditor e(ownDir(), areaDir(), QString());
    e.ListPricePacks();
    // Six entries: GuidA twice and GuidB succeed; the unknown GUID, the junk reply and the path
    // fail, which gives the 3 below.
    const QStringList entries = {QString::fromLatin1(GuidA), QString::fromLatin1(GuidA), QString::fromLatin1(GuidB),
                                 QString::fromLatin1(GuidGone), QString::fromLatin1(GuidJunk), QStringLiteral("../../etc")};
    const int failed = e.DownloadPacks(entries, fetch(), [this](const QString& l) { log << l; });
    EXPECT_EQ(failed, 3);
    // D2 is followed directly by the fetch code, so status 404 reads "D2404 ". The junk reply was
    // fetched without an error and is logged as D1 with no code.
    EXPECT_EQ(log, QStringList({QStringLiteral("D2404 ") + QString::fromLatin1(GuidGone),
                                QStringLiteral("D1 ") + QString::fromLatin1(GuidJunk),
                                QStringLiteral("D2%1 ../../etc").arg(inet::PackRefused)}));
    // An existing name gets "(1)", then "(2)"; nothing replaced.
    EXPECT_TRUE(QFileInfo::exists(area(QStringLiteral("2024年05月(1)"))));
    EXPECT_TRUE(QFileInfo::exists(area(QStringLiteral("2024年05月(2)"))));
    // "../x" is written inside the folder as a bare name.
    EXPECT_TRUE(QFileInfo::exists(area(QStringLiteral("___x"))));
    // Used as it came, the name would land in the parent of the area folder. Instead each of the
    // characters ".", "." and "/" became an underscore.
    EXPECT_FALSE(QFileInfo::exists(QDir(areaDir()).filePath(QStringLiteral("../x.nrvj"))));
    // The entry that is no GUID never reached the service.
    for (const testing::HttpRequest& r : server->requests())
        EXPECT_FALSE(r.target.contains("etc"));
    // Six entries less the refused one. GuidA counts twice: a repeated entry is fetched again.
    EXPECT_EQ(server->requests().size(), 5);
    TPricePack got;
    ASSERT_TRUE(got.Loadfromfile(area(QStringLiteral("2024年05月(1)")), false));
    // The XML carries no published flag, so the download has to set it; the group name comes from
    // the areaname attribute.
    EXPECT_TRUE(got.Published);
    EXPECT_EQ(got.Guid, QString::fromLatin1(GuidA));
    EXPECT_EQ(got.GroupName, QStringLiteral("杭州"));
    ASSERT_EQ(got.GetRoot2()->NodeCount(), 1);
    // The list was rebuilt over the new files.
    int listed = 0;
    // The pack written at the start, its "(1)" and "(2)" and "___x" make 4.
    for (const TPricePackGroup& g : e.Packs().Groups())
        listed += int(g.Packs.size());
    EXPECT_EQ(listed, 4);
}

TEST_F(PackDownloadTest, UpdateReplacesListedPacksOnlyAndKeepsOwnChanges) {
    writePack(area(QStringLiteral("2024年05月")), true, QStringLiteral("杭州"),
              [](TPriceNode* r) { addEntry(r, {"OLD", "旧", "", "t", 1}); });
    writePack(area(QStringLiteral("失联")), true, QStringLiteral("杭州"));
    // One GUID the service knows, one it does not.
    for (const auto& [name, guid] : {std::pair{"2024年05月", GuidA}, std::pair{"失联", GuidGone}}) {
        // UpdatePacks is given paths, while the service is asked by GUID. The GUID therefore has
        // to be stored in each file before the editor lists it.
        TPricePack p;
        ASSERT_TRUE(p.Loadfromfile(area(QString::fromUtf8(name)), false));
        p.Guid = QString::fromLatin1(guid);
        ASSERT_TRUE(p.Savetofile(area(QString::fromUtf8(name)), 139));
    }
    writePack(own(QStringLiteral("自己的")), false, QString(), [](TPriceNode* r) { addEntry(r, {"A", "砂", "", "m3", 1}); });
    TPackEditor e(ownDir(), areaDir(), QString());
    e.ListPricePacks();
    // An own pack changed in the editor: the update's rebuild must not lose it.
    TListedPricePack* mine = nullptr;
    for (TPricePackGroup& g : e.Packs().Groups())
        for (TListedPricePack& p : g.Packs)
            if (p.Pack->Name == QStringLiteral("自己的"))
                mine = &p;
    // Points into the editor's list, which the update rebuilds, so it is not used after
    // UpdatePacks.
    ASSERT_TRUE(mine);
    QString error;
    // Listing reads headers only; without this the pack has no root to take a node from.
    ASSERT_TRUE(e.EnsureLoaded(*mine, &error));
    SetPackCell(*mine->Pack->GetRoot2()->Nodes(0), pcInfoPrice, QStringLiteral("66"));
    // SetPackCell sees just the node, so the pack must be marked separately for the rebuild to
    // write it.
    e.SetPackModified(*mine);

    // A valid information pack, but outside both listed folders.
    const QString outside = tmp.filePath(QStringLiteral("别处.nrvj"));
    writePack(outside, true, QStringLiteral("杭州"));
    const QByteArray outsideBefore = fileBytes(outside);
    const QStringList entries = {area(QStringLiteral("2024年05月")), area(QStringLiteral("失联")), outside,
                                 area(QStringLiteral("不存在"))};
    // One of four entries succeeds. Here D6 carries the fetch code before the path, while D3
    // follows the path.
    EXPECT_EQ(e.UpdatePacks(entries, fetch(), [this](const QString& l) { log << l; }), 3);
    EXPECT_EQ(log.value(0), QStringLiteral("D6404 ") + area(QStringLiteral("失联")));
    EXPECT_EQ(log.value(1), outside + QStringLiteral("D3"));
    EXPECT_EQ(log.value(2), area(QStringLiteral("不存在")) + QStringLiteral("D3"));
    // An entry that is no listed information pack is not touched.
    EXPECT_EQ(fileBytes(outside), outsideBefore);
    TPricePack updated;
    ASSERT_TRUE(updated.Loadfromfile(area(QStringLiteral("2024年05月")), false));
    // The OLD entry is gone: the new content replaces the old and is not merged with it.
    ASSERT_EQ(updated.GetRoot2()->NodeCount(), 1);
    EXPECT_DOUBLE_EQ(static_cast<TPriceNode*>(updated.GetRoot2()->Nodes(0))->InfoPrice, 420);
    TPricePack kept;
    // Read from disk, so 66 shows that the update saved the own pack.
    ASSERT_TRUE(kept.Loadfromfile(own(QStringLiteral("自己的")), false));
    EXPECT_DOUBLE_EQ(static_cast<TPriceNode*>(kept.GetRoot2()->Nodes(0))->InfoPrice, 66);
}

// Runs without a server: the first three calls are refused for plain http to a remote host, a
// template without {guid}, and an entry that is no GUID.
TEST(PackDownloadAddress, OnlyHttpsOrLoopbackAndGuids) {
    QString xml;
    EXPECT_EQ(inet::DownloadPricePack(QStringLiteral("http://example.com/p/{guid}"), QString::fromLatin1(GuidA), &xml),
              inet::PackRefused);
    EXPECT_EQ(inet::DownloadPricePack(QStringLiteral("https://example.com/p/"), QString::fromLatin1(GuidA), &xml),
              inet::PackRefused);
    EXPECT_EQ(inet::DownloadPricePack(QStringLiteral("https://example.com/p/{guid}"), QStringLiteral("x/../y"), &xml),
              inet::PackRefused);
    // The braces are optional; an empty string is no GUID.
    EXPECT_TRUE(inet::IsPackGuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")));
    EXPECT_FALSE(inet::IsPackGuid(QString()));
    // Nothing listens: a transfer error.
    EXPECT_EQ(inet::DownloadPricePack(QStringLiteral("http://127.0.0.1:%1/{guid}").arg(testing::HttpServer::closedPort()),
                                      QString::fromLatin1(GuidA), &xml),
              inet::PackTransferError);
}

}  // namespace
}  // namespace qv::tools::pricing::test
