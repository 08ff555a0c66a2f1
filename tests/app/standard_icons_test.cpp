// The title-bar pictures that every document frame and dock asks for are read once and kept:
// the same picture comes back, drawn as the style draws it, and the other pictures still come
// from the style.

#include "app/frame/standard_icons.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QProxyStyle>
#include <QStyle>

#include <gtest/gtest.h>

namespace qv::app {
namespace {

QImage picture(QStyle::StandardPixmap AIcon) {
    return QApplication::style()->standardIcon(AIcon).pixmap(16, 16).toImage();
}

TEST(StandardIcons, TitleBarPicturesAreKeptAndDrawnAsTheStyleDrawsThem) {
    const QString styleName = QApplication::style()->name();
    const QList<QStyle::StandardPixmap> asked{QStyle::SP_TitleBarMenuButton, QStyle::SP_TitleBarMinButton,
                                              QStyle::SP_TitleBarCloseButton, QStyle::SP_DockWidgetCloseButton,
                                              QStyle::SP_ToolBarHorizontalExtensionButton,
                                              QStyle::SP_MessageBoxWarning};
    QList<QImage> before;
    for (QStyle::StandardPixmap icon : asked)
        before << picture(icon);

    KeepStandardIcons();
    QStyle* style = QApplication::style();
    auto* proxy = dynamic_cast<QProxyStyle*>(style);
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->baseStyle()->name(), styleName) << "the same style beneath";
    for (int i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(int(asked[i]));
        ASSERT_FALSE(before[i].isNull());
        EXPECT_EQ(picture(asked[i]), before[i]);
    }
    const QIcon close = style->standardIcon(QStyle::SP_TitleBarCloseButton);
    EXPECT_EQ(style->standardIcon(QStyle::SP_TitleBarCloseButton).cacheKey(), close.cacheKey());
    KeepStandardIcons();
    EXPECT_EQ(QApplication::style(), style) << "installed once";
}

}  // namespace
}  // namespace qv::app
