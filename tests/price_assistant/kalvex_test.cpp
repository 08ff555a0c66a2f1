// The bridge library loaded from its built file and called in its call forms on projects of
// the fixture, with the peer double as the price assistant.

#include "app/plugins/plugin_abi.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/core/budget_exception.h"
#include "model/core/search_custom_node_list.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/messages/zuvk_envelope.h"
#include "platform/registry/registry.h"
#include "platform/rtl/rtl.h"
#include "tests/price_assistant/version_override.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/price_assistant_peer/zuvk_peer.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLibrary>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace qv::kalvex::test {
namespace {

using model::TBasicItem;
using qv::test::TZuvkPeer;

struct TBox {
    QString Caption, Text;
};

// Closes every modal window that comes up while it lives, noting caption and text.
class TBoxCloser {
public:
    // A modal box blocks its caller in a nested event loop, where this timer still fires. That
    // lets a box be closed while the library call that opened it has not yet returned.
    TBoxCloser() {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            // A message box gives its text directly. For other windows the label texts are joined,
            // each followed by a bar, so labels "a" and "b" give "a|b|".
            TBox box{w->windowTitle(), {}};
            if (auto* m = qobject_cast<QMessageBox*>(w))
                box.Text = m->text();
            else
                for (QLabel* l : w->findChildren<QLabel*>())
                    box.Text += l->text() + u'|';
            // Noted before the box is closed, because the host may be enabled again once the
            // caller goes on. Without a host the entry is false.
            hostEnabledDuringBox.push_back(host && host->isEnabled());
            Boxes.push_back(box);
            // Ends the nested loop with Accepted, so the code that opened the box continues.
            static_cast<QDialog*>(w)->done(QDialog::Accepted);
        });
        timer.start();
    }
    std::vector<TBox> Boxes;
    // Runs parallel to Boxes: entry i tells whether the host was enabled while box i was up.
    std::vector<bool> hostEnabledDuringBox;
    QWidget* host = nullptr;
    QTimer timer;
};

// One element of a "Materials" array. The id is a position: the index in the unit's summary list
// for the full-list form, or the index among the passed nodes for the selected-items form.
QJsonObject Entry(int id, double price, const QString& brand = QStringLiteral("海螺")) {
    return {{"MaterialID", id}, {"Price", price}, {"Brand", brand}, {"PriceSource", "信息价"}, {"Company", "某公司"}};
}

