/*
 * Lets the user pick a colour and shows the stored one as a swatch on a button. A click passes a
 * copy of FColor to ChooseTColor, and the copy goes through SetColor, which also repaints, when
 * the dialog was accepted.
 */
#include "app/settings/color_box.h"

#include "app/system/skin_source.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace qv::app {

bool ChooseTColor(QWidget* parent, qint32& color) {
    QColorDialog own(parent);
    TShareData* data = ShareData();
    QColorDialog* dlg = data && data->dlgColor ? data->dlgColor.get() : &own;
    dlg->setCurrentColor(TColorToQColor(color));
    if (ExecDialog(dlg) != QDialog::Accepted)
        return false;
    const QColor c = dlg->currentColor();
    // Red goes into the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023,
    // which is 0x000080FF.
    color = qint32(c.red() | (c.green() << 8) | (c.blue() << 16));
    return true;
}

TColorBox::TColorBox(const QString& name, QWidget* parent) : QToolButton(parent) {
    setObjectName(name);
    setIconSize(QSize(48, 14));
    connect(this, &QToolButton::clicked, this, [this] {
        qint32 c = FColor;
        if (ChooseTColor(this, c))
            SetColor(c);
    });
    paintSwatch();
}

void TColorBox::SetColor(qint32 color) {
    FColor = color;
    paintSwatch();
}

void TColorBox::paintSwatch() {
    QPixmap swatch(iconSize());
    swatch.fill(TColorToQColor(FColor));
    QPainter p(&swatch);
    p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    // A one-pixel outline reaches one pixel past the given size, hence the - 1.
    p.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
    // The painter has to let go of the pixmap before the icon takes it.
    p.end();
    setIcon(QIcon(swatch));
}

}  // namespace qv::app
