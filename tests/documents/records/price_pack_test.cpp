// Information price packs: round trips of header and tree, header-only reads as listings
// use them, and the packs a folder may hold that cannot be read: damaged ones (set aside as
// ".损坏" once) and ones of a newer program (refused, left in place).

#include "documents/records/price_pack.h"
#include "model/core/budget_exception.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/part_node.h"
#include "model/nodes/price_node.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::documents::testing {
namespace {

using namespace model;

const QString TooNew = QStringLiteral("无法打开高版本文件,请升级你的主程序。");

struct TPricePacks : ::testing::Test {
    TPricePacks() { test_support::RegisterClassesOnce(); }
    QTemporaryDir Dir;

    static void Fill(TPricePack& APack) {
        APack.Guid = QStringLiteral("{A1B2}");
        APack.Version = 7;
        APack.Published = true;
        APack.Date = QDateTime(QDate(2024, 3, 1), QTime(8, 30));
        APack.AreaGuid = QStringLiteral("{AREA}");
        APack.GroupName = QStringLiteral("2024年信息价");
        TPriceNode* root = APack.RootNode();
        TPartNode* part = root->AddPartNode();
        part->View->Name = QStringLiteral("黑色金属");
        TPriceNode* price = root->AddPriceNode();
        price->FData->Code = QStringLiteral("C0001");
        price->FData->Name = QStringLiteral("螺纹钢");
        for (int m = 1; m <= 12; ++m)
            price->SetMonthPrice(m, 4000 + m * 10.5);
        price->InfoPrice = 4100.25;
        price->SupplyPrice = 3999.5;
    }
    static QByteArray Bytes(TPricePack& APack, int AVersion) {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        EXPECT_TRUE(APack.SaveToStream(&out, AVersion));
        return bytes;
    }
    static bool Read(TPricePack& APack, QByteArray ABytes, bool AHeaderOnly) {
        QBuffer in(&ABytes);
        in.open(QIODevice::ReadOnly);
        return APack.LoadfromStream(&in, AHeaderOnly);
    }
    QString Path(const char* AName) const { return Dir.filePath(QString::fromUtf8(AName)); }
    static bool Write(const QString& APath, const QByteArray& ABytes) {
        QFile f(APath);
        return f.open(QIODevice::WriteOnly) && f.write(ABytes) == ABytes.size();
    }
    static QByteArray Contents(const QString& APath) {
        QFile f(APath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(TPricePacks, RoundTripOfHeaderAndPrices) {
    TPricePack pack;
    Fill(pack);
    TPricePack back;
    ASSERT_TRUE(Read(back, Bytes(pack, 139), false));
    EXPECT_EQ(back.Guid, pack.Guid);
    EXPECT_EQ(back.Version, 7);
    EXPECT_TRUE(back.Published);
    EXPECT_EQ(back.Date, pack.Date);
    EXPECT_EQ(back.AreaGuid, pack.AreaGuid);
    EXPECT_EQ(back.GroupName, pack.GroupName);
    ASSERT_NE(back.Root, nullptr);
    ASSERT_EQ(back.Root->NodeCount(), 2);
    EXPECT_EQ(back.Root->Nodes(0)->View->Name, QStringLiteral("黑色金属"));
    auto* price = dynamic_cast<TPriceNode*>(back.Root->Nodes(1));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->FData->Name, QStringLiteral("螺纹钢"));
    for (int m = 1; m <= 12; ++m)
        EXPECT_DOUBLE_EQ(price->GetMonthPrice(m), 4000 + m * 10.5) << m;
    EXPECT_DOUBLE_EQ(price->InfoPrice, 4100.25);
    EXPECT_DOUBLE_EQ(price->SupplyPrice, 3999.5);
    // Name and FileName are never stored.
    pack.Name = QStringLiteral("名字");
    TPricePack unnamed;
    ASSERT_TRUE(Read(unnamed, Bytes(pack, 139), true));
    EXPECT_TRUE(unnamed.Name.isEmpty());
}

TEST_F(TPricePacks, HeaderOnlyReadsAndPacksWithoutTree) {
    TPricePack pack;
    Fill(pack);
    TPricePack listed;
    ASSERT_TRUE(Read(listed, Bytes(pack, 139), true));
    EXPECT_EQ(listed.Guid, pack.Guid);
    EXPECT_EQ(listed.Root, nullptr);

    TPricePack bare;
    bare.Guid = QStringLiteral("{B}");
    TPricePack back;
    back.RootNode();
    ASSERT_TRUE(Read(back, Bytes(bare, 139), false));
    EXPECT_EQ(back.Guid, QStringLiteral("{B}"));
    EXPECT_EQ(back.GetRootNode(), static_cast<IPriceNode*>(back.Root.get()));  // left as it was

    // Version 37 stores no group name: reading keeps the one the pack had.
    TPricePack old;
    old.GroupName = QStringLiteral("旧分组");
    ASSERT_TRUE(Read(old, Bytes(pack, 37), false));
    EXPECT_EQ(old.GroupName, QStringLiteral("旧分组"));
    ASSERT_NE(old.Root, nullptr);
    EXPECT_EQ(old.Root->NodeCount(), 2);

    // A version of 140 and above is refused.
    TPricePack newer;
    EXPECT_THROW(Read(newer, Bytes(pack, 140), false), TBudgetException);
}

TEST_F(TPricePacks, FilesAreReplacedWholeAndUnreadablePacksHandled) {
    ASSERT_TRUE(Dir.isValid());
    TPricePack pack;
    Fill(pack);
    const QString file = Path("2024-03.nrvj");
    ASSERT_TRUE(Write(file, "old bytes"));
    ASSERT_TRUE(pack.Savetofile(file, 139));
    EXPECT_EQ(Contents(file), Bytes(pack, 139));
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("2024-03.nrvj")});
    TPricePack back;
    ASSERT_TRUE(back.Loadfromfile(file, false));
    EXPECT_TRUE(back.LastError.isEmpty());
    ASSERT_NE(back.Root, nullptr);
    EXPECT_FALSE(back.Loadfromfile(Path("missing.nrvj"), true));

