/*
 * Draws the grid's small badges with QPainter and hands them out by number or by name. Each lookup
 * builds its table on the first call and keeps it in a function-local static, so the returned
 * references stay valid afterwards. As QPixmap needs a running GUI application, neither function
 * may be called before that exists.
 */
#include "project_window/bills/grid_icons.h"

#include "project_window/bills/row_paint.h"

#include <QHash>
#include <QPainter>

namespace qv::project_window {

namespace {

// A rounded badge with one character: drawn once, kept for the run.
QPixmap badge(QColor AFill, const QString& AText) {
    QPixmap p(16, 16);
    // A new pixmap's content is undefined, so the corners outside the rounded shape must be
    // cleared first.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(AFill.darker(140));
    g.setBrush(AFill);
    // The half-pixel offset centres the one-pixel outline on whole pixels: from 0.5 to 15.5 it
    // covers pixels 0 to 15 and stays sharp.
    g.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = g.font();
    // A size in pixels keeps the character inside the 16-pixel badge whatever the screen's font
    // scaling.
    font.setPixelSize(11);
    font.setBold(true);
    g.setFont(font);
    g.setPen(Qt::white);
    g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, AText);
    return p;
}

}  // namespace

const QPixmap& GridIcon(int i) {
    static const QHash<int, QPixmap> icons = [] {
        QHash<int, QPixmap> h;
        h.insert(giScript, badge(QColor(90, 90, 200), QStringLiteral("本")));
        h.insert(giExchange, badge(QColor(150, 150, 150), QStringLiteral("换")));
        // Shares its character with giExchange; only the fill tells the two apart.
        h.insert(giExchangeApplied, badge(QColor(220, 110, 20), QStringLiteral("换")));
        h.insert(giTemplate, badge(QColor(150, 150, 150), QStringLiteral("模")));
        h.insert(giTemplateSelected, badge(QColor(30, 140, 60), QStringLiteral("模")));
        h.insert(giGenerated, badge(QColor(60, 160, 160), QStringLiteral("生")));
        h.insert(giProvisional, badge(QColor(200, 60, 60), QStringLiteral("估")));
        h.insert(giAnswer, badge(QColor(120, 80, 160), QStringLiteral("答")));
        h.insert(giKeyBill, badge(QColor(200, 160, 0), QStringLiteral("主")));
        h.insert(giCloudPriced, badge(QColor(40, 120, 200), QStringLiteral("云")));
        h.insert(giCloudComment, badge(QColor(240, 130, 40), QStringLiteral("评")));
        return h;
    }();
    // Static because the function returns a reference, which must not point to a local that is
    // gone after the call.
    static const QPixmap none;
    auto it = icons.find(i);
    return it == icons.end() ? none : it.value();
}

const QPixmap& GridPicture(const QString& name) {
    static const QHash<QString, QPixmap> pictures = [] {
        QHash<QString, QPixmap> h;
        h.insert(QStringLiteral("imgbillnew"), badge(QColor(30, 150, 60), QStringLiteral("新")));
        h.insert(QStringLiteral("imgbillchange"), badge(QColor(220, 120, 0), QStringLiteral("改")));
        h.insert(QStringLiteral("imgbillself"), badge(QColor(90, 90, 90), QStringLiteral("自")));
        return h;
    }();
    static const QPixmap none;
    // The name must match exactly, including case.
    auto it = pictures.find(name);
    return it == pictures.end() ? none : it.value();
}

}  // namespace qv::project_window
