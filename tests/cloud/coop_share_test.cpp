#include "cloud/coop_share.h"
#include "platform/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::cloud;

namespace {

QByteArray libraryXml(const QString& groups) {
    return qv::text::toGb2312(QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n"
                                             "<BillPriceDB UpdateDate=\"2026-01-02\">%1</BillPriceDB>")
                                  .arg(groups));
}

QString group(const QString& guid, int ver, const QString& billName) {
    return QStringLiteral("<WorkGroup GUID=\"%1\" Ver=\"%2\"><BillPrice BillGUID=\"b-%2\" FileName=\"f%2\" "
                          "BillName=\"%3\" BidStr=\"tj\" BillPrice=\"12.50\"/></WorkGroup>")
        .arg(guid)
        .arg(ver)
        .arg(billName);
}

}  // namespace

TEST(BillPriceDataBase, GroupsOfTheSameIdKeepTheNewerVersion) {
    TBillPriceDataBase db;
    ASSERT_TRUE(db.LoadFromBytes(libraryXml(group("G1", 3, QStringLiteral("挖土方")) + group("g1", 2, "old"))));
    ASSERT_EQ(db.GetGroupCount(), 1);
    EXPECT_EQ(db.GetGroup(0)->Ver, 3);
    EXPECT_EQ(db.GetGroup(0)->GetPrice(0)->BillName, QStringLiteral("挖土方"));
    EXPECT_EQ(db.UpdateDate, "2026-01-02");

    // A newer version replaces the group and its prices.
    ASSERT_TRUE(db.LoadFromBytes(libraryXml(group("G1", 5, "new"))));
    ASSERT_EQ(db.GetGroupCount(), 1);
    EXPECT_EQ(db.FindGroup("g1")->Ver, 5);
    EXPECT_EQ(db.FindGroup("G1")->GetPriceCount(), 1);
    EXPECT_EQ(db.FindGroup("G1")->GetPrice(0)->BillName, "new");
    EXPECT_EQ(db.FindGroup("G1")->PricesOfBid("tj").size(), 1);

    EXPECT_FALSE(db.LoadFromBytes("<not xml"));
    EXPECT_EQ(db.GetGroup(5), nullptr);
}

TEST(BillPriceDataBase, FileRoundTripInGb2312) {
    QTemporaryDir dir;
    TBillPriceDataBase db;
    ASSERT_TRUE(db.LoadFromBytes(libraryXml(group("A", 0, QStringLiteral("混凝土垫层")))));
    const QString path = dir.filePath("lib.xml");
    ASSERT_TRUE(db.SaveToFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));
    EXPECT_TRUE(bytes.contains(qv::text::toGb2312(QStringLiteral("混凝土垫层"))));

    TBillPriceDataBase back;
    ASSERT_TRUE(back.LoadFromFile(path));
    ASSERT_EQ(back.GetGroupCount(), 1);
    EXPECT_EQ(back.GetGroup(0)->Ver, 0);
    EXPECT_EQ(back.GetGroup(0)->GetPrice(0)->BillPrice, "12.50");
    EXPECT_EQ(back.GetGroup(0)->GetPrice(0)->BillName, QStringLiteral("混凝土垫层"));
}

// The user folder is named after a login name that comes from the server: it stays one
// folder inside the temporary folder whatever the name holds.
TEST(BillPriceDataBase, UserFolderStaysInsideTheTemporaryFolder) {
    QTemporaryDir dir;
    TBillPriceDataBase db(dir.path());
    int downloads = 0;
    db.OnDownloadUpdates = [&](TBillPriceDataBase*) { ++downloads; };
    db.SetUserFolder("../../etc/evil");
    EXPECT_TRUE(QFileInfo(db.LibraryFilePath).absolutePath().startsWith(QDir(dir.path()).absolutePath()));
    EXPECT_TRUE(QDir(db.BillFolderPath).exists());
    EXPECT_EQ(downloads, 1);
    db.SetUserFolder("");
    EXPECT_EQ(downloads, 1);
}

TEST(BillGroupPriceJsonData, KeepsOnlySuccessfulRepliesWithData) {
    TBillGroupPriceJsonData cache;
    cache.AddReply(7, R"({"success":"1","data":[]})", false);
    EXPECT_FALSE(cache.HasReply(7, false));
    cache.AddReply(7, R"({"success":"0","data":[1]})", false);
    EXPECT_FALSE(cache.HasReply(7, false));
    cache.AddReply(7, R"({"success":"true","data":[1]})", false);
    EXPECT_TRUE(cache.HasReply(7, false));
    EXPECT_FALSE(cache.HasReply(7, true));
    cache.AddReply(7, R"({"success":true,"data":[2]})", false);
    EXPECT_EQ(cache.GetReply(7, false), R"({"success":true,"data":[2]})");
    EXPECT_EQ(cache.GetReply(8, false), "");
}
