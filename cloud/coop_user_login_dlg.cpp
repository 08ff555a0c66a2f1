#include "cloud/coop_user_login_dlg.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/system/settings_xml.h"
#include "app/system/user_class.h"
#include "app/system/web_address.h"
#include "app/system/budget_error.h"
#include "cloud/budget_tcp_client.h"
#include "cloud/coop_account.h"
#include "cloud/coop_login.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace qv::cloud {

std::function<void(const QString&)> TCoopUserLoginDlg::OpenUrl = [](const QString& url) {
    app::OpenWebAddress(url);
};

namespace {

QPixmap buttonPicture(QSize size, const QColor& back, const QColor& fore, const QString& text) {
    QPixmap p(size);
    p.fill(back);
    QPainter painter(&p);
    painter.setPen(fore);
    painter.drawText(p.rect(), Qt::AlignCenter, text);
    return p;
}

QLabel* linkLabel(const QString& caption, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setStyleSheet(QStringLiteral("color: blue;"));
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

}  // namespace

TCoopUserLoginDlg::TCoopUserLoginDlg(QWidget* parent) : app::TBaseDlg(parent) {
    setObjectName(QStringLiteral("CoopUserLoginDlg"));
    setWindowTitle(QStringLiteral("Tesmor云-用户登录"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(545, 322);
    buildPictures();

    pnlServer = new QWidget(this);
    pnlServer->setObjectName(QStringLiteral("pnlServer"));
    lbl3 = new QLabel(QStringLiteral("服务器IP地址："), pnlServer);
    edt_SererIP = new QLineEdit(pnlServer);
    lbl4 = new QLabel(QStringLiteral("端        口："), pnlServer);
    edt_Port = new QLineEdit(pnlServer);
    lbl1 = new QLabel(QStringLiteral("登   录   名："), pnlServer);
    lbl2 = new QLabel(QStringLiteral("密        码："), pnlServer);
    auto* serverGrid = new QGridLayout(pnlServer);
    serverGrid->addWidget(lbl3, 0, 0);
    serverGrid->addWidget(edt_SererIP, 0, 1);
    serverGrid->addWidget(lbl4, 1, 0);
    serverGrid->addWidget(edt_Port, 1, 1);
    serverGrid->addWidget(lbl1, 2, 0);
    serverGrid->addWidget(lbl2, 3, 0);
    pnlServer->hide();  // covered by the login panel

    pnl1 = new QWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pnl1);
    auto* panel = new QVBoxLayout(pnl1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);

    auto* banner = new QGridLayout;
    img1 = new QLabel(pnl1);
    img1->setFixedSize(545, 130);
    {
        QPixmap p(545, 130);
        QPainter painter(&p);
        QLinearGradient g(0, 0, 0, 130);
        g.setColorAt(0, QColor(0x1E, 0x6F, 0xC8));
        g.setColorAt(1, QColor(0x5A, 0xA8, 0xF0));
        painter.fillRect(p.rect(), g);
        painter.setPen(Qt::white);
        QFont f = painter.font();
        f.setPointSize(20);
        painter.setFont(f);
        painter.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("Tesmor云"));
        painter.end();
        img1->setPixmap(p);
    }
    img3 = new QLabel(pnl1);
    img3->setFixedSize(21, 21);
    banner->addWidget(img1, 0, 0);
    banner->addWidget(img3, 0, 0, Qt::AlignTop | Qt::AlignRight);
    panel->addLayout(banner);

    pnl2 = new QWidget(pnl1);
    panel->addWidget(pnl2, 1);
    auto* grid = new QGridLayout(pnl2);
    grid->setContentsMargins(60, 8, 60, 8);
    lbl7 = new QLabel(QStringLiteral("请登录Tesmor云保存工程,实现云端和本地工程数据双保险!"), pnl2);
    lbl7->setStyleSheet(QStringLiteral("color: red;"));
    lbl5 = new QLabel(QStringLiteral("账 号："), pnl2);
    edt_User = new QLineEdit(pnl2);
    lbl6 = new QLabel(QStringLiteral("密 码："), pnl2);
    edt_psw = new QLineEdit(pnl2);
    edt_psw->setEchoMode(QLineEdit::Password);
    chkPassword = new QCheckBox(QStringLiteral("记住密码"), pnl2);
    chkAutoLogin = new QCheckBox(QStringLiteral("自动登录"), pnl2);
    lblRegister = linkLabel(QStringLiteral("注册账号"), pnl2);
    lblForgetPwd = linkLabel(QStringLiteral("忘记密码"), pnl2);
    imgLogin = new QLabel(pnl2);
    imgLogin->setFixedSize(64, 22);
    grid->addWidget(lbl7, 0, 0, 1, 4);
    grid->addWidget(lbl5, 1, 0);
    grid->addWidget(edt_User, 1, 1, 1, 2);
    grid->addWidget(lblRegister, 1, 3);
    grid->addWidget(lbl6, 2, 0);
    grid->addWidget(edt_psw, 2, 1, 1, 2);
    grid->addWidget(lblForgetPwd, 2, 3);
    grid->addWidget(chkPassword, 3, 1);
    grid->addWidget(chkAutoLogin, 3, 2);
    grid->addWidget(imgLogin, 4, 1, 1, 2, Qt::AlignCenter);

    const QList<QObject*> mice = {img1, img3, imgLogin, pnl2, lblRegister, lblForgetPwd};
    for (QObject* o : mice)
        o->installEventFilter(this);
    pnl2->setMouseTracking(true);
    connect(edt_psw, &QLineEdit::returnPressed, this, &TCoopUserLoginDlg::imgLoginClick);
    connect(chkPassword, &QCheckBox::clicked, this, &TCoopUserLoginDlg::chkPasswordClick);
    connect(chkAutoLogin, &QCheckBox::clicked, this, &TCoopUserLoginDlg::chkAutoLoginClick);
}

void TCoopUserLoginDlg::buildPictures() {
    imgLeave = buttonPicture({21, 21}, QColor(0x1E, 0x6F, 0xC8), Qt::white, QStringLiteral("×"));
    imgEnter = buttonPicture({21, 21}, QColor(0xE0, 0x40, 0x40), Qt::white, QStringLiteral("×"));
    imgInActive = buttonPicture({64, 22}, QColor(0x2A, 0x80, 0xD8), Qt::white, QStringLiteral("登 录"));
    imgActive = buttonPicture({64, 22}, QColor(0x4A, 0x9E, 0xF0), Qt::white, QStringLiteral("登 录"));
    imgLoginEnter = buttonPicture({64, 22}, QColor(0x1A, 0x5C, 0xA8), Qt::white, QStringLiteral("登 录"));
}

void TCoopUserLoginDlg::showEvent(QShowEvent* e) {
    app::TBaseDlg::showEvent(e);
    FormShow();
}

void TCoopUserLoginDlg::FormShow() {
    img3->setPixmap(imgLeave);
    imgLogin->setPixmap(imgInActive);
    pnl1->setVisible(true);
    if (const app::TClientSystem* system = CoopSystem()) {
        edt_SererIP->setText(system->FPubCloudHost);
        edt_Port->setText(system->FPubCloudPort);
    }
    if (const app::TUserClass* user = CoopUser()) {
        edt_User->setText(user->JointLoginName);
        chkPassword->setChecked(user->IsJointLoginPsd);
        edt_psw->setText(user->IsJointLoginPsd ? user->JointLoginPsd : QString());
        chkAutoLogin->setChecked(user->IsJointAutoLogin);
    }
    if (!edt_SererIP->text().isEmpty())
        edt_psw->setFocus();
}

void TCoopUserLoginDlg::chkAutoLoginClick() {
    if (chkAutoLogin->isChecked() && !chkPassword->isChecked())
        chkPassword->setChecked(true);
}

void TCoopUserLoginDlg::chkPasswordClick() {
    if (!chkPassword->isChecked())
        chkAutoLogin->setChecked(false);
}

void TCoopUserLoginDlg::lblRegisterClick() {
    // The addresses come from the collaboration server: only web pages are opened.
    if (const app::TClientSystem* system = CoopSystem(); system && !app::WebPageUrl(system->FRegisterUrl).isEmpty())
        OpenUrl(system->FRegisterUrl);
}

void TCoopUserLoginDlg::lblForgetPwdClick() {
    if (const app::TClientSystem* system = CoopSystem(); system && !app::WebPageUrl(system->FForgetUrl).isEmpty())
        OpenUrl(system->FForgetUrl);
}

void TCoopUserLoginDlg::img3Click() { reject(); }

void TCoopUserLoginDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        img3Click();
        return;
    }
    app::TBaseDlg::keyPressEvent(e);
}

