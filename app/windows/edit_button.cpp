#include "app/windows/edit_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QToolButton>

#include <algorithm>

namespace qv::app {

TEditButton::TEditButton(QWidget* parent) : QWidget(parent) {
    resize(16, 25);
    FButton = new QToolButton(this);
    QFont f(QStringLiteral("Trebuchet MS"));
    f.setBold(true);
    FButton->setFont(f);
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setGeometry(rect());
    connect(FButton, &QToolButton::clicked, this, &TEditButton::OnClick);
}

void TEditButton::SetFocusControl(QWidget* control) {
    if (FFocusControl)
        disconnect(FFocusControl, &QObject::destroyed, this, nullptr);
    FFocusControl = control;
    if (control)
        connect(control, &QObject::destroyed, this, [this] { FFocusControl = nullptr; });
}

void TEditButton::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FButton->setGeometry(rect());
}

TBudgetEditButton::TBudgetEditButton(QWidget* parent) : QLineEdit(parent) {
    FEditButton = new TEditButton(this);
    FEditButton->SetFocusControl(this);
    FEditButton->setCursor(Qt::ArrowCursor);
    connect(FEditButton, &TEditButton::OnClick, this, [this] { ButtonClick(); });
    placeButton();
}

QString TBudgetEditButton::ButtonCaption() const {
    return FEditButton->Button()->text();
}

void TBudgetEditButton::SetButtonCaption(const QString& caption) {
    FEditButton->Button()->setText(caption);
}

void TBudgetEditButton::SetButtonGlyph(const QPixmap& glyph) {
    FEditButton->Button()->setIcon(QIcon(glyph));
}

void TBudgetEditButton::SetButtonWidth(int width) {
    FButtonWidth = std::max(0, width);
    placeButton();
}

bool TBudgetEditButton::ButtonVisible() const {
    return !FEditButton->isHidden();
}

void TBudgetEditButton::SetButtonVisible(bool visible) {
    FEditButton->setVisible(visible);
    placeButton();
}

void TBudgetEditButton::SetCtl3D(bool on) {
    FCtl3D = on;
    FEditButton->Button()->setAutoRaise(!on);
    placeButton();
}

void TBudgetEditButton::ButtonClick() {
    emit OnButtonClick();
}

bool TBudgetEditButton::hasButtonClickHandler() const {
    return isSignalConnected(QMetaMethod::fromSignal(&TBudgetEditButton::OnButtonClick));
}

void TBudgetEditButton::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && hasButtonClickHandler()) {
        e->accept();
        ButtonClick();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TBudgetEditButton::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    placeButton();
}

void TBudgetEditButton::changeEvent(QEvent* e) {
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        placeButton();
}

void TBudgetEditButton::placeButton() {
    // A box lower than its font needs is raised to the font's height plus a quarter of the
    // smaller of that and the system font's height.
    const int fontHeight = fontMetrics().height();
    const int systemHeight = QFontMetrics(QApplication::font()).height();
    const int minimum = fontHeight + std::min(fontHeight, systemHeight) / 4;
    if (minimumHeight() < minimum)
        setMinimumHeight(minimum);
    const bool frame = hasFrame();
    int left, top, h;
    if (FCtl3D) {
        left = width() - FButtonWidth - (frame ? 4 : 1);
        top = frame ? 2 : 0;
        h = height() - (frame ? 4 : 0);
    } else {
        left = width() - FButtonWidth - 1;
        top = 1;
        h = height() - 2;
    }
    FEditButton->setGeometry(left, top, FButtonWidth, std::max(0, h));
    // The text stops short of the button.
    setTextMargins(0, 0, ButtonVisible() ? FButtonWidth + 1 : 0, 0);
}

}  // namespace qv::app
