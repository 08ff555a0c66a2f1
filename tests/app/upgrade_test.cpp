// The online upgrade against a real HTTP server on 127.0.0.1: plans, the signed file list,
// needed files, verified downloads, cancelling, and the installation.

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/upgrade/soft_upgrade_dlg.h"
#include "app/upgrade/upgrade_action.h"
#include "app/upgrade/upgrade_plan.h"
#include "app/upgrade/upgrade_session.h"
#include "app/windows/message_boxes.h"
#include "platform/inet/inet.h"
#include "platform/secret/signature.h"
#include "tests/app/app_fixture.h"
#include "app/frame/window_list.h"
#include "tests/support/http_server/http_test_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace qv::app::test {
namespace {

// A window of the frame of a kind, nothing more.
class KindWindow : public QWidget, public IMainChildwin {
public:
    explicit KindWindow(int kind) : FKind(kind) {}
    int GetFileKind() const override { return FKind; }
    int GetWindowListIndex() const override { return FIndex; }
    void SetWindowListIndex(int index) override { FIndex = index; }
    QString WindowListCaption() const override { return QStringLiteral("窗口"); }
    QString GetFileName() const override { return {}; }
    bool IsSaving() const override { return false; }
    bool IsModified() const override { return false; }

private:
    int FKind;
    // Stays -1 until the frame gives the window a place through SetWindowListIndex.
    int FIndex = -1;
};

QString md5(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Four plans that differ in product and edition. G1 names both A and B, G2 names B alone, G3 names
// no edition, and G4 belongs to product 2. The parser test and the server's route use the same
// text.
QByteArray plansXml() {
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plans>"
                             "<p><appv_id>1</appv_id><appv_ind>AB</appv_ind><upguid>G1</upguid>"
                             "<upname>全部更新</upname><uptime>2026-12-01</uptime></p>"
                             "<p><appv_id>1</appv_id><appv_ind>B</appv_ind><upguid>G2</upguid><upname>乙</upname></p>"
                             "<p><appv_id>1</appv_id><upguid>G3</upguid><upname>空</upname></p>"
                             "<p><appv_id>2</appv_id><appv_ind>A</appv_ind><upguid>G4</upguid><upname>别的产品</upname></p>"
                             "</plans>");
}

// Edition A gets G1 but not G4, which also names A but is of another product. The empty edition
// gets just the plan without letters, and C gets none, which still counts as a list that was read.
TEST(UpgradePlan, PlansOfferedByProductAndEdition) {
    struct Case {
        const char* edition;
        QStringList guids;
    } cases[] = {{"A", {QStringLiteral("G1")}}, {"B", {QStringLiteral("G1"), QStringLiteral("G2")}},
                 {"", {QStringLiteral("G3")}}, {"C", {}}};
    for (const Case& c : cases) {
        QList<TUpgradePlan> plans;
        ASSERT_TRUE(ParseUpgradePlans(plansXml(), QLatin1String(c.edition), plans));
        QStringList guids;
        for (const TUpgradePlan& p : plans)
            guids << p.UpGuid;
        EXPECT_EQ(guids, c.guids) << c.edition;
    }
    QList<TUpgradePlan> plans;
    ASSERT_TRUE(ParseUpgradePlans(plansXml(), QStringLiteral("A"), plans));
    EXPECT_EQ(plans.first().Caption(), QStringLiteral("全部更新 2026-12-01"));
    // XML that breaks off makes the parser return false, unlike a well-formed list with no plan
    // for the edition.
    EXPECT_FALSE(ParseUpgradePlans("<plans><p>", QStringLiteral("A"), plans));
}

class UpgradeTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The system is made first, as the log takes its temporary folder from it. Both are handed
        // out as plain pointers and stay owned by the fixture.
        system = std::make_unique<TClientSystem>(programDir(), programDir());
        SetClientSystem(system.get());
        log = std::make_unique<TBudgetError>(programDir(), system->GetTempDir());
        SetBudgetError(log.get());
        // This number picks the plan list, so the session asks for up_5.xml, the route added
        // below.
        system->FSoftBackAdminId = 5;
        system->FAppVInd = QStringLiteral("A");
        system->FWebAddress = QStringLiteral("http://") + server.address() + QLatin1Char('/');
        // Version 3 is installed and 4 is offered. The tests tell a complete installation from a
        // partial one by whether this value moved to 4.
        system->FUpgradeVer = 3;
        system->FOfferedUpgradeVer = 4;
        // Each test gets its own key pair. The public half replaces the one in use, so that lists
        // signed by plan() with the secret half are accepted.
        secret::NewSigningKeyPair(publicKey, secretKey);
        SetUpgradePublicKey(publicKey);
        server.addRoute("GET", "/quantiva/filedata/up_5.xml", [](const testing::HttpRequest&) {
            return testing::HttpReply{200, plansXml()};
        });
        // Keeps the text of each message box for the tests and answers false in place of a user.
        SetMessageAnswerer([this](TMessageKind, const QString&, const QString& text) {
            messages << text;
            return false;
        });
    }
    void TearDown() override {
        // The answerer refers to this fixture, and the two pointers below to objects it owns, so
        // all three are cleared before the fixture is destroyed.
        SetMessageAnswerer({});
        SetBudgetError(nullptr);
        SetClientSystem(nullptr);
        AppTest::TearDown();
    }
    // A file the server hands out at /files/<name>.
    QString serve(const QByteArray& name, const QByteArray& bytes) {
        // The bytes are copied into the handler, because requests come after this function has
        // returned.
        server.addRoute("GET", "/files/" + name, [bytes](const testing::HttpRequest&) {
            return testing::HttpReply{200, bytes};
        });
        return QStringLiteral("http://%1/files/%2").arg(server.address(), QString::fromLatin1(name));
    }
    // Action 1 puts a file in place and is the default. The installation test uses 2 to delete
    // one.
    struct TItemSpec {
        QString code, url, local, md5;
        int action = 1;
    };
    // The file list of plan G1 with its signature (or a given one).
    void plan(const QList<TItemSpec>& items, const QByteArray& signatureOverride = {}, bool signedList = true) {
        // The text is built once as bytes, and the same bytes are served and signed. A signature
        // covers exact bytes, so a difference in a single one would void it.
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><items>";
        for (const TItemSpec& i : items)
            xml += QStringLiteral("<item><code>%1</code><name>文件%1</name><webpath>%2</webpath><localpath>%3</localpath>"
                                  "<action>%4</action><md5>%5</md5></item>")
                       .arg(i.code, i.url, i.local)
                       .arg(i.action)
                       .arg(i.md5)
                       .toUtf8();
        xml += "</items>";
        server.addRoute("GET", "/quantiva/filedata/up_G1.xml", [xml](const testing::HttpRequest&) {
            return testing::HttpReply{200, xml};
        });
        // An empty override means a proper signature over the served list. Any other value is
        // served as it stands, which lets a test hand out a wrong one.
        const QByteArray sig = signatureOverride.isEmpty() ? secret::SignDetached(xml, secretKey).toBase64()
                                                           : signatureOverride;
        // With signedList false the signature address answers 404, as for a list that was not
        // signed at all.
        server.addRoute("GET", "/quantiva/filedata/up_G1.xml.sig", [sig, signedList](const testing::HttpRequest&) {
            return signedList ? testing::HttpReply{200, sig} : testing::HttpReply{404, "missing"};
        });
    }
    // Each call gives a new session with its own connection, so the plans, items and errors of one
    // case do not reach the next.
    std::unique_ptr<TUpgradeSession> session() {
        return std::make_unique<TUpgradeSession>(*system, inet::CreateInet(0, system->FWebAddress), system->FWebAddress);
    }
    // A missing file reads as "<missing>", which keeps it apart from an empty one.
    QByteArray read(const QString& file) const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void write(const QString& file, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A verified download waits under a name ending in ".temp" in the folder of its target until
    // it is installed. Counting these shows what is kept and what was cleaned up.
    QStringList tempFiles(const QString& folder) const { return QDir(folder).entryList({QStringLiteral("*.temp")}); }
    // The names of the files asked for, in the order of the requests: "/files/a.dll" gives
    // "a.dll", the prefix being 7 characters long. Requests for plans, lists and signatures are
    // left out.
    QStringList fetched() {
        QStringList out;
        for (const testing::HttpRequest& r : server.requests())
            if (r.path().startsWith("/files/"))
                out << QString::fromLatin1(r.path().mid(7));
        return out;
    }

    testing::HttpServer server;
    std::unique_ptr<TClientSystem> system;
    std::unique_ptr<TBudgetError> log;
    QByteArray publicKey, secretKey;
    QStringList messages;
};