bool TCoopUserLoginDlg::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    if (watched == img3) {
        if (t == QEvent::Enter)
            img3->setPixmap(imgEnter);
        else if (t == QEvent::Leave)
            img3->setPixmap(imgLeave);
        else if (t == QEvent::MouseButtonRelease)
            img3Click();
    } else if (watched == img1) {
        if (t == QEvent::Enter || t == QEvent::MouseMove)
            img3->setPixmap(imgLeave);
    } else if (watched == imgLogin) {
        if (t == QEvent::Enter)
            imgLogin->setPixmap(imgActive);
        else if (t == QEvent::Leave)
            imgLogin->setPixmap(imgInActive);
        else if (t == QEvent::MouseButtonPress)
            imgLogin->setPixmap(imgLoginEnter);
        else if (t == QEvent::MouseButtonRelease) {
            imgLogin->setPixmap(imgActive);
            imgLoginClick();
        }
    } else if (watched == pnl2) {
        if (t == QEvent::MouseMove)
            imgLogin->setPixmap(imgInActive);
    } else if (watched == lblRegister && t == QEvent::MouseButtonRelease) {
        lblRegisterClick();
    } else if (watched == lblForgetPwd && t == QEvent::MouseButtonRelease) {
        lblForgetPwdClick();
    }
    return app::TBaseDlg::eventFilter(watched, e);
}