// Loads the library, builds a small project and shows two windows for each test. A test scripts
// the peer's replies, makes a blocking call into the library, and afterwards inspects the messages
// the peer received, the changed model items and the boxes that were closed.
class KalvexTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        lib.setFileName(QStringLiteral(QV_KALVEX_FILE));
        // A failed assertion here ends SetUp and skips the test body, so no test calls through a
        // null pointer. TearDown still runs.
        ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
        // The functions are found by exported name and arrive untyped. The casts must agree with
        // the library's real signatures, which the compiler cannot check.
        full = reinterpret_cast<TPluginOpenProjectCall>(lib.resolve("LoadBasicListfrm"));
        selected = reinterpret_cast<TPluginNodeListCall>(lib.resolve("LoadCurBasicItemfrm"));
        ASSERT_TRUE(full && selected);
        project = test_support::BuildSmallProject(file);
        // The same name is the default project name in Msg and the escaped text expected in the
        // Register message, so the three must change together.
        file.StructRoot()->View->Name = QStringLiteral("示例工程");
        file.Calculate();
        unit = project.Units[0];
        // The full-list call receives only a window, the project and a flag, so the current unit
        // is set on the project itself.
        file.CurrentStructNodeid = unit->ID;
        list = model::SummaryOf(unit);
        host.setWindowTitle("host");
        host.show();
        // A second top-level window shows whether an exchange locks the application's other
        // windows as well as the host.
        other.show();
        closer.host = &host;
    }
    // The registry folder and the environment belong to the whole process, so they would otherwise
    // outlast this test's temporary folder.
    void TearDown() override {
        registry::setRegistryFolder({});
        for (const char* v : {"QUANTIVA_MESSAGES_DIR", "QUANTIVA_HOME", "XDG_CONFIG_HOME"})
            qunsetenv(v);
    }
    // Gives the position that serves as MaterialID in the full-list form, or -1 when no item has
    // the code.
    int indexOf(const QString& code) {
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItems(i)->Code == code)
                return i;
        return -1;
    }
    // Runs the full-list form with the peer answering; false when it did not return in time.
    void runFull(documents::IProjectFile* f = nullptr) {
        int32_t modified = 0;
        full(&host, f ? f : static_cast<documents::IProjectFile*>(&file), &modified);
        // The flag is expected to stay 0 in every full-list run, including those that apply
        // prices.
        EXPECT_EQ(modified, 0);
    }
    // Replies to the first region message of the exchange; the sender is the bridge's window.
    void scriptOnRegion(const QList<QByteArray>& replies) {
        // All replies go out together in answer to the region message, and other messages get
        // none. The list is captured by copy because the script is called after this function has
        // returned.
        peer.SetScript([replies](const QJsonObject& m) {
            return m["Identifier"].toString() == u"GetCurProjectRegion" ? replies : QList<QByteArray>{};
        });
    }
    // Static, so that a peer script can build messages without capturing the fixture.
    static QByteArray Msg(const QString& id, const QList<QPair<QString, QJsonValue>>& extra = {},
                          const QString& name = QStringLiteral("示例工程")) {
        return TZuvkPeer::Text(id, name, extra);
    }

    // The folders of the test's own, set before the peer opens its endpoint.
    struct TFolders {
        explicit TFolders(const QTemporaryDir& d) {
            qputenv("QUANTIVA_MESSAGES_DIR", (d.path() + "/sockets").toUtf8());
            qputenv("QUANTIVA_HOME", (d.path() + "/home").toUtf8());
            qputenv("XDG_CONFIG_HOME", (d.path() + "/config").toUtf8());
            registry::setRegistryFolder(d.path() + "/config/quantiva/registry");
        }
    };
    QTemporaryDir dir;
    // Members are built in the order they are declared: dir must exist before its path is used
    // here, and the peer further down must find the variables already set. Moving one of them
    // breaks this.
    TFolders folders{dir};
    QLibrary lib;
    TPluginOpenProjectCall full = nullptr;
    TPluginNodeListCall selected = nullptr;
    documents::TProjectFile file;
    test_support::TSmallProject project;
    model::TStructNode* unit = nullptr;
    model::TBasicList* list = nullptr;
    QWidget host, other;
    TBoxCloser closer;
    TZuvkPeer peer;
};

