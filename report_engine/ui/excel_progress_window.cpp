/*
 * Shows how far an export has come and lets the user stop it, all on the thread that does the
 * work. StartEx clears the cancel flag, lays out and shows the window; the export then calls Step
 * for each unit of work. Step moves the bar and runs the event loop once, which is when a click on
 * the button can set the flag, and its false result tells the caller to stop. Since events run
 * inside these calls, other handlers of the program may run in the middle of an export.
 */
#include "report_engine/ui/excel_progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qv::report {

TfrProgress::TfrProgress(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frxProgress"));
    setWindowTitle(QStringLiteral("frxProgress"));
    setFixedWidth(320);
    auto* frame = new QVBoxLayout(this);
    Message = new QLabel(this);
    Message->setAlignment(Qt::AlignCenter);
    Bar = new QProgressBar(this);
    Bar->setRange(0, 100);
    Bar->setValue(0);
    Bar->setTextVisible(false);
    CancelButton = new QPushButton(QStringLiteral("取消(&C)"), this);
    frame->addWidget(Message);
    frame->addWidget(Bar);
    frame->addWidget(CancelButton, 0, Qt::AlignHCenter);
    setStyleSheet(QStringLiteral("QWidget#frxProgress { border: 1px solid gray; }"));
    setAttribute(Qt::WA_StyledBackground);
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        close();
    });
}

void TfrProgress::StartEx(int maximum, const QString& message, bool cancelVisible, bool barVisible) {
    // The window can be used for several runs, so a cancel from the last one is cleared before
    // anything is shown.
    cancelled_ = false;
    CancelButton->setVisible(cancelVisible);
    Bar->setVisible(barVisible);
    layout()->setContentsMargins(12, barVisible ? 15 : 35, 12, 12);
    // A maximum of zero or less gives the range 0 to 0, which Qt draws as a busy bar; Step then
    // keeps the value at 0.
    Bar->setRange(0, std::max(0, maximum));
    Bar->setValue(0);
    Message->setText(message);
    adjustSize();
    // Centred on the screen the owner (or the program) is shown on.
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    // adjustSize() has to run before this, as the centring uses the window's own size. On a 1920
    // pixel wide screen starting at 0 the centres are 959 and 159, which puts the 320 wide window
    // at x = 800.
    const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    if (screen) move(screen->geometry().center() - rect().center());
    show();
    raise();
    QApplication::processEvents();
}

bool TfrProgress::Step() {
    if (cancelled_) return false;
    Bar->setValue(std::min(Bar->maximum(), Bar->value() + 1));
    raise();
    QApplication::processEvents();
    // The flag is read again because the click may have arrived during processEvents(); this way
    // the very step that saw it returns false.
    return !cancelled_;
}

void TfrProgress::mousePressEvent(QMouseEvent* event) {
    // Keeps the distance from the window's corner to the pointer. Pressed at (230,110) with the
    // window at (200,100) it is (30,10); a drag to (300,150) then moves the window to (270,140).
    if (event->button() == Qt::LeftButton) grab_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void TfrProgress::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - grab_);
    QWidget::mouseMoveEvent(event);
}

}  // namespace qv::report