bool TCoopUserLoginDlg::checkInput() {
    const std::pair<QLineEdit*, QLabel*> fields[] = {
        {edt_SererIP, lbl3}, {edt_Port, lbl4}, {edt_User, lbl1}, {edt_psw, lbl2}};
    for (const auto& [edit, label] : fields) {
        if (edit->text().trimmed().isEmpty()) {
            app::ShowWarning(QStringLiteral("请输入:\"") + label->text() + QLatin1Char('"'));
            edit->setFocus();
            return false;
        }
    }
    // Either value would shift the fields of the login line.
    if (!IsSafeCoopField(edt_User->text())) {
        app::ShowWarning(QStringLiteral("登录名中不能含有“@*@”或换行！"));
        return false;
    }
    if (!IsSafeCoopField(edt_psw->text())) {
        app::ShowWarning(QStringLiteral("密码中不能含有“@*@”或换行！"));
        return false;
    }
    return true;
}

void TCoopUserLoginDlg::imgLoginClick() {
    if (!checkInput())
        return;
    const QString loginName = edt_User->text();
    TCoopConnection connection;
    try {
        connection.Connect(edt_SererIP->text().trimmed(), edt_Port->text().trimmed());
    } catch (const ESocketError&) {
        app::ShowWarning(QStringLiteral("无法连接服务器！请确认服务已经启动！"));
        return;
    }
    if (!connection.client()->Connected()) {
        app::ShowWarning(QStringLiteral("无法连接服务器！请确认服务已经启动！"));
        return;
    }
    TCoopLoginOptions options;
    options.AccountLinesForEveryKind = true;
    options.DefaultStorePort = 27017;
    ShowCoreUploadWait(options);
    TCoopLoginResult r;
    try {
        r = RunCoopLogin(connection, loginName, edt_psw->text(), options);
    } catch (const ESocketError& e) {
        app::ShowError(e.message());
        return;
    }
    switch (r.Outcome) {
    case TCoopLoginOutcome::loTimedOut:
        app::ShowWarning(QStringLiteral("连接超时") + loginName);
        return;
    case TCoopLoginOutcome::loRefused:
        app::ShowWarning(QStringLiteral("登录失败(登录名或密码不正确)！"));
        return;
    case TCoopLoginOutcome::loCoreLibraryRequested:
        app::ShowWarning(CoopCoreLibraryMessage());
        return;
    case TCoopLoginOutcome::loIncomplete:
        app::ShowWarning(QStringLiteral("服务器的回复不完整，登录未完成！"));
        return;
    case TCoopLoginOutcome::loSignedIn:
        break;
    }
    connection.client()->Disconnect();
    if (r.CoreLibraryNotice)
        app::ShowInfo(QStringLiteral("发现服务上的quantivacore.dll需要更新"));
    if (r.StoreAddressRefused)
        app::WriteDebugLog(QStringLiteral("登录回复中的文件服务器地址无效，未采用"));
    commitSignIn(r.Account);
    accept();
}

void TCoopUserLoginDlg::commitSignIn(const TCoopAccount& account) {
    app::TClientSystem* system = CoopSystem();
    app::TUserClass* user = CoopUser();
    if (!system || !user)
        return;
    system->FJointHost = edt_SererIP->text().trimmed();
    system->FJointPort = CoopPortOf(edt_Port->text().trimmed());
    user->JointLoginName = edt_User->text();
    user->JointLoginPsd = edt_psw->text();
    user->IsJointLoginPsd = chkPassword->isChecked();
    user->IsJointAutoLogin = chkAutoLogin->isChecked();
    WriteCoopAccount(*user, account);
    // The session is signed in now; a settings file that cannot be written only costs the
    // remembered values, and the user is told.
    try {
        system->SaveSystemXml(false);
        system->SaveSetting();
        SaveCoopUserConfig(*user);
    } catch (const app::ESettingsError& e) {
        app::ShowWarning(e.Message());
    }
}

bool ShowCoopUserLoginDlg() {
    TCoopUserLoginDlg dlg;
    const int result = app::ExecDialog(&dlg);
    const app::TUserClass* user = CoopUser();
    return result == QDialog::Accepted && user && user->IsJointLoggedIn();
}

}  // namespace qv::cloud
