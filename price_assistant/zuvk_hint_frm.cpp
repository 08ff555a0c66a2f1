#include "price_assistant/zuvk_hint_frm.h"

#include "platform/messages/zuvk_download.h"
#include "price_assistant/zuvk_log.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qv::kalvex {

namespace {

QLabel* Link(const QString& AText, const QString& AHint, QWidget* AParent) {
    auto* l = new QLabel(AText, AParent);
    l->setToolTip(AHint);
    l->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// The host's system.xml lies beside the log folder, in its writable program folder.
QString SystemXml() {
    const QString logs = ZuvkLogFolder();
    return logs.isEmpty() ? QString() : QFileInfo(logs).path() + QStringLiteral("/system.xml");
}

}  // namespace

TZuvkHintDlg::TZuvkHintDlg(QWidget* AParent) : QDialog(AParent) {
    setObjectName(QStringLiteral("TZuvkHintDlg"));
    setWindowTitle(QStringLiteral("提示"));
    auto* layout = new QVBoxLayout(this);
    lbl1 = new QLabel(QStringLiteral("系统未检测到\"Ostrel助手\"，请重新安装\"Ostrel助手\""), this);
    lbl1->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(lbl1);
    auto* row = new QHBoxLayout;
    lbl3 = Link(QStringLiteral("软件下载地址一   "), QStringLiteral("Tesmor公司网站"), this);
    lbl2 = Link(QStringLiteral("软件下载地址二"), QStringLiteral("Halbrook服务门户"), this);
    row->addWidget(lbl3);
    row->addWidget(lbl2);
    row->addStretch();
    btnOk = new QPushButton(QStringLiteral("关闭"), this);
    row->addWidget(btnOk);
    layout->addLayout(row);
    lbl3->installEventFilter(this);
    lbl2->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

QString TZuvkHintDlg::AddressOfLink(const QLabel* ALink) const {
    const messages::TZuvkDownloadUrls urls = messages::ReadZuvkDownloadUrls(SystemXml());
    return ALink == lbl3 ? urls.First : urls.Second;
}

bool TZuvkHintDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AEvent->type() == QEvent::MouseButtonRelease && (AWatched == lbl2 || AWatched == lbl3)) {
        const QString address = AddressOfLink(static_cast<QLabel*>(AWatched)).trimmed();
        // Pages only, opened by the desktop; no browser command line is built from settings.
        if (messages::IsWebAddress(address))
            QDesktopServices::openUrl(QUrl(address));
        return true;
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

bool ShowZuvkHint(QWidget* AParent) {
    TZuvkHintDlg dlg(AParent);
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace qv::kalvex
