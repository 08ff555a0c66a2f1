/*
 * Shows a stored colour as a painted button icon and lets the user replace it through a colour
 * dialog, with two helpers converting between template and Qt colours.
 */
#include "report_engine/designer/color_box.h"

#include "platform/report/prepared.h"
#include "report_engine/ui/library_dialogs.h"

#include <QColorDialog>
#include <QEvent>
#include <QPainter>
#include <QPixmap>

namespace qv::report::designer {

QColor TemplateColorToQt(int32_t color) { return QColor::fromRgba(qv::rpt::ColorToRgb(color)); }

int32_t QtColorToTemplate(const QColor& color) {
    // Blue goes to the high end and alpha is dropped: red 255, green 128, blue 0 gives 0x000080FF.
    return int32_t((uint32_t(color.blue()) << 16) | (uint32_t(color.green()) << 8) | uint32_t(color.red()));
}

TColorBox::TColorBox(const QString& name, QWidget* parent) : QToolButton(parent) {
    setObjectName(name);
    setToolTip(name);
    setIconSize(QSize(32, 14));
    connect(this, &QToolButton::clicked, this, [this] { Choose(); });
    paintSwatch();
}

void TColorBox::SetColor(int32_t color) {
    color_ = color;
    paintSwatch();
}

bool TColorBox::Choose() {
    QColorDialog dlg(TemplateColorToQt(color_), this);
    dlg.setWindowTitle(objectName());
    // On cancel the colour stays and no signal is sent.
    if (!LibraryDesignDialog(dlg)) return false;
    SetColor(QtColorToTemplate(dlg.currentColor()));
    emit ColorChosen(color_);
    return true;
}

void TColorBox::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    // The icon is a fixed picture, so it must be painted again when the enabled state changes.
    if (event->type() == QEvent::EnabledChange) paintSwatch();
}

void TColorBox::paintSwatch() {
    QPixmap swatch(iconSize());
    swatch.fill(isEnabled() ? TemplateColorToQt(color_) : palette().color(QPalette::Disabled, QPalette::Button));
    QPainter p(&swatch);
    p.setPen(palette().color(QPalette::Dark));
    // The outline is drawn one pixel past the rectangle's size, so the rectangle shrinks by one to
    // stay inside.
    p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    p.end();
    setIcon(QIcon(swatch));
}

}  // namespace qv::report::designer