TEST_F(KalvexTest, FullListExchangeAnswersInAsciiAppliesPricesAndUnregisters) {
    ASSERT_TRUE(peer.Listening());
    const int cement = indexOf("C0111"), cement2 = indexOf("C0112"), labour = indexOf("R00001");
    // The index is used in GetItems and as an id, so a missing item must stop the test here.
    ASSERT_GE(cement, 0);
    // A tender line and a provisional one are not offered, yet the others keep their places.
    list->GetItems(cement2)->Origin = model::OtTender;
    list->GetItems(labour)->HasZanguItem = true;
    file.FileRule->TaxMethod = 0;
    file.FileRule->HasAutoCalc = true;
    file.HasActionEvent = true;
    int calcs = 0;
    bool hostLocked = false;
    // The whole-file run after the prices happens inside the exchange: the host is locked then.
    file.OnBeforeCalc = [&](void* s, bool) {
        // The event can come with another sender. Only a call with the file itself as sender
        // counts as a whole-file calculation.
        if (s != static_cast<void*>(&file))
            return;
        ++calcs;
        hostLocked = !host.isEnabled() && !other.isEnabled();
    };
    // Seven messages go in and four answers come back. DoRecordChange is answered with
    // GetCurChangeRate, just one of the two heartbeats gets a reply, and GetCurrentResource and
    // the prices bring none. The second price entry has an id outside the list and the third has
    // no price.
    scriptOnRegion({Msg("GetAllResource"), Msg("GetResource", {}, "another"), Msg("DoRecordChange"),
                    Msg("HEARTBEAT"), Msg("Heartbeat", {}, "another"), Msg("GetCurrentResource"),
                    Msg("InputAllResRate", {{"Materials", QJsonArray{Entry(cement, 321.5), Entry(-2, 1),
                                                                     QJsonObject{{"MaterialID", cement}}}}})});
    runFull();
    EXPECT_TRUE(hostLocked);
    EXPECT_TRUE(host.isEnabled());
    EXPECT_TRUE(other.isEnabled());
    EXPECT_EQ(peer.Identifiers(), (QStringList{"Register", "GetCurProjectRegion", "GetAllResource", "GetResource",
                                               "GetCurChangeRate", "Heartbeat", "UnRegister"}));
    const auto got = peer.Received();
    // The cast to uchar matters: where char is signed, a byte of 0x80 or more would be negative
    // and pass the comparison.
    for (const auto& e : got)
        for (char c : e.Text)
            ASSERT_TRUE(uchar(c) < 0x80) << e.Text.toStdString();
    // Compared as raw bytes, which fixes the key order and the lower-case escapes as well as the
    // values. The raw string keeps the backslashes literal.
    EXPECT_EQ(got[0].Text, QByteArray(R"({"Identifier":"Register","ProjectName":"\u793a\u4f8b\u5de5\u7a0b","DoAction":"1,2,3,4"})"));
    const QJsonObject region = got[1].Json;
    EXPECT_EQ(region["Region"].toString(), QStringLiteral("浙江_杭州"));
    EXPECT_TRUE(region["CanLoadPrice"].toBool());
    EXPECT_EQ(region["Reason"].toString(), QString());
    double total = 0;
    // FF is read once the run is over. Both TotalCostBefore and TotalCostAfter are compared with
    // this one value, as text made by FloatToStr.
    file.StructRoot()->GetValueByCode("FF", total);
    const QJsonObject all = got[2].Json;
    EXPECT_TRUE(all["TotalCostBefore"].isString());
    EXPECT_EQ(all["TotalCostBefore"].toString(), rtl::FloatToStr(total));
    // Tax method 0 of the project is sent as 2 in this form, whereas method 1 is sent unchanged,
    // as the next test shows.
    EXPECT_EQ(all["TaxMethod"].toInt(), 2);
    QList<int> ids;
    for (const QJsonValue& m : all["Materials"].toArray())
        ids << m["MaterialID"].toInt();
    EXPECT_TRUE(ids.contains(cement));
    EXPECT_FALSE(ids.contains(cement2));
    EXPECT_FALSE(ids.contains(labour));
    // Two lines are withheld, the tender one and the provisional one, and every other line must be
    // offered.
    EXPECT_EQ(ids.size(), list->GetItemCount() - 2);
    // The record's keys in their order, the tax keys absent with tax method 2.
    const QByteArray& text = got[2].Text;
    // QJsonObject does not keep the order of keys in the text, so the order is checked on the raw
    // bytes.
    const QStringList order = {"MaterialID", "NormDBID", "Code", "Name", "Spec", "Unit", "BudgetRate", "MarketRate",
                               "OrgRate", "IsOwnerSupply", "CanModifyResRate", "MaterialType", "Region",
                               "Quantity", "ResSource"};
    // Starting at the array skips equal keys in the message head. Each search then begins at the
    // previous key, so a key standing too early is not found there, and a missing one gives -1 and
    // fails.
    qsizetype at = text.indexOf("\"Materials\":[");
    for (const QString& k : order) {
        const qsizetype next = text.indexOf("\"" + k.toUtf8() + "\":", at);
        EXPECT_GT(next, at) << k.toStdString();
        at = next;
    }
    EXPECT_FALSE(text.contains("TaxRatio"));
    const QJsonObject resource = got[3].Json;
    EXPECT_EQ(resource["ProjectName"].toString(), QStringLiteral("示例工程"));  // our name, also for another's ask
    EXPECT_EQ(resource["Action"].toInt(), 1);
    EXPECT_EQ(resource["Materials"].toArray().size(), ids.size());
    const QJsonObject change = got[4].Json;
    EXPECT_TRUE(change["TotalCostAfter"].isString());
    EXPECT_EQ(change["TotalCostAfter"].toString(), rtl::FloatToStr(total));
    EXPECT_EQ(change["Materials"].toArray().size(), list->GetItemCount());  // every line with a quantity
    // The prices: the one complete entry applied, the others skipped; one recalculation.
    TBasicItem* c = list->GetItems(cement);
    EXPECT_DOUBLE_EQ(c->NewPrice, 321.5);
    EXPECT_EQ(c->Brand, QStringLiteral("海螺"));
    EXPECT_EQ(c->Supplier, QStringLiteral("某公司"));
    EXPECT_EQ(c->PriceSource, QStringLiteral("信息价"));
    EXPECT_EQ(calcs, 1);
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    // Only the two list answers are logged, in the log's line form.
    QFile log(dir.path() + "/home/临时文件/" + QDate::currentDate().toString("yyyy-MM-dd") + ".log");
    // The log lies below QUANTIVA_HOME and is named after the current day.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // A line starts with the time, two spaces and an empty pair of brackets, followed directly by
    // the message text.
    EXPECT_TRUE(QRegularExpression(R"(^\d\d:\d\d:\d\d  【】\{"Identifier":"GetAllResource")").match(lines[0]).hasMatch());
    EXPECT_TRUE(lines[1].contains("\"Identifier\":\"GetResource\""));
    EXPECT_TRUE(closer.Boxes.empty());
}

