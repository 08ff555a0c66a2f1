/*
 * Drives the cloud sign-in dialog against scripted server connections and checks the messages
 * shown, the signed-in user and the files written. A test that signs in scripts the connection
 * first, then types or clicks, then waits for the server before it looks at the result. The dialog
 * fills its fields from the user and system settings in FormShow, so tests that change those
 * settings under an open dialog call it again. A failed attempt must leave user, settings and
 * files as they were, while a successful one stores the password only in sealed form and only if
 * it is to be remembered.
 */
#include "cloud/coop_account.h"
#include "cloud/coop_login.h"
#include "cloud/coop_user_login_dlg.h"
#include "platform/secret/secret.h"
#include "platform/text/codepage.h"
#include "tests/cloud/cloud_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QCryptographicHash>
#include <QFile>
#include <QTest>

using namespace qv::cloud;
using namespace qv::cloud::test;

namespace {

// Each test starts with the dialog already visible, a remembered login name and no password.
class CoopUserLoginDlgTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        // Comes before the dialog is built and shown, because the name has to be there when the
        // fields are filled.
        remember("张三", "", false);
        dlg = std::make_unique<TCoopUserLoginDlg>();
        dlg->show();
    }
    void TearDown() override {
        // The dialog is destroyed before the base class takes down the surroundings it was built
        // in.
        dlg.reset();
        CloudTest::TearDown();
    }
    // Return in the password field starts the sign-in, as a click on the login picture does.
    void typePassword(const QString& password) {
        dlg->edt_psw->setText(password);
        QTest::keyClick(dlg->edt_psw, Qt::Key_Return);
    }
    // The settings file is stored in code page 936, so its bytes must be converted before Chinese
    // text can be compared.
    QString userConfig() { return qv::text::fromCp936(readFile(userDir() + "/userconfig.xml")); }
    // True as soon as one of the three files exists; a failed sign-in must leave it false.
    bool filesWritten() {
        return QFile::exists(userDir() + "/userconfig.xml") || QFile::exists(system->SystemFileName()) ||
               QFile::exists(system->SettingFileName());
    }

    std::unique_ptr<TCoopUserLoginDlg> dlg;
};

}  // namespace