TEST_F(UpgradeTest, TargetsStayInsideTheirFolders) {
    // An empty target means the path is refused. "%App_path%/bin/../../a.dll" climbs one folder
    // above the program folder, "%App_path%" alone names no file, and absolute paths name no known
    // folder. Placeholders match in any case, and backslashes become slashes.
    struct Case {
        const char* local;
        QString target;
    } cases[] = {
        {"%App_path%\\bin\\a.dll", programDir() + QStringLiteral("/bin/a.dll")},
        {"%app_PATH%/a.dll", programDir() + QStringLiteral("/a.dll")},
        {"%Tool_Path%/t.so", QDir::cleanPath(system->GetToolDir()) + QStringLiteral("/t.so")},
        {"%App_path%/../a.dll", {}},
        {"%App_path%/bin/../../a.dll", {}},
        {"%App_path%", {}},
        {"C:\\a.dll", {}},
        {"/etc/a.dll", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpgradeTargetPath(QString::fromUtf8(c.local), *system), c.target) << c.local;
}

TEST_F(UpgradeTest, NeededFollowsTheActionAndTheInstalledFile) {
    const QString same = programDir() + QStringLiteral("/same.dll");
    const QString other = programDir() + QStringLiteral("/other.dll");
    write(same, "new");
    write(other, "old");
    // Action 1 is needed when the file is missing or its digest differs, action 2 when there is a
    // file to delete, and action 0 even when the digest matches. The ".gld" item is needed
    // although no such file is installed.
    struct Case {
        QString target;
        int action;
        bool needed;
    } cases[] = {
        {same, 1, false},          {other, 1, true},          {programDir() + QStringLiteral("/none.dll"), 1, true},
        {other, 2, true},          {programDir() + QStringLiteral("/none.dll"), 2, false},
        {same, 0, true},           {programDir() + QStringLiteral("/x.gld"), 2, true},
    };
    for (const Case& c : cases) {
        TUpgradeItem item;
        item.Target = c.target;
        item.Action = c.action;
        item.Md5 = md5("new").toUpper();  // compared without regard to case
        EXPECT_EQ(UpgradeItemNeeded(item), c.needed) << c.target.toStdString() << " " << c.action;
    }
}

TEST_F(UpgradeTest, AFileListCountsOnlyWithTheMakersSignature) {
    const QString url = serve("a.dll", "AAA");
    const TItemSpec item{QStringLiteral("1"), url, QStringLiteral("%App_path%/a.dll"), md5("AAA")};
    // The "tampered" case carries a genuine signature by the right key, but one made over other
    // bytes. This shows that the signature is checked against the list that was served, not merely
    // for its form.
    struct Case {
        const char* what;
        QByteArray signature;
        bool signedList;
        bool reads;
    } cases[] = {
        {"signed", {}, true, true},
        {"tampered", secret::SignDetached("<items/>", secretKey).toBase64(), true, false},
        {"unsigned", {}, false, false},
        {"garbage", "not a signature", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called again for each case, so the test relies on the newest routes answering. The
        // session is made afterwards and reads them afresh.
        plan({item}, c.signature, c.signedList);
        auto s = session();
        // The list of plans is served without a signature and reads in each case. The signature
        // decides about the list of files in ReadItems.
        ASSERT_TRUE(s->ReadPlans());
        EXPECT_EQ(s->ReadItems(0), c.reads);
        // A refused list leaves no items behind, so there is nothing that could be downloaded from
        // it.
        EXPECT_EQ(s->Items().size(), c.reads ? 1 : 0);
        if (!c.reads)
            EXPECT_EQ(s->LastError(), QStringLiteral("无法读取升级方案明细内容,不能升级."));
    }
    // Another key (the built-in one in use) refuses even a good signature.
    SetUpgradePublicKey(QByteArray(32, '\x01'));
    // Signed correctly with the test's secret key, which no longer belongs to the public key in
    // use.
    plan({item});
    auto s = session();
    ASSERT_TRUE(s->ReadPlans());
    EXPECT_FALSE(s->ReadItems(0));
}

TEST_F(UpgradeTest, DownloadsAreKeptOnlyWhenTheirDigestMatches) {
    const QString target = programDir() + QStringLiteral("/bin/a.dll");
    write(target, "old");
    // One item for each outcome: the first is fetched and kept, the second is served with bytes
    // that do not fit its digest, the third leads out of the program folder, and the fourth is
    // installed already.
    plan({{QStringLiteral("1"), serve("a.dll", "AAA"), QStringLiteral("%App_path%/bin/a.dll"), md5("AAA")},
          {QStringLiteral("2"), serve("b.dll", "tampered"), QStringLiteral("%App_path%/bin/b.dll"), md5("BBB")},
          {QStringLiteral("3"), serve("c.dll", "CCC"), QStringLiteral("%App_path%/../c.dll"), md5("CCC")},
          {QStringLiteral("4"), serve("same.dll", "old"), QStringLiteral("%App_path%/bin/a.dll"), md5("old")}});
    auto s = session();
    ASSERT_TRUE(s->ReadPlans());
    ASSERT_TRUE(s->ReadItems(0));
    EXPECT_TRUE(s->Items().at(2).Failed);  // leads out of the program folder: red from the start
    EXPECT_FALSE(s->Items().at(3).Needed);  // the installed file already has the digest
    // True although the second file fails its check: the result says that the run came to its end,
    // and each item carries its own failure.
    ASSERT_TRUE(s->DownloadAll());
    // The third and fourth items were not even asked for, as one had failed beforehand and the
    // other was not needed.
    EXPECT_EQ(fetched(), (QStringList{QStringLiteral("a.dll"), QStringLiteral("b.dll")}));
    EXPECT_FALSE(s->Items().at(0).Failed);
    // Downloaded names the waiting file, not the target. It stays empty for an item that failed
    // its check.
    EXPECT_EQ(read(s->Items().at(0).Downloaded), "AAA");
    EXPECT_TRUE(s->Items().at(1).Failed);
    EXPECT_TRUE(s->Items().at(1).Downloaded.isEmpty());
    EXPECT_EQ(tempFiles(programDir() + QStringLiteral("/bin")).size(), 1);  // the bad one is gone
    EXPECT_EQ(read(target), "old");  // nothing replaced before the installation
    // Installing with a failed item replaces what was verified but keeps the version.
    EXPECT_FALSE(s->Install());
    EXPECT_EQ(read(target), "AAA");
    EXPECT_EQ(system->FUpgradeVer, 3);
    // The system file was not written either, so the next start would not find a new version in
    // it.
    EXPECT_FALSE(QFile::exists(system->SystemFileName()));
}

TEST_F(UpgradeTest, InstallReplacesDeletesAndThenTakesTheOfferedVersion) {
    const QString replaced = programDir() + QStringLiteral("/a.dll");
    const QString deleted = programDir() + QStringLiteral("/old.dll");
    const QString marker = programDir() + QStringLiteral("/ran");
    write(replaced, "old");
    write(deleted, "x");
    // If this script were run it would create the marker file, so the marker's absence shows that
    // it was not.
    const QByteArray script = "#!/bin/sh\ntouch " + marker.toUtf8() + "\n";
    // One item to replace, one to delete, which has neither address nor digest, and two that are
    // downloaded and verified but not put in place: run.gld and liftrun.exe.
    plan({{QStringLiteral("1"), serve("a.dll", "AAA"), QStringLiteral("%App_path%/a.dll"), md5("AAA")},
          {QStringLiteral("2"), QString(), QStringLiteral("%App_path%/old.dll"), QString(), 2},
          {QStringLiteral("3"), serve("run.gld", script), QStringLiteral("%App_path%/run.gld"), md5(script)},
          {QStringLiteral("4"), serve("liftrun.exe", "MZ"), QStringLiteral("%App_path%/liftrun.exe"), md5("MZ")}});
    auto s = session();
    ASSERT_TRUE(s->ReadPlans());
    ASSERT_TRUE(s->ReadItems(0));
    ASSERT_TRUE(s->DownloadAll());
    ASSERT_TRUE(s->Install()) << s->LastError().toStdString();
    EXPECT_EQ(read(replaced), "AAA");
    EXPECT_FALSE(QFile::exists(deleted));
    EXPECT_FALSE(QFile::exists(marker));  // the ".gld" item never ran
    EXPECT_FALSE(QFile::exists(programDir() + QStringLiteral("/run.gld")));
    EXPECT_FALSE(QFile::exists(programDir() + QStringLiteral("/liftrun.exe")));
    // The waiting files of the two items not put in place are gone as well. Leaving those items
    // out does not count as a failure, so the version still moves to 4.
    EXPECT_TRUE(tempFiles(programDir()).isEmpty());
    EXPECT_EQ(system->FUpgradeVer, 4);
    // A second system object over the same folders reads the version from disk, which shows that
    // it was saved and not just changed in memory.
    TClientSystem reread(programDir(), programDir());
    reread.LoadSystemXml();
    EXPECT_EQ(reread.FUpgradeVer, 4);
}

TEST_F(UpgradeTest, TheDialogDownloadsInstallsAndCancelsBetweenFiles) {
    QList<TItemSpec> items;
    // Five small files, f1.dll to f5.dll, each with content of its own, so that a stop in the
    // middle leaves some unfetched.
    for (int i = 1; i <= 5; ++i) {
        const QByteArray name = "f" + QByteArray::number(i) + ".dll";
        const QByteArray bytes = "file " + QByteArray::number(i);
        items.append({QString::number(i), serve(name, bytes), QStringLiteral("%App_path%/") + QString::fromLatin1(name),
                      md5(bytes)});
    }
    plan(items);
    {
        TSoftUpgradeDlg dlg(session());
        dlg.show();
        ASSERT_EQ(dlg.lstgroup->count(), 1);
        EXPECT_EQ(dlg.lstgroup->item(0)->text(), QStringLiteral("全部更新 2026-12-01"));
        // The files are listed as soon as the dialog shows, without a click on the plan.
        ASSERT_EQ(dlg.lstItem->count(), 5);
        EXPECT_EQ(dlg.lstItem->item(0)->text(), QStringLiteral("1 文件1"));
        EXPECT_EQ(dlg.BtnDeateim->text(), QStringLiteral("隐藏细节"));
        EXPECT_FALSE(dlg.btnUpgrade->isEnabled());
        // Cancelled after the third file: the rest stays on the server, no installation.
        dlg.OnItemDone = [&dlg](int i) {
            if (i == 2)
                QTest::mouseClick(dlg.BtnUpdate, Qt::LeftButton);
        };
        // The whole download runs inside this click. When the call returns, the run has been
        // cancelled and the results can be checked without waiting.
        QTest::mouseClick(dlg.BtnUpdate, Qt::LeftButton);
        EXPECT_EQ(fetched().size(), 3);
        EXPECT_FALSE(dlg.btnUpgrade->isEnabled());
        // The caption is back to its idle text, so the button would start a new download again.
        EXPECT_EQ(dlg.BtnUpdate->text(), QStringLiteral("升级(&U)"));
        EXPECT_EQ(tempFiles(programDir()).size(), 3);
    }
    EXPECT_TRUE(tempFiles(programDir()).isEmpty());  // closing without installing deletes them
    EXPECT_EQ(system->FUpgradeVer, 3);

    // A new dialog with a new session starts over. None of the files were installed, so all five
    // are needed again.
    TSoftUpgradeDlg dlg(session());
    dlg.show();
    QTest::mouseClick(dlg.BtnUpdate, Qt::LeftButton);
    // Installing becomes possible after a download that ran to its end, unlike the cancelled one
    // above.
    ASSERT_TRUE(dlg.btnUpgrade->isEnabled());
    EXPECT_EQ(dlg.pb1->value(), dlg.pb1->maximum());
    QTest::mouseClick(dlg.btnUpgrade, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(read(programDir() + QStringLiteral("/f5.dll")), "file 5");
    EXPECT_EQ(system->FUpgradeVer, 4);
}

TEST_F(UpgradeTest, APlanListThatCannotBeReadSaysSo) {
    system->FSoftBackAdminId = 6;  // no such list on the server
    TSoftUpgradeDlg dlg(session());
    dlg.show();
    EXPECT_EQ(dlg.lstgroup->count(), 0);
    // The failure is shown as the one row of the file list, not as a message box.
    ASSERT_EQ(dlg.lstItem->count(), 1);
    EXPECT_EQ(dlg.lstItem->item(0)->text(), QStringLiteral("无法读取升级方案内容,不能升级."));
    EXPECT_FALSE(dlg.btnUpgrade->isEnabled());
}

TEST_F(UpgradeTest, TheMainActionIsRefusedWhileADocumentIsOpen) {
    system->FGroupInfoFetched = true;
    // Cleared first, so that the main window made below gets just what InstallUpgradeAction adds.
    MainDlgHooks() = {};
    InstallUpgradeAction();
    int dialogs = 0, restarts = 0;
    // Copies of the two functions, not references: the assignments below replace the originals,
    // and these copies bring them back at the end.
    const auto dialog = UpgradeDialog();
    const auto restart = UpgradeRestart();
    // Counts the call and returns true, as a dialog whose upgrade was accepted would, which leads
    // on to the restart.
    UpgradeDialog() = [&dialogs] { return ++dialogs > 0; };
    UpgradeRestart() = [&restarts](TMainDlg&) { ++restarts; };
    {
        TMainDlg main;
        ASSERT_TRUE(main.ActionList().Action(QStringLiteral("actnet_Upgrade"))->isEnabled());
        // A start page holds no document, so the upgrade goes ahead: one dialog, then one restart.
        main.AddChildWindow(new KindWindow(ckStartPage));
        ASSERT_TRUE(main.ActionList().Execute(QStringLiteral("actnet_Upgrade")));
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(restarts, 1);
        main.AddChildWindow(new KindWindow(ckProject));
        // Execute still returns true because the action did run. The refusal shows in the dialog
        // count, which stays at 1, and in the message.
        ASSERT_TRUE(main.ActionList().Execute(QStringLiteral("actnet_Upgrade")));
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(messages.last(), QStringLiteral("工程已打开，为了防止你的数据丢失，请保存并关闭后再升级软件。"));
    }
    // The main window is destroyed by now. The replacements refer to counters local to this test,
    // so they must not stay in place after it.
    UpgradeDialog() = dialog;
    UpgradeRestart() = restart;
    MainDlgHooks() = {};
}

}  // namespace
}  // namespace qv::app::test
