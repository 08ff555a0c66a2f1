// "反馈建议": the input check, the feedback JSON in its key order, and the dialog posting to
// the web service double with its attachment in the object store double.
#include "cloud/coop_account.h"
#include "cloud/extras/add_feed_back_dlg.h"
#include "cloud/extras/feedback.h"
#include "platform/text/codepage.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/http_server/http_test_server.h"
#include "tests/support/object_store/object_test_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrlQuery>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;
using qv::testing::HttpReply;
using qv::testing::HttpRequest;
using qv::testing::HttpServer;
using qv::testing::ObjectTestStore;

namespace {

// Exercises the feedback feature at three levels: the input check alone, the JSON builder alone,
// and the whole dialog. The dialog tests share a fixture whose SetUp points the web and object
// store settings at the two doubles it owns. Its submit method plays the user: it installs an
// answerer that fills the fields and clicks the button, then opens the dialog. Results come back
// through the return value, the ids list, the recorded messages and what the doubles received.
TFeedbackInput valid() {
    TFeedbackInput in;
    in.Remark = QStringLiteral("希望增加功能");
    in.Name = QStringLiteral("张三");
    in.Phone = QStringLiteral("0571-88886666");
    in.EMail = QStringLiteral("zhang@example.com");
    return in;
}

}  // namespace

TEST(FeedbackRules, CheckInputStopsAtTheFirstFailure) {
    struct Case {
        QString remark, name, phone, mail;
        TFeedbackCheck::TField field;
        QString message;
    } cases[] = {
        {"  ", "张三", "13912345678", "a@b.cn", TFeedbackCheck::Remark, "提议描述不能为空"},
        {"x", " ", "13912345678", "a@b.cn", TFeedbackCheck::Name, "姓名不能为空"},
        {"x", "张三", " ", "a@b.cn", TFeedbackCheck::Phone, ""},
        {"x", "张三", "12345", "a@b.cn", TFeedbackCheck::Phone, "联系电话格式不正确"},
        {"x", "张三", "0571-88886666", "", TFeedbackCheck::EMail, "电子邮箱不能为空"},
        {"x", "张三", "13912345678", "a@bcn", TFeedbackCheck::EMail, "电子邮箱格式不正确"},
        {"x", "张三", "13912345678", "li.si@mail.example.com", TFeedbackCheck::None, ""},
        {"x", "张三", "87654321", "a@b.cn", TFeedbackCheck::None, ""},
    };
    for (const Case& c : cases) {
        TFeedbackInput in;
        in.Remark = c.remark;
        in.Name = c.name;
        in.Phone = c.phone;
        in.EMail = c.mail;
        const TFeedbackCheck r = CheckInput(in);
        EXPECT_EQ(r.Field, c.field) << c.phone.toStdString() << " " << c.mail.toStdString();
        EXPECT_EQ(r.Message, c.message);
    }
}

TEST(FeedbackRules, JsonKeepsTheKeyOrderAndEscapes) {
    TFeedbackInput in = valid();
    // Both indexes count from 0 but go out counted from 1: 2 becomes fb_type 3 and 1 becomes
    // fb_cptype 2.
    in.TypeIndex = 2;
    in.ProductIndex = 1;
    in.Remark = QStringLiteral("第一行\n\"引号\"");
    in.Company = QStringLiteral("某单位");
    // Only the part after the last slash may reach fb_name, so the local folder is not sent.
    in.AttachFile = QStringLiteral("/tmp/附件/说明.rar");
    const QString json = BuildFeedbackJson(in, QStringLiteral("G-1"), QStringLiteral("zhang"), QStringLiteral("2026-12-18"));
    // The text is compared whole because QJsonObject sorts its keys, so a parsed copy could not
    // show their order.
    EXPECT_EQ(json, QStringLiteral("{\"userid\":\"zhang\",\"data\":[{\"fb_guid\":\"G-1\",\"fb_type\":3,\"fb_cptype\":2,"
                                   "\"fb_content\":\"第一行\\n\\\"引号\\\"\",\"fb_name\":\"说明.rar\",\"fb_username\":\"张三\","
                                   "\"fb_phone\":\"0571-88886666\",\"fb_unitname\":\"某单位\",\"fb_address\":\"\","
                                   "\"buu_loginname\":\"zhang\",\"fb_startdate\":\"2026-12-18\","
                                   "\"fb_email\":\"zhang@example.com\"}]}"));
}

class FeedbackDialogTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        system->FCloudWebHost = web.address();
        system->FOssEndpoint = store.endpoint();
        system->FOssAccessKeyId = QStringLiteral("K");
        system->FOssAccessKeySecret = QStringLiteral("S");
        user().JointLoginName = QStringLiteral("13912345678");
        // The account is read, changed in three fields and written back, so its other fields keep
        // the values they were read with.
        TCoopAccount a = ReadCoopAccount(user());
        a.JointUserId = QStringLiteral("ID-1");
        a.JointDisplayName = QStringLiteral("张工");
        a.JointStoreKind = 2;
        WriteCoopAccount(user(), a);
        // The handler reads status when a request arrives, not when the route is added, so a test
        // can still change it after SetUp.
        web.addRoute("POST", "/api.do", [this](const HttpRequest&) { return HttpReply{status, "{}", {}}; });
    }
    QString attachment(qint64 size) {
        // The size is part of the name, so two sizes give two files. The data is flushed when f
        // closes at the end of the function, before the dialog reads the file.
        const QString path = tmp.filePath(QStringLiteral("a%1.rar").arg(size));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(size, 'r'));
        return path;
    }
    // Fills the dialog, submits it and returns its result.
    int submit(const QString& attach) {
        int result = -1;
        app::SetDialogAnswerer([&](QDialog* d) {
            auto* dlg = qobject_cast<TAddFeedBackDlg*>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(QDialog::Rejected);
            EXPECT_EQ(dlg->edtName->text(), QStringLiteral("张工"));
            EXPECT_EQ(dlg->edtTel->text(), QStringLiteral("13912345678"));
            dlg->mmoRemark->setPlainText(QStringLiteral("建议"));
            dlg->edtEMail->setText(QStringLiteral("zhang@example.com"));
            dlg->edtCompany->setText(QStringLiteral("某单位"));
            dlg->edtAttachfile->setText(attach);
            dlg->btnSubmit->click();
            // The id is kept whether or not the post succeeded, so ids has one entry for each
            // submit that reached the dialog, in call order.
            ids << dlg->FeedbackId;
            return dlg->result();
        });
        result = ShowAddFeedBackDlg() ? 1 : 0;
        return result;
    }
    QJsonObject lastPosted() {
        const QByteArray body = web.requests().last().body;
        // The body is a form, split at & before decoding so that an encoded & inside a value does
        // not cut it. The 13 bytes skipped are the length of feedbackinfo=. The value is
        // percent-decoded, then turned from code page 936 into UTF-8, the encoding fromJson
        // requires.
        for (const QByteArray& part : body.split('&'))
            if (part.startsWith("feedbackinfo="))
                return QJsonDocument::fromJson(text::fromCp936(QByteArray::fromPercentEncoding(part.mid(13))).toUtf8())
                    .object();
        return {};
    }

    HttpServer web;
    ObjectTestStore store{QStringLiteral("K"), QStringLiteral("S")};
    int status = 200;
    QStringList ids;
};

TEST_F(FeedbackDialogTest, AttachmentAtTheLimitIsStoredAndOneByteMoreIsNot) {
    EXPECT_EQ(submit(attachment(FeedbackAttachLimit)), 1);
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(ids[0].size(), 36);
    EXPECT_EQ(store.object(QStringLiteral("yolv-web"), ids[0] + QStringLiteral(".rar")).size(), FeedbackAttachLimit);
    EXPECT_TRUE(messages.empty());
    const QJsonObject posted = lastPosted();
    const QJsonObject data = posted.value("data").toArray().at(0).toObject();
    EXPECT_EQ(data.value("fb_guid").toString(), ids[0]);
    EXPECT_EQ(data.value("fb_unitname").toString(), QStringLiteral("某单位"));

    EXPECT_EQ(submit(attachment(FeedbackAttachLimit + 1)), 1) << "the text goes on without the file";
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("文件大小超过上传上限值 2M")});
    EXPECT_TRUE(store.object(QStringLiteral("yolv-web"), ids[1] + QStringLiteral(".rar")).isEmpty());
}

TEST_F(FeedbackDialogTest, ARefusedPostKeepsTheDialogOpen) {
    status = 500;
    EXPECT_EQ(submit(QString()), 0);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("信息提交失败，请重新提交")});
    // A single request means that the refusal is not followed by an automatic retry.
    EXPECT_EQ(web.requests().size(), 1);
}