TEST_F(CoopUserLoginDlgTest, ShowsThePublicCloudAndTheRememberedLogin) {
    EXPECT_EQ(dlg->windowTitle(), "Tesmor云-用户登录");
    EXPECT_EQ(dlg->size(), QSize(545, 322));
    EXPECT_TRUE(dlg->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(dlg->edt_SererIP->isVisible());  // covered by the login panel
    EXPECT_EQ(dlg->edt_SererIP->text(), server.host());
    EXPECT_EQ(dlg->edt_Port->text(), QString::number(server.port()));
    EXPECT_EQ(dlg->edt_User->text(), "张三");
    EXPECT_EQ(dlg->edt_psw->echoMode(), QLineEdit::Password);

    // A password kept without the remember flag is not offered.
    user().JointLoginPsd = "secret";
    // Fills the fields again from the changed user without closing the dialog.
    dlg->FormShow();
    EXPECT_EQ(dlg->edt_psw->text(), "");
    EXPECT_FALSE(dlg->chkPassword->isChecked());
    user().IsJointLoginPsd = true;
    user().IsJointAutoLogin = true;
    dlg->FormShow();
    EXPECT_EQ(dlg->edt_psw->text(), "secret");
    EXPECT_TRUE(dlg->chkAutoLogin->isChecked());
}

TEST_F(CoopUserLoginDlgTest, RememberAndAutomaticSignInGoTogether) {
    // The clicks below toggle, so the expected states hold only from this start.
    ASSERT_FALSE(dlg->chkPassword->isChecked());
    // Signing in automatically needs a kept password, so switching it on switches remembering on,
    // and switching remembering off takes it away again.
    dlg->chkAutoLogin->click();
    EXPECT_TRUE(dlg->chkAutoLogin->isChecked());
    EXPECT_TRUE(dlg->chkPassword->isChecked());
    dlg->chkPassword->click();
    EXPECT_FALSE(dlg->chkPassword->isChecked());
    EXPECT_FALSE(dlg->chkAutoLogin->isChecked());
    dlg->chkPassword->click();
    EXPECT_FALSE(dlg->chkAutoLogin->isChecked());  // remembering alone does not sign in at start
}

TEST_F(CoopUserLoginDlgTest, EmptyFieldsAreNamedInOrder) {
    const struct {
        QLineEdit* edit;
        const char* text;
    } cases[] = {
        {dlg->edt_SererIP, "请输入:\"服务器IP地址：\""},
        {dlg->edt_Port, "请输入:\"端        口：\""},
        {dlg->edt_User, "请输入:\"登   录   名：\""},
        {dlg->edt_psw, "请输入:\"密        码：\""},
    };
    for (const auto& c : cases) {
        // Restores the fields the previous case blanked. The password stays empty after this, so
        // it is filled by hand, and only then is the field under test blanked; the check thus
        // meets a single bad field. Text made of blanks counts as empty.
        dlg->FormShow();
        dlg->edt_psw->setText("pw");
        c.edit->setText("   ");
        messages.clear();
        dlg->imgLoginClick();
        EXPECT_EQ(messageTexts(), QStringList{c.text});
        EXPECT_EQ(messages.at(0).caption, "错误提示");
    }
    dlg->FormShow();
    // The name and password travel in one line joined by "@*@". A name "a@*@b" with the password
    // "pw" would be read as the name "a" followed by "b", so it is refused.
    dlg->edt_User->setText("a@*@b");
    messages.clear();
    typePassword("pw");
    EXPECT_EQ(messageTexts(), QStringList{"登录名中不能含有“@*@”或换行！"});
    // None of these refusals opened a connection.
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_FALSE(user().IsJointLoggedIn());
}

TEST_F(CoopUserLoginDlgTest, EnterSignsInAndWritesTheSettings) {
    // This one click also sets the remember flag, which is why the password is expected to be kept
    // further down.
    dlg->chkAutoLogin->click();
    // The reply "ID-9@*@2@*@单位B" is split into account id, level and organisation. The "1" after
    // it is the user kind, and the "0" means the server does not ask for the core file.
    server.addConnection(loginScript("张三@*@p4ss", "ID-9@*@2@*@单位B", "1", "0", kAccountLines));
    typePassword("p4ss");
    expectServerDone();
    EXPECT_TRUE(messages.empty()) << messageTexts().join('\n').toStdString();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(dlg->isVisible());

    const TCoopAccount a = ReadCoopAccount(user());
    EXPECT_EQ(a.JointUserId, "ID-9");
    EXPECT_EQ(a.JointLevel, 2);
    EXPECT_EQ(a.JointOrgId, "单位B");
    EXPECT_EQ(a.JointUserKind, 1);
    EXPECT_EQ(a.JointWorkGroupName, "ID-9");
    EXPECT_EQ(a.JointTableIndex, 3);
    EXPECT_EQ(a.JointStoreKind, 1);  // the dialog reads the account lines for every kind
    EXPECT_EQ(a.JointStorePort, 27018);
    EXPECT_EQ(user().JointLoginPsd, "p4ss");
    EXPECT_TRUE(user().IsJointLoginPsd);
    EXPECT_TRUE(user().IsJointAutoLogin);
    EXPECT_EQ(system->FJointHost, server.host());
    EXPECT_EQ(system->FJointPort, server.port());

    EXPECT_TRUE(QFile::exists(system->SystemFileName()));
    EXPECT_TRUE(qv::text::fromCp936(readFile(system->SettingFileName())).contains(server.host()));
    const QString config = userConfig();
    EXPECT_TRUE(config.contains("<JointLoginName>张三</JointLoginName>"));
    EXPECT_FALSE(config.contains("p4ss"));  // stored sealed
    // The opening tag "<JointLoginPsd>" is 15 characters long, so from is the first character of
    // the value and the next line cuts up to the closing tag.
    const qsizetype from = config.indexOf("<JointLoginPsd>") + 15;
    const QString stored = config.mid(from, config.indexOf("</JointLoginPsd>") - from);
    EXPECT_TRUE(qv::secret::isSealed(stored));
    // Being sealed is not enough: the stored text must also open to the password that was typed.
    EXPECT_EQ(qv::secret::unseal(stored), "p4ss");
    // The password must not reach the log either.
    EXPECT_FALSE(qv::text::fromCp936(readFile(log->LogFileName())).contains("p4ss"));
}

TEST_F(CoopUserLoginDlgTest, PasswordNotRememberedStaysOutOfTheFile) {
    server.addConnection(loginScript("张三@*@p4ss", "ID-9@*@1", "2", "0", kAccountLines));
    // The empty password is refused before a connection is made, so the script above is still
    // unused when the second click needs it.
    QTest::mouseClick(dlg->imgLogin, Qt::LeftButton);  // nothing to click: the field is empty
    EXPECT_EQ(messageTexts(), QStringList{"请输入:\"密        码：\""});
    messages.clear();
    dlg->edt_psw->setText("p4ss");
    QTest::mouseClick(dlg->imgLogin, Qt::LeftButton);
    expectServerDone();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(user().JointLoginPsd, "p4ss");  // kept for the requests of the session
    EXPECT_FALSE(user().IsJointLoginPsd);
    // Both spellings are the same empty element in XML.
    EXPECT_TRUE(userConfig().contains("<JointLoginPsd></JointLoginPsd>") ||
                userConfig().contains("<JointLoginPsd/>"));
}

// Starts from a settings file with the password in clear text and follows it through one sign-in:
// offered in the field, sent, written back sealed, then read again.
TEST_F(CoopUserLoginDlgTest, OldClearPasswordIsOfferedOnceAndStoredSealed) {
    QFile f(userDir() + "/userconfig.xml");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" encoding=\"GB2312\"?><userconfig><option>"
            "<JointLoginName>u</JointLoginName><IsJointLoginPsd>True</IsJointLoginPsd>"
            "<JointLoginPsd>oldpw</JointLoginPsd><IsJointAutoLogin>False</IsJointAutoLogin>"
            "</option></userconfig>");
    // Closing flushes the text to disk before the user object is created from it.
    f.close();
    qv::app::CreateUserClass(QString(), userDir());
    dlg->FormShow();
    EXPECT_EQ(dlg->edt_psw->text(), "oldpw");
    server.addConnection(loginScript("u@*@oldpw", "ID@*@1", "1", "0", kAccountLines));
    dlg->imgLoginClick();
    expectServerDone();
    EXPECT_FALSE(userConfig().contains("oldpw"));
    // A fresh user object reads the file just written, so the sealed password must come back as
    // the original text.
    qv::app::CreateUserClass(QString(), userDir());
    EXPECT_EQ(user().JointLoginPsd, "oldpw");
}

