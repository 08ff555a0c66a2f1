// Review comments of a cloud project: the comment of a line found by its key, the note changed
// through the dialog "批注内容" against the collaboration double, the rows of a structure
// node, the kind codes of locating, and when the status tick may run.

#include "app/system/settings_xml.h"
#include "cloud/coop_protocol.h"
#include "cloud/extras/coop_submit_comment_dlg.h"
#include "cloud_fixture.h"
#include "platform/text/codepage.h"
#include "project_window/cloud/cloud_comments_presenter.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;
using namespace qv::project_window::cloud_panels;

namespace {

// N1 holds C1 directly and C2 inside a group under an upper-case ITEM tag, so a lookup has to
// descend and ignore the case of names. C3's key F1 is also the buf_guid of both comments below
// N1, so a search for F1 there must match neither another attribute nor another node's item.
const char* const kComments =
    "<comments>"
    "<structnode id=\"N1\">"
    "<Item buco_guid=\"C1\" buf_guid=\"F1\" bfn_nodeguid=\"N1\" buco_type=\"1\" buco_localkey=\"15\" "
    "buco_note=\"单价偏高\" buco_state=\"1\"/>"
    "<group><ITEM buco_guid=\"C2\" buf_guid=\"F1\" bfn_nodeguid=\"N1\" buco_type=\"2\" "
    "buco_localkey=\"R00001@*@综合工日@*@@*@工日@*@85.00\" buco_note=\"核对\" buco_state=\"0\"/></group>"
    "</structnode>"
    "<structnode id=\"N2\"><Item buco_guid=\"C3\" buco_type=\"3\" buco_localkey=\"F1\"/></structnode>"
    "</comments>";

class CloudCommentsTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        system->FJointHost = server.host();
        system->FJointPort = server.port();
        user().JointLoginName = QStringLiteral("zhang");
        user().FAccountId = QStringLiteral("A1");
        root = app::ParseXml(QString::fromUtf8(kComments));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use root
        // without checking it again.
        ASSERT_TRUE(root);
    }
    // Owns the tree; the element pointers the tests hold point into it, and a change made through
    // them shows up in later reads from root.
    std::unique_ptr<app::TXmlElement> root;
};

TEST_F(CloudCommentsTest, ItemsAreFoundByKeyBelowTheirStructureNode) {
    app::TXmlElement* n1 = FindCommentStructNode(root.get(), "N1");
    ASSERT_TRUE(n1);
    EXPECT_EQ(FindCommentStructNode(root.get(), "N9"), nullptr);
    ASSERT_TRUE(FindCommentItem(n1, "15"));
    EXPECT_EQ(FindCommentItem(n1, "15")->Attr("buco_note"), "单价偏高");
    // Depth first, names and keys without letter case.
    ASSERT_TRUE(FindCommentItem(n1, "r00001@*@综合工日@*@@*@工日@*@85.00"));
    EXPECT_EQ(FindCommentItem(n1, "r00001@*@综合工日@*@@*@工日@*@85.00")->Attr("buco_guid"), "C2");
    EXPECT_EQ(FindCommentItem(n1, "16"), nullptr);
    // The other node's comment is not below N1.
    EXPECT_EQ(FindCommentItem(n1, "F1"), nullptr);
}

