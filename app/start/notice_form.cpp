#include "app/start/notice_form.h"

#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/system/settings_xml.h"
#include "app/system/web_address.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <mutex>

namespace qv::app {

namespace {

constexpr int kClientWidth = 202;
constexpr int kClientHeight = 144;
constexpr int kMessageWidth = 186;
constexpr int kMessageHeight = 88;
constexpr int kSlideMs = 15;
constexpr int kDisplayMs = 15 * 1000;

std::mutex gNoticesLock;
std::vector<TMsgForm*>& notices() {
    static std::vector<TMsgForm*> list;
    return list;
}

}  // namespace

std::vector<QRgb> NoticeGradientRow(QRgb AStart, QRgb AEnd, int AWidth) {
    std::vector<QRgb> row(std::max(AWidth, 0));
    for (int i = 0; i < AWidth; ++i) {
        auto channel = [&](int s, int e) { return s + i * (e - s) / AWidth; };
        row[i] = qRgb(channel(qRed(AStart), qRed(AEnd)), channel(qGreen(AStart), qGreen(AEnd)),
                      channel(qBlue(AStart), qBlue(AEnd)));
    }
    return row;
}

QRgb NoticeGradientEnd(int AKind) {
    switch (AKind) {
    case 0: return 0xF08080;  // error: light red
    case 2: return 0xE0F080;  // warning: light yellow-green
    default: return 0x80E0F0;  // information: light blue
    }
}

TMsgForm::TMsgForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::Dialog) {
    setWindowTitle(QStringLiteral("消息显示窗体"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(kClientWidth, kClientHeight);
    imgKind = new QLabel(this);
    imgKind->setGeometry(8, 8, 32, 32);
    lblIcon = new QLabel(this);
    lblIcon->move(48, 18);
    lblMsg = new QLabel(this);
    lblMsg->setGeometry(8, 45, kMessageWidth, kMessageHeight);
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMsg->setTextFormat(Qt::PlainText);
    lblMsg->installEventFilter(this);
    // Off screen until shown.
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect();
    move(-300, screen.height() + 300);
    tmrIn = new QTimer(this);
    tmrIn->setInterval(kSlideMs);
    tmrShow = new QTimer(this);
    tmrShow->setInterval(5000);
    tmrShow->setSingleShot(true);
    tmrOut = new QTimer(this);
    tmrOut->setInterval(kSlideMs);
    connect(tmrIn, &QTimer::timeout, this, &TMsgForm::slideInTick);
    connect(tmrShow, &QTimer::timeout, this, &TMsgForm::StartSlideOut);
    connect(tmrOut, &QTimer::timeout, this, &TMsgForm::slideOutTick);
    tmrIn->start();
    std::lock_guard lock(gNoticesLock);
    notices().push_back(this);
}

TMsgForm::~TMsgForm() {
    std::lock_guard lock(gNoticesLock);
    auto& list = notices();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

QRect TMsgForm::workArea() const {
    QScreen* s = screen() ? screen() : QApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TMsgForm::ShowNotice(const QString& AText, int AKind) {
    FText = AText;
    FKind = AKind;
    lblMsg->setText(AText);
    const QStyle::StandardPixmap picture = AKind == 0   ? QStyle::SP_MessageBoxCritical
                                           : AKind == 2 ? QStyle::SP_MessageBoxWarning
                                                        : QStyle::SP_MessageBoxInformation;
    imgKind->setPixmap(style()->standardIcon(picture).pixmap(32, 32));
    // A text that needs more lines than the label has grows the label and the window.
    const int needed = QFontMetrics(lblMsg->font())
                           .boundingRect(QRect(0, 0, kMessageWidth, 0), Qt::TextWordWrap, AText)
                           .height();
    if (needed > kMessageHeight) {
        lblMsg->resize(kMessageWidth, needed);
        setFixedSize(kClientWidth, kClientHeight + needed - kMessageHeight);
    }
    show();
    const QRect area = workArea();
    move(area.right() + 1 - width(), area.bottom());
    tmrShow->setInterval(kDisplayMs);
    update();
}

bool TMsgForm::SlidingIn() const { return tmrIn->isActive(); }
bool TMsgForm::SlidingOut() const { return tmrOut->isActive(); }

void TMsgForm::slideInTick() {
    ++FCount;
    const QRect area = workArea();
    if (y() + height() <= area.bottom() + 1) {
        tmrIn->stop();
        tmrShow->start();
        return;
    }
    move(x(), y() - NoticeSlideStep(FCount));
}

void TMsgForm::StartSlideOut() {
    tmrIn->stop();
    tmrShow->stop();
    tmrOut->start();
}

void TMsgForm::slideOutTick() {
    if (FCount > 0)
        --FCount;
    move(x(), y() + NoticeSlideStep(FCount));
    if (y() >= workArea().bottom() - 1) {
        tmrOut->stop();
        close();
    }
}

void TMsgForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const std::vector<QRgb> row = NoticeGradientRow(0xFFFFFF, NoticeGradientEnd(FKind), width());
    for (int i = 0; i < width(); ++i) {
        p.setPen(QColor(row[i]));
        p.drawLine(i, 0, i, height() - 1);
    }
    p.setPen(QColor(0x77, 0x77, 0x77));
    p.drawRect(0, 0, width() - 1, height() - 1);
}

void TMsgForm::mousePressEvent(QMouseEvent* AEvent) {
    StartSlideOut();
    AEvent->accept();
}

bool TMsgForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == lblMsg && AEvent->type() == QEvent::MouseButtonPress) {
        StartSlideOut();
        return true;
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

TMsgUpdateForm::TMsgUpdateForm(QWidget* parent) : TMsgForm(parent) {
    lblGo = new QLabel(QStringLiteral("不再提醒"), this);
    lblGo->move(133, 18);
    lblGo->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    lblGo->setCursor(Qt::PointingHandCursor);
    lblGo->installEventFilter(this);
    lblMsg->setCursor(Qt::PointingHandCursor);
}

bool TMsgUpdateForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == lblGo && AEvent->type() == QEvent::MouseButtonPress) {
        LinkClicked();
        return true;
    }
    return TMsgForm::eventFilter(AWatched, AEvent);
}

void TMsgUpdateForm::SetUrl(const QString& AUrl) {
    FUrl = AUrl;
    if (!AUrl.isEmpty())
        lblGo->setText(QStringLiteral("进入点击"));
    lblGo->adjustSize();
}

void TMsgUpdateForm::LinkClicked() {
    if (!FUrl.isEmpty()) {
        OpenWebAddress(FUrl);
        return;
    }
    if (TClientSystem* system = ClientSystem()) {
        try {
            system->SaveSystemXml(true);
            system->FUpgradeVer = system->FOfferedUpgradeVer;
        } catch (const ESettingsError& e) {
            WriteDebugLog(e.Message());
        }
    }
    StartSlideOut();
}

TMsgForm* ShowMsgNotice(const QString& AText, int AKind) {
    auto* f = new TMsgForm();
    f->ShowNotice(AText, AKind);
    return f;
}

TMsgForm* ShowWarningNotice(const QString& AText) { return ShowMsgNotice(AText, 2); }

TMsgUpdateForm* ShowUpdateNotice(const QString& AText, int AKind, const QString& AUrl) {
    auto* f = new TMsgUpdateForm();
    f->SetUrl(AUrl);
    f->ShowNotice(AText, AKind);
    return f;
}

std::vector<TMsgForm*> OpenNotices() {
    std::lock_guard lock(gNoticesLock);
    return notices();
}

void FreeOpenNotices() {
    for (TMsgForm* f : OpenNotices())
        delete f;
}

}  // namespace qv::app