// Every failed attempt warns, keeps the dialog open and changes nothing.
TEST_F(CoopUserLoginDlgTest, FailedAttemptsChangeNothing) {
    // The client sends three lines before the server answers; the first two rows differ only in
    // what follows them.
    const QList<CoopStep> head = {CoopStep::expectAny(), CoopStep::expectAny(), CoopStep::expectAny()};
    const struct {
        const char* what;
        QList<CoopStep> script;
        QString warning;
        bool connects;
    } cases[] = {
        {"refusal", head + QList<CoopStep>{CoopStep::send({"-3"})}, "登录失败(登录名或密码不正确)！", true},
        {"no reply", head + QList<CoopStep>{CoopStep::close()}, "连接超时张三", true},
        {"cut reply", loginScript("张三@*@pw", "ID@*@1", "1", "0", {"1", "t"}), "服务器的回复不完整，登录未完成！", true},
        {"core file unreadable", loginScript("张三@*@pw", "ID@*@1", "1", "1"), CoopCoreLibraryMessage(), true},
        {"refused connection", {}, "无法连接服务器！请确认服务已经启动！", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A server of its own for each row keeps an exchange that broke off from disturbing the
        // next one.
        CoopTestServer local;
        // The port must be set before FormShow, which carries it into the dialog. In the last row
        // it is one nobody listens on.
        system->FPubCloudPort = QString::number(c.connects ? local.port() : CoopTestServer::unusedPort());
        dlg->FormShow();
        if (c.connects)
            local.addConnection(c.script);
        messages.clear();
        // The missing file matters only in the row where the server asks for it with "1"; the
        // other rows end without needing it. The path is reset right after the attempt.
        SetCoopCoreFilePath(programDir() + "/quantivacore.dll");  // not there
        typePassword("pw");
        SetCoopCoreFilePath({});
        EXPECT_TRUE(local.waitFinished());
        EXPECT_EQ(messageTexts(), QStringList{c.warning});
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_FALSE(user().IsJointLoggedIn());
        EXPECT_EQ(user().JointLoginPsd, "");
        // The host from before the attempt; only a successful sign-in replaces it.
        EXPECT_EQ(system->FJointHost, "old.example.com");
        EXPECT_FALSE(filesWritten());
    }
}

// For a user of kind 2 the answer "-1" leads to a notice and not to an upload, and the sign-in
// still succeeds.
TEST_F(CoopUserLoginDlgTest, PersonalUserHearsOfTheCoreLibraryAndSignsIn) {
    server.addConnection(loginScript("张三@*@pw", "ID@*@5", "2", "-1", kAccountLines));
    typePassword("pw");
    expectServerDone();
    EXPECT_EQ(messageTexts(), QStringList{"发现服务上的quantivacore.dll需要更新"});
    EXPECT_EQ(messages.at(0).caption, "信息提示");
    // Five lines and no more: no digest, size or file content was sent.
    EXPECT_EQ(server.receivedLines(0).size(), 5);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // The level 5 in the reply does not show up in this field.
    EXPECT_EQ(user().FLevel, 0);
}

TEST_F(CoopUserLoginDlgTest, LinksOpenThePublicCloudPages) {
    QStringList opened;
    // Replaces the call that would open a browser. It writes to a local list, so it is exchanged
    // for an empty function before the test ends.
    TCoopUserLoginDlg::OpenUrl = [&](const QString& url) { opened << url; };
    system->FRegisterUrl = "http://cloud.example.com/register";
    system->FForgetUrl = "http://cloud.example.com/forget";
    QTest::mouseClick(dlg->lblRegister, Qt::LeftButton);
    QTest::mouseClick(dlg->lblForgetPwd, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList({system->FRegisterUrl, system->FForgetUrl}));
    EXPECT_EQ(dlg->lblRegister->cursor().shape(), Qt::PointingHandCursor);

    // The addresses come from the server: anything but a web page is never opened.
    opened.clear();
    // Five addresses with two clicks each give ten chances to open something. The empty one stands
    // for an address that was not supplied.
    for (const char* refused : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)",
                                "ftp://cloud.example.com/x", ""}) {
        system->FRegisterUrl = system->FForgetUrl = QString::fromLatin1(refused);
        QTest::mouseClick(dlg->lblRegister, Qt::LeftButton);
        QTest::mouseClick(dlg->lblForgetPwd, Qt::LeftButton);
    }
    TCoopUserLoginDlg::OpenUrl = [](const QString&) {};
    EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(' ')).toStdString();
}