    // A pack of a newer program stays where it is, with the system's message.
    const QString newer = Path("newer.nrvj");
    ASSERT_TRUE(Write(newer, Bytes(pack, 140)));
    EXPECT_FALSE(back.Loadfromfile(newer, true));
    EXPECT_EQ(back.LastError, TooNew);
    EXPECT_TRUE(QFile::exists(newer));
    EXPECT_FALSE(QFile::exists(Path("newer.损坏")));

    // Damaged packs: a truncated tree, and a child count far beyond the bytes left.
    QByteArray truncated = Bytes(pack, 139);
    truncated.chop(9);
    TPricePack bare;
    bare.Guid = QStringLiteral("{C}");
    QByteArray counted = Bytes(bare, 139);
    counted.chop(1);  // the has-a-tree flag
    counted.append(char(9));  // true
    counted.append(QByteArray(1, char(0)));  // a damaged node record
    for (const QByteArray& damaged : {truncated, counted}) {
        const QString file2 = Path("damaged.nrvj");
        const QString aside = Path("damaged.损坏");
        QFile::remove(aside);
        ASSERT_TRUE(Write(file2, damaged));
        TPricePack reader;
        EXPECT_FALSE(reader.Loadfromfile(file2, false));
        EXPECT_FALSE(reader.LastError.isEmpty());
        EXPECT_FALSE(QFile::exists(file2));
        EXPECT_EQ(Contents(aside), damaged);
        // Once a copy exists, a damaged pack of that name stays and the copy is kept.
        ASSERT_TRUE(Write(file2, "second damage"));
        EXPECT_FALSE(reader.Loadfromfile(file2, false));
        EXPECT_TRUE(QFile::exists(file2));
        EXPECT_EQ(Contents(aside), damaged);
        QFile::remove(file2);
    }
    // A header-only read of a pack whose tree is damaged lists it.
    ASSERT_TRUE(Write(Path("tree.nrvj"), truncated));
    TPricePack header;
    EXPECT_TRUE(header.Loadfromfile(Path("tree.nrvj"), true));
}

// Every cut of a pack reads as damaged (or, for a header-only read, as its header once that
// is complete), never as an error of another kind.
TEST_F(TPricePacks, EveryTruncationIsRefusedCleanly) {
    TPricePack pack;
    Fill(pack);
    const QByteArray whole = Bytes(pack, 139);
    TPricePack header;
    ASSERT_TRUE(Read(header, whole, true));
    for (qsizetype n = 0; n < whole.size(); ++n) {
        TPricePack back;
        bool full = true;
        EXPECT_NO_THROW(full = Read(back, whole.left(n), false)) << n;
        EXPECT_FALSE(full) << n;
        EXPECT_NO_THROW(Read(back, whole.left(n), true)) << n;
    }
}

TEST_F(TPricePacks, ManagerOwnsItsPacks) {
    TPricePackManage manage;
    IPricePack* first = static_cast<IPricePackManage&>(manage).NewPricePack();
    IPricePack* second = manage.NewPricePack();
    ASSERT_EQ(manage.Count(), 2);
    EXPECT_EQ(static_cast<IPricePack*>(manage.Items(0)), first);
    EXPECT_NE(first, second);
    first->SetName(QStringLiteral("我的价格包"));
    EXPECT_EQ(manage.Items(0)->Name, QStringLiteral("我的价格包"));
    EXPECT_EQ(first->GetVersion(), 1);
    EXPECT_FALSE(first->GetPublished());
    EXPECT_EQ(first->GetRootNode(), nullptr);
    EXPECT_NE(first->GetPriceNode(), nullptr);
    EXPECT_NE(first->GetRootNode(), nullptr);
}

}  // namespace
}  // namespace qv::documents::testing