TEST_F(KalvexTest, PricesByHostVersionTaxMethodAndEqualPrice) {
    const int cement = indexOf("C0111"), cement2 = indexOf("C0112");
    TBasicItem* c = list->GetItems(cement);
    TBasicItem* c2 = list->GetItems(cement2);
    // Taken before the first run, so that the second entry carries exactly the price the item
    // already has.
    const double same = c2->NewPrice;
    // Version 125: brand and supplier land in the remark; an equal price changes nothing.
    TVersionOverride old(&file, 125);
    // The first entry changes the price and so fills the remark. The second brings brand "X" with
    // an equal price, and the whole entry must be passed over, leaving remark and source empty.
    scriptOnRegion({Msg("InputAllResRate", {{"Materials", QJsonArray{Entry(cement, 200), Entry(cement2, same, "X")}}})});
    runFull(&old);
    EXPECT_DOUBLE_EQ(c->NewPrice, 200);
    EXPECT_EQ(c->Remark, QStringLiteral("品牌：海螺  供应商：某公司"));
    EXPECT_EQ(c->Brand, QString());
    EXPECT_EQ(c2->Remark, QString());
    EXPECT_EQ(c2->PriceSource, QString());
    // Version 126 with tax method 1: the rate and the pre-tax price, never Price itself.
    file.FileRule->TaxMethod = 1;
    TVersionOverride newer(&file, 126);
    // This entry has a tax rate but no pre-tax price. Its Price of 300 is therefore ignored and
    // NewPrice stays at the 200 of the first run, while the rate 9 and the brand are still taken
    // over.
    QJsonObject withRate = Entry(cement, 300);
    withRate["TaxRatio"] = 9;
    // Here the pre-tax price 250 becomes NewPrice, not the Price of same + 1.
    QJsonObject withPre = Entry(cement2, same + 1, "B");
    withPre["PricePreTaxRate"] = 250;
    peer.Clear();
    scriptOnRegion({Msg("GetAllResource"), Msg("InputAllResRate", {{"Materials", QJsonArray{withRate, withPre}}})});
    runFull(&newer);
    EXPECT_DOUBLE_EQ(c->NewPrice, 200);
    EXPECT_DOUBLE_EQ(c->TaxRate, 9);
    EXPECT_EQ(c->Brand, QStringLiteral("海螺"));
    EXPECT_DOUBLE_EQ(c2->NewPrice, 250);
    EXPECT_EQ(c2->Brand, QStringLiteral("B"));
    const QJsonObject all = peer.MessagesOf("GetAllResource").front();
    EXPECT_EQ(all["TaxMethod"].toInt(), 1);
    EXPECT_TRUE(all["Materials"][0].toObject().contains("BudgetTaxRate"));
}