TEST_F(CoopUserLoginDlgTest, PicturesFollowTheMouse) {
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QCoreApplication::sendEvent(dlg->img3, &enter);
    // Equal cache keys mean the label shows that very picture, without comparing pixels.
    EXPECT_EQ(dlg->img3->pixmap().cacheKey(), dlg->imgEnter.cacheKey());
    QCoreApplication::sendEvent(dlg->img3, &leave);
    EXPECT_EQ(dlg->img3->pixmap().cacheKey(), dlg->imgLeave.cacheKey());
    QCoreApplication::sendEvent(dlg->imgLogin, &enter);
    EXPECT_EQ(dlg->imgLogin->pixmap().cacheKey(), dlg->imgActive.cacheKey());
    // Pressed but not released: the pressed picture appears, and leaving must bring back the
    // resting one all the same.
    QTest::mousePress(dlg->imgLogin, Qt::LeftButton);
    EXPECT_EQ(dlg->imgLogin->pixmap().cacheKey(), dlg->imgLoginEnter.cacheKey());
    QCoreApplication::sendEvent(dlg->imgLogin, &leave);
    EXPECT_EQ(dlg->imgLogin->pixmap().cacheKey(), dlg->imgInActive.cacheKey());
}

// ShowCoopUserLoginDlg: OK alone is not enough, a user must be signed in afterwards.
TEST_F(CoopUserLoginDlgTest, ShowReportsWhetherAUserIsSignedIn) {
    // ShowCoopUserLoginDlg makes its own dialog, so the fixture's is not needed.
    dlg.reset();
    // The connections are used in the order they are added: the first reply has an empty account
    // id, the second a real one.
    server.addConnection(loginScript("张三@*@pw", "@*@1", "1", "0", kAccountLines));
    server.addConnection(loginScript("张三@*@pw", "ID@*@1", "1", "0", kAccountLines));
    auto signIn = [](QDialog* d) {
        auto* login = static_cast<TCoopUserLoginDlg*>(d);
        login->edt_psw->setText("pw");
        login->imgLoginClick();
        return login->result();
    };
    qv::app::SetDialogAnswerer(signIn);
    EXPECT_FALSE(ShowCoopUserLoginDlg());  // an empty account id: closed with OK, nobody signed in
    EXPECT_TRUE(ShowCoopUserLoginDlg());
    expectServerDone();
    // Without this the user of the successful sign-in would still be there, and the cancelled
    // dialog would report true.
    user().FAccountId.clear();
    qv::app::SetDialogAnswerer([](QDialog* d) {
        QTest::keyClick(d, Qt::Key_Escape);
        return d->result();
    });
    EXPECT_FALSE(ShowCoopUserLoginDlg());
    // Escape closed the dialog without a third connection.
    EXPECT_EQ(server.connectionCount(), 2);
}// A user of kind 1 whose server asks for the core library sends the program's own file: its
// digest, its size and its bytes, and then signs in.
TEST_F(CoopUserLoginDlgTest, OrganisationUserUploadsTheCoreFileAndSignsIn) {
    // The test reads the same file the dialog will send, so digest, size and content can be
    // compared exactly.
    QFile core(CoopCoreFilePath());
    ASSERT_TRUE(core.open(QIODevice::ReadOnly));
    const QByteArray bytes = core.readAll();
    ASSERT_FALSE(bytes.isEmpty());
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
    QList<CoopStep> script = loginScript("张三@*@pw", "ID@*@1", "1", "1", kAccountLines);
    // After the normal sign-in the server reads the digest and the size as lines, then exactly
    // that many raw bytes. The size has to come first, because the content is not a line and its
    // end cannot be found by a line break.
    script << CoopStep::expect(md5) << CoopStep::expect(QString::number(bytes.size()))
           << CoopStep::expectBytes(bytes.size());
    server.addConnection(script);
    typePassword("pw");
    expectServerDone();
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(u'|').toStdString();
    // The file content is the last thing sent, complete and with nothing after it.
    EXPECT_TRUE(server.received(0).endsWith(bytes));
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(user().IsJointLoggedIn());
    EXPECT_EQ(user().FFileStoreHost, "store.example.com");
}


