/*
 * Wraps the application style in a proxy that keeps a chosen group of standard icons after their
 * first use and hands requests for the others straight to the base style.
 */
#include "app/frame/standard_icons.h"

#include <QApplication>
#include <QIcon>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

#include <array>
#include <map>

namespace qv::app {

namespace {

class TStandardIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap AIcon, const QStyleOption* AOption, const QWidget* AWidget) const override {
        if (!fromFixedImage(AIcon))
            return QProxyStyle::standardIcon(AIcon, AOption, AWidget);
        // A picture may be mirrored for right-to-left text.
        const bool rtl = AOption ? AOption->direction == Qt::RightToLeft
                                 : (AWidget ? AWidget->isRightToLeft() : QGuiApplication::isRightToLeft());
        // The key is the icon plus the text direction, with slot 1 for right-to-left. The first
        // request creates a pair of null icons.
        QIcon& kept = FKept[AIcon][rtl ? 1 : 0];
        // A null icon counts as not yet loaded, so a picture the base style lacks is asked for
        // again next time.
        if (kept.isNull())
            kept = QProxyStyle::standardIcon(AIcon, AOption, AWidget);
        return kept;
    }

private:
    // The title-bar buttons of frames and docks and the toolbar's extension arrows.
    static bool fromFixedImage(StandardPixmap AIcon) {
        // The range test relies on the order of Qt's StandardPixmap values.
        return (AIcon >= SP_TitleBarMenuButton && AIcon <= SP_DockWidgetCloseButton) ||
               AIcon == SP_ToolBarHorizontalExtensionButton || AIcon == SP_ToolBarVerticalExtensionButton;
    }

    // Mutable because standardIcon is const and fills the store as it goes.
    mutable std::map<int, std::array<QIcon, 2>> FKept;
};

}  // namespace

void KeepStandardIcons() {
    // Keeps a repeated call from replacing the style and losing the icons already kept.
    if (dynamic_cast<TStandardIconStyle*>(QApplication::style()))
        return;
    // The base is created anew by name, because setStyle deletes the style it replaces. The
    // application owns the new one.
    QApplication::setStyle(new TStandardIconStyle(QApplication::style()->name()));
}

}  // namespace qv::app