TEST_F(KalvexTest, SelectedItemsModeOffersEachLineWithTaxMethodZeroAndNeverRecalculates) {
    file.FileRule->TaxMethod = 1;
    file.FileRule->HasAutoCalc = true;
    file.HasActionEvent = true;
    int calcs = 0;
    // The comparison adds 1 for the file as sender and 0 for others.
    file.OnBeforeCalc = [&](void* s, bool) { calcs += s == static_cast<void*>(&file); };
    model::TSearchCustomNodeList nodes;
    TBasicItem* a = list->GetItems(indexOf("C0121"));
    TBasicItem* b = list->GetItems(indexOf("C0111"));
    // The order of adding decides the ids: C0121 becomes 0 and C0111 becomes 1, whatever their
    // places in the summary list.
    nodes.Add(a);
    nodes.Add(b);
    bool asked = false;
    peer.SetScript([&asked](const QJsonObject& m) {
        // This form opens with GetCurrentResource messages and also answers requests with them.
        // Without the flag each answer would set off the replies again, and the exchange would not
        // settle.
        if (m["Identifier"].toString() != u"GetCurrentResource" || asked)
            return QList<QByteArray>{};
        asked = true;
        return QList<QByteArray>{Msg("GetCurrentResource"), Msg("GetAllResource"),
                                 Msg("InputAllResRate", {{"Materials", QJsonArray{Entry(1, 77)}}})};
    });
    EXPECT_EQ(selected(&host, &file, nullptr, &nodes), 0);
    const auto got = peer.Received();
    QStringList ids = peer.Identifiers();
    // Two messages are sent unasked, one for each node, then two more on request, then the full
    // list and the sign-off. There is no Register and no region message in this form.
    EXPECT_EQ(ids, (QStringList{"GetCurrentResource", "GetCurrentResource", "GetCurrentResource",
                                "GetCurrentResource", "GetAllResource", "UnRegister"}));
    EXPECT_FALSE(got[0].Json.contains("TaxMethod"));
    // "Materials" is a single object in these messages, not an array as in GetAllResource.
    EXPECT_EQ(got[0].Json["Materials"]["MaterialID"].toInt(), 0);
    EXPECT_EQ(got[1].Json["Materials"]["MaterialID"].toInt(), 1);
    EXPECT_EQ(got[1].Json["Materials"]["Code"].toString(), QStringLiteral("C0111"));
    // On request "TaxMethod" stands between the project name and the record, and is 0.
    const QByteArray& asked1 = got[2].Text;
    EXPECT_LT(asked1.indexOf("\"ProjectName\""), asked1.indexOf("\"TaxMethod\":0"));
    EXPECT_LT(asked1.indexOf("\"TaxMethod\":0"), asked1.indexOf("\"Materials\""));
    EXPECT_EQ(got[4].Json["TaxMethod"].toInt(), 0);
    for (const auto& e : got)
        EXPECT_FALSE(e.Text.contains("TaxRatio"));
    // Id 1 is the second node, so only C0111 gets the price 77.
    EXPECT_DOUBLE_EQ(b->NewPrice, 77);
    EXPECT_NE(a->NewPrice, 77);
    EXPECT_EQ(calcs, 0);
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
}

TEST_F(KalvexTest, AnEmptySummaryCannotLoadPrices) {
    // Deleting index 0 moves the rest up, so the loop ends when the list is empty.
    while (list->GetItemCount() > 0)
        list->Delete(0);
    // An empty list does not stop the exchange: the request is still answered, with an empty
    // array, though it carries another project's name.
    scriptOnRegion({Msg("GetAllResource", {}, "ANOTHER"), Msg("UnlockProject", {}, "another")});
    runFull();
    const QJsonObject region = peer.MessagesOf("GetCurProjectRegion").front();
    EXPECT_FALSE(region["CanLoadPrice"].toBool());
    EXPECT_EQ(region["Reason"].toString(), QStringLiteral("当前工程没有工料机"));
    EXPECT_TRUE(peer.MessagesOf("GetAllResource").front()["Materials"].toArray().isEmpty());
    EXPECT_EQ(peer.Identifiers().last(), QStringLiteral("UnRegister"));
}

TEST_F(KalvexTest, AReadOnlyProjectOrAMissingClientEndsBeforeAnyMessage) {
    file.Version->StatusMod = documents::fstCheck;
    runFull();
    // A fatal check, because the next lines index into Boxes. The closer keeps its entries across
    // runs, so the second run is expected to bring the count to 2.
    ASSERT_EQ(closer.Boxes.size(), 1u);
    EXPECT_EQ(closer.Boxes[0].Caption, QStringLiteral("信息提示"));
    EXPECT_EQ(closer.Boxes[0].Text, QStringLiteral("工程当前处于不可编辑状态，不能进行此操作"));
    EXPECT_TRUE(peer.Received().empty());
    // No client and nothing installed: the install hint, no message.
    file.Version->StatusMod = documents::fstEdit;
    // The peer opened its endpoint in the earlier folder, so in this new one nobody answers.
    qputenv("QUANTIVA_MESSAGES_DIR", (dir.path() + "/nobody").toUtf8());
    runFull();
    ASSERT_EQ(closer.Boxes.size(), 2u);
    EXPECT_EQ(closer.Boxes[1].Caption, QStringLiteral("提示"));
    EXPECT_TRUE(closer.Boxes[1].Text.contains(QStringLiteral("系统未检测到\"Ostrel助手\"，请重新安装\"Ostrel助手\"")));
    EXPECT_TRUE(host.isEnabled());
}

