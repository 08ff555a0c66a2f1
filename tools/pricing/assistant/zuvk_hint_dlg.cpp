/*
 * Builds the notice that the price assistant is not installed and hands it out in two ways:
 * ShowZuvkHint runs a fresh modal copy, while EmbedZuvkHint keeps one instance in gEmbedded and
 * moves it between host widgets. A click on a link label goes through TLinkFilter to OpenLink,
 * which asks AddressOfLink for the address and passes it to the desktop. The addresses are looked
 * up at each click, so changed settings take effect without rebuilding the dialog.
 */
#include "tools/pricing/assistant/zuvk_hint_dlg.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "platform/messages/zuvk_download.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qv::tools::pricing {

namespace {

// Turns null by itself when a host widget deletes the hint as its child, so the next EmbedZuvkHint
// builds a new one instead of using a dangling pointer.
QPointer<TZuvkHintDlg> gEmbedded;

QLabel* LinkLabel(const QString& AText, const QString& AHint, QWidget* AParent) {
    auto* l = new QLabel(AText, AParent);
    l->setToolTip(AHint);
    l->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

QLabel* PictureText(const QString& AText, QWidget* AParent) {
    auto* l = new QLabel(AText, AParent);
    l->setAlignment(Qt::AlignCenter);
    // The style sheet in EmbedZuvkHint selects labels by this name, so both spellings must stay
    // the same.
    l->setObjectName(QStringLiteral("pictureText"));
    return l;
}

// Click on a label: a label has no clicked signal of its own.
class TLinkFilter : public QObject {
public:
    TLinkFilter(QObject* AParent, std::function<void(QObject*)> AOnClick) : QObject(AParent), FOnClick(std::move(AOnClick)) {}
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        if (AEvent->type() == QEvent::MouseButtonRelease) {
            FOnClick(AWatched);
            // Returning true ends the event here, so the label never sees the release. The button
            // is not checked: a right click counts too.
            return true;
        }
        return false;
    }

private:
    std::function<void(QObject*)> FOnClick;
};

}  // namespace

TZuvkHintDlg::TZuvkHintDlg(QWidget* AParent) : app::TBaseDlg(AParent) {
    setObjectName(QStringLiteral("TZuvkHintDlg"));
    setWindowTitle(QStringLiteral("提示"));
    auto* layout = new QVBoxLayout(this);
    auto* pictures = new QHBoxLayout;
    lblTitle1 = PictureText(QStringLiteral("Ostrel助手\n查看全国信息价"), this);
    lblTitle2 = PictureText(QStringLiteral("批量载价\n价格变化一目了然"), this);
    pictures->addWidget(lblTitle1);
    pictures->addWidget(lblTitle2);
    layout->addLayout(pictures);
    lblHint = new QLabel(QStringLiteral("您的电脑没有安装Ostrel助手, 请下载安装后重启软件!"), this);
    layout->addWidget(lblHint);
    auto* links = new QHBoxLayout;
    lblLink1 = LinkLabel(QStringLiteral("下载地址一   "), QStringLiteral("Tesmor公司网站"), this);
    lblLink2 = LinkLabel(QStringLiteral("下载地址二"), QStringLiteral("Halbrook服务门户"), this);
    links->addWidget(lblLink1);
    links->addWidget(lblLink2);
    links->addStretch();
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    links->addWidget(btnClose);
    layout->addLayout(links);
    // The cast holds because the filter is installed on the two link labels only. The dialog is
    // the filter's parent and frees it.
    auto* filter = new TLinkFilter(this, [this](QObject* o) { OpenLink(static_cast<QLabel*>(o)); });
    lblLink1->installEventFilter(filter);
    lblLink2->installEventFilter(filter);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

QString TZuvkHintDlg::AddressOfLink(const QLabel* ALink) const {
    const app::TClientSystem* system = app::ClientSystem();
    const messages::TZuvkDownloadUrls urls =
        system ? messages::ReadZuvkDownloadUrls(system->SystemFileName()) : messages::DefaultZuvkDownloadUrls();
    // Any pointer other than lblLink1, null included, gets the first address.
    return ALink == lblLink1 ? urls.Second : urls.First;
}

void TZuvkHintDlg::OpenLink(const QLabel* ALink) {
    const QString address = AddressOfLink(ALink);
    // A page only, and through the desktop: no browser command line is built from settings.
    if (messages::IsWebAddress(address))
        QDesktopServices::openUrl(QUrl(address.trimmed()));
}

bool ShowZuvkHint(QWidget* AParent) {
    TZuvkHintDlg dlg(AParent);
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

TZuvkHintDlg* EmbedZuvkHint(QWidget* AParent) {
    if (!gEmbedded) {
        gEmbedded = new TZuvkHintDlg(AParent);
        // A dialog is a window of its own by default; as a plain widget it can sit inside the
        // host's layout.
        gEmbedded->setWindowFlags(Qt::Widget);
        gEmbedded->btnClose->hide();
        gEmbedded->setAutoFillBackground(true);
        gEmbedded->setStyleSheet(QStringLiteral("TZuvkHintDlg { background: rgb(240,255,255); }"
                                                "QLabel#pictureText { color: rgb(255,140,0); }"));
    }
    if (AParent && gEmbedded->parentWidget() != AParent) {
        // Changing the parent hides a widget, which is one reason why show() runs at the end of
        // every call.
        gEmbedded->setParent(AParent, Qt::Widget);
    }
    if (AParent) {
        if (!AParent->layout())
            new QVBoxLayout(AParent);
        AParent->layout()->setContentsMargins(0, 0, 0, 0);
        AParent->layout()->addWidget(gEmbedded);
    }
    gEmbedded->show();
    return gEmbedded;
}

// Does nothing when no hint exists. Pointers returned earlier by EmbedZuvkHint are invalid
// afterwards.
void FreeZuvkHint() { delete gEmbedded.data(); }

}  // namespace qv::tools::pricing
