#include "app/windows/standard_icons.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace qv::app {

QIcon StandardIcon(const QWidget* AWidget, QStyle::StandardPixmap APixmap) {
    QStyle* style = AWidget ? AWidget->style() : QApplication::style();
    if (style != QApplication::style())
        return style->standardIcon(APixmap);
    static QPointer<QStyle> cachedFor;
    static QHash<int, QIcon> icons;
    if (cachedFor != style) {
        icons.clear();
        cachedFor = style;
    }
    auto it = icons.constFind(int(APixmap));
    if (it == icons.constEnd())
        it = icons.insert(int(APixmap), style->standardIcon(APixmap));
    return *it;
}

}  // namespace qv::app
