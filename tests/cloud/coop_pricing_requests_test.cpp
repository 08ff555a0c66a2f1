#include "app/grid/tree_list_rows.h"
#include "cloud/coop_account.h"
#include "cloud/coop_pricing_requests.h"
#include "cloud/coop_protocol.h"
#include "cloud_fixture.h"
#include "documents/files/project_file.h"
#include "model/nodes/object_node.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QBuffer>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;

namespace {

class CoopPricingTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        system->FJointHost = server.host();
        system->FJointPort = server.port();
        user().JointLoginName = QStringLiteral("张三");
        test_support::RegisterClassesOnce();
        fixture = test_support::BuildSmallProject(project);
    }
    void setKind(int kind) {
        TCoopAccount a = ReadCoopAccount(user());
        a.JointUserId = QStringLiteral("ID");
        a.JointUserKind = kind;
        a.JointOrgId = QStringLiteral("单位A");
        a.JointWorkGroupId = QString(36, QLatin1Char('g'));
        a.JointTableIndex = 3;
        WriteCoopAccount(user(), a);
    }
    static QByteArray streamOf(model::TObjectNode* node) {
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        node->SaveToStream(&b, model::CurrentFileVersion);
        return bytes;
    }
    documents::TProjectFile project;
    test_support::TSmallProject fixture;
};

}  // namespace

TEST_F(CoopPricingTest, APricedBillReplacesTheNodeOnlyWhenWholeAndChecked) {
    model::TObjectNode* bill = fixture.FirstBill;
    const QByteArray before = streamOf(bill);
    // The server's bill: another bill of the project, so the loaded node differs.
    model::TObjectNode* page = bill->ParentNode();
    model::TObjectNode* other = nullptr;
    for (int i = 0; i < page->NodeCount() && !other; ++i)
        if (page->Nodes(i) != bill && page->Nodes(i)->NodeType == bill->NodeType) other = page->Nodes(i);
    ASSERT_NE(other, nullptr);
    const QByteArray priced = streamOf(other);
    ASSERT_NE(priced, before);

    struct Case { int kind; QStringList userLines; QString md5; bool ok; QString message; };
    const Case cases[] = {
        {1, {"单位A"}, CoopMD5(priced).toLower(), false, "文件MD5码不一致"},  // compared exactly
        {0, {}, CoopMD5(priced), true, ""},  // kind 0: no organisation or group line
        {2, {QString(36, QLatin1Char('g'))}, CoopMD5(priced), true, ""},
    };
    for (const Case& c : cases) {
        setKind(c.kind);
        messages.clear();
        QList<CoopStep> script{CoopStep::expect("[Batchbillgroupprice]"), CoopStep::expect("36"),
                               CoopStep::expect("张三")};
        for (const QString& l : c.userLines) script.append(CoopStep::expect(l));
        script += {CoopStep::expect("P-1"), CoopStep::expect("{}"), CoopStep::expect("1"), CoopStep::expect("0.5"),
                   CoopStep::send({"0", QString::number(priced.size()), c.md5}), CoopStep::sendRaw(priced)};
        server.addConnection(script);
        EXPECT_EQ(CoopBatchBillGroupPrice("P-1", "{}", *bill, 0.5, 1, QString(36, QLatin1Char('g'))), c.ok);
        EXPECT_EQ(streamOf(bill), c.ok ? priced : before);
        EXPECT_EQ(messageTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    // A block that is no node: the node stays as it was.
    const QByteArray before2 = streamOf(bill);
    const QByteArray junk("not a node at all");
    server.addConnection({CoopStep::expect("[getbillnodefromfile]"), CoopStep::expect("36"), CoopStep::expect("a"),
                          CoopStep::expect("b@*@d"), CoopStep::expect("c"),
                          CoopStep::send({"0", QString::number(junk.size()), CoopMD5(junk)}), CoopStep::sendRaw(junk)});
    EXPECT_FALSE(CoopGetBillNodeFromFile("a", "b", "c", "d", *bill));
    EXPECT_EQ(streamOf(bill), before2);
    expectServerDone();
}

TEST_F(CoopPricingTest, MaterialPricesComeLastFirstAndNumbered) {
    setKind(1);
    const QString reply = QStringLiteral(
        "{\"success\":1,\"data\":[{\"name\":\"水泥\",\"spec\":\"P.O42.5\",\"unit\":\"t\",\"price\":\"420\","
        "\"inquirydate\":\"2024-03-05 10:00:00\",\"projectname\":\"一号楼\",\"makein\":\"m\",\"place\":\"p\",\"supplier\":\"s\"},"
        "{\"name\":\"砂\",\"price\":88},{\"name\":\"石\",\"inquirydate\":\"\"}]}");
    server.addConnection({CoopStep::expect("[platsearchmateria]"), CoopStep::expect("36@*@水泥@*@材料@*@1@*@3"),
                          CoopStep::send({reply})});
    QList<QStringList> rows;
    ASSERT_TRUE(CoopSearchMaterials(rows, "水泥", "材料", 1));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[0][1], "石");
    EXPECT_EQ(rows[1][4], "88");
    EXPECT_EQ(rows[2], (QStringList{"3", "水泥", "P.O42.5", "t", "420", "2024-03-05", "一号楼", "m", "p", "s"}));
    EXPECT_EQ(rows[1][6], QString()) << "no projectname leaves column 6 empty";

    app::TTreeListRows list;
    FillTreeListRows(list, rows);
    EXPECT_EQ(list.RowCount(0), 3);
    EXPECT_EQ(list.Text(list.Row(0, 2), 1), "水泥");

    server.addConnection({CoopStep::expectAny(), CoopStep::expectAny(),
                          CoopStep::send({"{\"success\":0,\"msg\":\"没有权限\"}"})});
    EXPECT_FALSE(CoopSearchMaterials(rows, "x", "y", 0));
    EXPECT_EQ(messageTexts(), QStringList{"没有权限"});
    server.addConnection({CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::send({"<html>"})});
    EXPECT_FALSE(CoopSearchMaterials(rows, "x", "y", 0));
    EXPECT_EQ(messages.size(), 1u) << "a reply that is no JSON fails silently";
    expectServerDone();
}
