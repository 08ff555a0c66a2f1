// The material price upload: the JSON of the checked rows (encoded names and specs, the chosen
// price, escapes for what the ANSI code page lacks) and the platform's answers.

#include "cloud/coop_protocol.h"
#include "cloud/extras/material_upload.h"
#include "cloud_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;

namespace {

// Tests the two halves of the upload apart. BuildMaterialUploadJson gets rows made by this helper
// and a fixed time, and its text is checked both raw and parsed. CoopAddMaterials then sends a
// short JSON through the fixture's scripted server, and its return value and message are compared
// for each reply. The halves meet at the empty string: the builder returns it when no row is
// checked, and the sender refuses it.
TMaterialRow row(const char* AName, const char* ASpec, const char* AReal, const char* AMarket, bool AChecked = true) {
    TMaterialRow r;
    r.Checked = AChecked;
    r.Name = QString::fromUtf8(AName);
    r.Spec = QString::fromUtf8(ASpec);
    r.Unit = QStringLiteral("t");
    r.RealPrice = QString::fromLatin1(AReal);
    r.MarketPrice = QString::fromLatin1(AMarket);
    r.Brand = QStringLiteral("牌A");
    r.Makein = QStringLiteral("本地");
    r.Supplier = QStringLiteral("供B");
    return r;
}

TEST(MaterialUploadJson, CheckedRowsInOrderWithEncodedTextsAndTheChosenPrice) {
    const QDateTime now(QDate(2026, 12, 18), QTime(9, 5, 7));
    const QList<TMaterialRow> rows = {row("A(1)", "10/20", "5", "6"), row("钢筋", "%2F", "12.5", "13"),
                                      row("未选", "", "1", "1", false), row("空价", "", "", "")};
    const QString json = BuildMaterialUploadJson(rows, "zhang", "", 3, 0, "P-1", now);
    EXPECT_TRUE(json.startsWith(QStringLiteral("{\"userid\":\"zhang\",\"groupid\":\"zhang\",\"tableindex\":3,\"data\":[")));
    // Brand goes out as makein, and Makein as place. Name and spec are percent-encoded, with ( as
    // %28 and / as %2F, while brand, place and supplier stay plain.
    EXPECT_TRUE(json.contains(QStringLiteral("{\"name\":\"A%281%29\",\"spec\":\"10%2F20\",\"unit\":\"t\",\"price\":5,"
                                             "\"makein\":\"牌A\",\"place\":\"本地\",\"linkguid\":\"P-1\","
                                             "\"supplier\":\"供B\",\"inquirydate\":\"2026-12-18 09:05:07\"}")))
        << json.toStdString();
    const QJsonArray data = QJsonDocument::fromJson(json.toUtf8()).object().value("data").toArray();
    // Four rows go in and three come out, because the unchecked one is dropped.
    ASSERT_EQ(data.size(), 3);
    // The percent sign is encoded too, so %2F becomes %252F and decoding once gives the typed text
    // back.
    EXPECT_EQ(data[1].toObject().value("spec").toString(), "%252F");
    EXPECT_EQ(data[1].toObject().value("price").toDouble(), 12.5);
    EXPECT_EQ(data[2].toObject().value("price").toDouble(), 0);

    // The market price, a group's id, a character outside the code page as an escape.
    const QString market = BuildMaterialUploadJson({row("砖\U0001F600", "", "5", "6.456")}, "zhang", "G-1", 3, 1, "", now);
    const QJsonObject o = QJsonDocument::fromJson(market.toUtf8()).object();
    EXPECT_EQ(o.value("groupid").toString(), "G-1");
    // The argument 1 picks the market price, where 0 picked the real one above; 6.456 is rounded
    // to two decimals.
    EXPECT_EQ(o.value("data").toArray()[0].toObject().value("price").toDouble(), 6.46);
    // The raw text is searched because parsing would turn the surrogate pair back into the single
    // character U+1F600.
    EXPECT_TRUE(market.contains(QStringLiteral("砖\\ud83d\\ude00"))) << market.toStdString();

    EXPECT_TRUE(BuildMaterialUploadJson({row("a", "", "1", "1", false)}, "zhang", "", 3, 0, "", now).isEmpty());
}

class MaterialUploadTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        system->FJointHost = server.host();
        system->FJointPort = server.port();
        user().JointLoginName = QStringLiteral("zhang");
        user().FAccountId = QStringLiteral("A1");
    }
};

TEST_F(MaterialUploadTest, ThePlatformsAnswersAreTold) {
    // A reply starting with 0 means the right to upload is missing. After a 1 the second entry is
    // parsed, and text that is not JSON or lacks success counts as no answer.
    struct Case { QStringList reply; bool ok; QString message; };
    const Case cases[] = {
        {{"1", "{\"success\":1,\"msg\":\"\"}"}, true, "上传成功！"},
        {{"1", "{\"success\":1,\"msg\":\"已收到3条\"}"}, true, "已收到3条"},
        {{"1", "{\"success\":0,\"msg\":\"价格不完整\"}"}, false, "价格不完整"},
        {{"1", "<html>"}, false, "Tesmor云平台没有返回值"},
        {{"1", "{\"msg\":\"x\"}"}, false, "Tesmor云平台没有返回值"},
        {{"0"}, false, "Tesmor云平台工作群没有设置您可以上传工料机权限"},
    };
    for (const Case& c : cases) {
        // Without this, messageTexts would still hold the messages of earlier cases.
        messages.clear();
        // The connection must be scripted before the call: three values are read from the client,
        // then the reply goes out.
        server.addConnection({CoopStep::expect("[plataddmateria]"), CoopStep::expect("36"), CoopStep::expectAny(),
                              CoopStep::send(c.reply)});
        EXPECT_EQ(CoopAddMaterials("{\"userid\":\"zhang\"}"), c.ok) << c.message.toStdString();
        EXPECT_EQ(messageTexts(), QStringList{c.message});
    }
    expectServerDone();
    // Nothing checked: told, nothing sent.
    messages.clear();
    EXPECT_FALSE(CoopAddMaterials(QString()));
    EXPECT_EQ(messageTexts(), QStringList{"请选择材料，再上传"});
}

}  // namespace