TEST_F(CloudCommentsTest, AChangedNoteIsSentAndMarkedAnswered) {
    app::TXmlElement* n1 = FindCommentStructNode(root.get(), "N1");
    // Each line of the note goes out ended by CR LF, the last one too, although the dialog's text
    // has a bare line feed and no final break. In code page 936 this is 6 + 2 + 6 + 2 = 16 bytes,
    // the size announced in the request; the UTF-8 form would be 22.
    const QByteArray block = QByteArray("已调整") + "\r\n" + "见附件" + "\r\n";
    const QByteArray gbk = text::toCp936(QString::fromUtf8(block));
    struct Case { QString status; bool ok; };
    // The refusal has to come first: both rounds expect the dialog to open with the original note,
    // which the accepted round overwrites.
    for (const Case& c : {Case{"1", false}, Case{"0", true}}) {
        // One scripted connection per round: the command, a line with the user, the item's three
        // ids and the byte count, then the note itself, answered by the status.
        server.addConnection({CoopStep::expect("[submitchangecomment]"),
                              CoopStep::expect(QStringLiteral("36@*@zhang@*@F1@*@N1@*@C1@*@%1").arg(gbk.size())),
                              CoopStep::expectBytes(gbk.size()), CoopStep::send({c.status})});
        QString shown;
        app::SetDialogAnswerer([&](QDialog* d) {
            auto* dlg = qobject_cast<TCoopSubmitCommentDlg*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            shown = dlg->mmosubmitcomment->toPlainText();
            dlg->mmosubmitcomment->setPlainText(QStringLiteral("已调整\n见附件"));
            QTest::mouseClick(dlg->btnok, Qt::LeftButton);
            // A refusal leaves the dialog open: the user closes it.
            if (dlg->result() != QDialog::Accepted)
                QTest::mouseClick(dlg->btnCancel, Qt::LeftButton);
            return dlg->result();
        });
        EXPECT_EQ(ShowCoopSubmitComment(n1, 15), c.ok);
        expectServerDone();
        EXPECT_EQ(shown, "单价偏高");
        app::TXmlElement* item = FindCommentItem(n1, "15");
        // Only status 0 touches the local item; after a refusal both state and note stay as
        // loaded.
        EXPECT_EQ(item->Attr("buco_state"), c.ok ? "2" : "1");
        EXPECT_EQ(item->Attr("buco_note"), c.ok ? "已调整\n见附件" : "单价偏高");
        EXPECT_EQ(messageTexts(), c.ok ? QStringList() : QStringList{"修改批注失败"});
        // Otherwise the refusal's message would still be there when the accepted round expects
        // none.
        messages.clear();
    }
    // Its rows show the answered note.
    const QList<QStringList> rows = CommentRowsOf(root.get(), "N1");
    // The grouped C2 counts as a row of N1 as well.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(5), "已调整\n见附件");
    EXPECT_EQ(rows[0].value(8), "2");
    EXPECT_TRUE(CommentRowsOf(root.get(), "N9").isEmpty());
}

TEST(CloudCommentsRules, KindsTreeIdsAndTheStatusTick) {
    struct Kind { const char* text; int code; };
    for (const Kind& k : {Kind{"清单", 1}, Kind{"工料机", 2}, Kind{"费用表", 3}, Kind{"", 0}, Kind{"定额", 0}})
        EXPECT_EQ(CommentKindCode(QString::fromUtf8(k.text)), k.code) << k.text;
    EXPECT_EQ(CommentTreeId(" 42 "), 42);
    // The whole trimmed text must be a number; leading digits are not taken, so this gives 0 and
    // not 4.
    EXPECT_EQ(CommentTreeId("4x"), 0);

    struct Tick { bool modal, calculating; int requests; bool runs; };
    // Each of the three conditions is set alone once, which shows that any one of them is enough
    // to hold the tick back.
    for (const Tick& t : {Tick{false, false, 0, true}, Tick{true, false, 0, false}, Tick{false, true, 0, false},
                          Tick{false, false, 1, false}})
        EXPECT_EQ(StatusTickMayRun(t.modal, t.calculating, t.requests), t.runs);
    // A request in progress is one open connection.
    const int before = TCoopConnection::OpenCount();
    {
        // The object is counted from construction to destruction, without connecting to anything
        // here.
        TCoopConnection c;
        EXPECT_EQ(TCoopConnection::OpenCount(), before + 1);
    }
    EXPECT_EQ(TCoopConnection::OpenCount(), before);
}

}  // namespace
