// Qt's own buttons and dialogs speak Chinese once the program has loaded Qt's translations.

#include "app/system/qt_translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace qv::app::test {
namespace {

TEST(QtTranslations, StandardButtonsSpeakChinese) {
    ASSERT_TRUE(LoadQtTranslations(*QCoreApplication::instance()));
    EXPECT_TRUE(LoadQtTranslations(*QCoreApplication::instance()));  // once is enough
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
}

}  // namespace
}  // namespace qv::app::test