TEST_F(KalvexTest, AModelErrorIsReportedAndTheExchangeGoesOnUntilUnlocked) {
    file.HasActionEvent = true;
    // The handler throws while a price is being applied. The exception must become an error box
    // inside the library and not reach the test through the call.
    file.OnBasicItemChanged = [](TBasicItem*, int) { throw model::TBudgetException("资源汇总出错"); };
    const int cement = indexOf("C0111");
    scriptOnRegion({Msg("InputResRate", {{"Materials", QJsonArray{Entry(cement, 99)}}}), Msg("Heartbeat"),
                    Msg("UnlockProject")});
    runFull();
    ASSERT_EQ(closer.Boxes.size(), 1u);
    EXPECT_EQ(closer.Boxes[0].Caption, QStringLiteral("错误提示"));
    EXPECT_EQ(closer.Boxes[0].Text, QStringLiteral("资源汇总出错"));
    // The box appears while the windows are still locked; they must be enabled again after the
    // run.
    EXPECT_FALSE(closer.hostEnabledDuringBox[0]);
    EXPECT_TRUE(host.isEnabled());
    EXPECT_TRUE(other.isEnabled());
    EXPECT_TRUE(peer.Identifiers().contains("Heartbeat"));
    EXPECT_EQ(peer.Identifiers().last(), QStringLiteral("UnRegister"));
}

TEST_F(KalvexTest, TheExchangeEndsWhenNoClientProcessRuns) {
    // The client answers but no program of that name runs: the probe ends the run.
    QElapsedTimer t;
    t.start();
    runFull();
    // The lower bound shows that the run waits for a probe before ending, and the upper one that
    // it does not go on without a client. With no script set, the peer sends no replies.
    EXPECT_GE(t.elapsed(), 4500);
    EXPECT_LT(t.elapsed(), 15000);
    EXPECT_EQ(peer.Identifiers(), (QStringList{"Register", "GetCurProjectRegion", "UnRegister"}));
}

TEST_F(KalvexTest, StartsTheInstalledClientAndRunsWhileItsProcessLives) {
    // Another socket folder: the installed client is the one that answers.
    qputenv("QUANTIVA_MESSAGES_DIR", (dir.path() + "/installed").toUtf8());
    const QString install = dir.path() + "/install";
    QDir().mkpath(install);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BINARY_DIR "/bin/zuvk/ZuvkClient.exe"), install + "/ZuvkClient.exe"));
    {
        // The block ends the registry object before the library looks up the path. The key is
        // written below the test's own registry folder, set in TFolders.
        registry::TRegistry reg(registry::TRootKey::HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Halbrook\\VKTR", true));
        ASSERT_TRUE(reg.WriteString("Path", QDir::toNativeSeparators(install)));
    }
    const QString log = dir.path() + "/client.log";
    // A started process inherits the environment, so this must be set before the run launches the
    // client.
    qputenv("QV_ZUVK_PEER_LOG", log.toUtf8());
    // After the first probe found it, the client is told to quit; the next probe ends the run.
    QTimer::singleShot(6000, [] { messages::SendZuvkEnvelope(1, R"({"Identifier":"Quit"})"); });
    QElapsedTimer t;
    t.start();
    runFull();
    // TearDown does not clear this variable, so it is removed here.
    qunsetenv("QV_ZUVK_PEER_LOG");
    // Twice the 4500 ms that the previous test requires for a single probe: the first probe must
    // find the client alive and a later one must find it gone.
    EXPECT_GE(t.elapsed(), 9000);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 1);
    // The client's first log line holds its arguments: a run of digits, then 1.
    EXPECT_TRUE(QRegularExpression("^ARGS \\d+ 1$").match(lines[0]).hasMatch()) << lines[0].toStdString();
}

}  // namespace
}  // namespace qv::kalvex::test
