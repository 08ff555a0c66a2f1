// Pop-up notices: their background, their size, their slide and their link.
#include "app/start/notice_form.h"
#include "app/system/client_system.h"
#include "app/system/settings_xml.h"
#include "tests/app/app_fixture.h"

#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace qv::app {
namespace {

TEST(NoticeBackground, GradientRowsInIntegerSteps) {
    // Each channel: start + i * (end - start) div width.
    const std::vector<QRgb> row = NoticeGradientRow(0xFFFFFF, 0x80E0F0, 4);
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0], qRgb(255, 255, 255));
    EXPECT_EQ(row[1], qRgb(255 + 1 * (0x80 - 255) / 4, 255 + 1 * (0xE0 - 255) / 4, 255 + 1 * (0xF0 - 255) / 4));
    EXPECT_EQ(row[3], qRgb(255 + 3 * (0x80 - 255) / 4, 255 + 3 * (0xE0 - 255) / 4, 255 + 3 * (0xF0 - 255) / 4));
    EXPECT_TRUE(NoticeGradientRow(0xFFFFFF, 0, 0).empty());
    const struct {
        int kind;
        QRgb end;
    } ends[] = {{0, 0xF08080}, {2, 0xE0F080}, {1, 0x80E0F0}, {7, 0x80E0F0}};
    for (const auto& e : ends)
        EXPECT_EQ(NoticeGradientEnd(e.kind), e.end) << e.kind;
    EXPECT_EQ(NoticeSlideStep(0), 1);
    EXPECT_EQ(NoticeSlideStep(11), 4);
}

class NoticeTest : public test::AppTest {
protected:
    void TearDown() override {
        FreeOpenNotices();
        SetClientSystem(nullptr);
        system.reset();
        AppTest::TearDown();
    }
    std::unique_ptr<TClientSystem> system;
};

TEST_F(NoticeTest, ALongTextGrowsTheWindowAndAShortOneKeepsItsSize) {
    TMsgForm* shortOne = ShowMsgNotice(QStringLiteral("备份完成"), 1);
    EXPECT_EQ(shortOne->size(), QSize(202, 144));
    QString lines;
    for (int i = 0; i < 12; ++i)
        lines += QStringLiteral("您的备份目录不存在，请在工具-系统选项中重新设置备份目录！");
    TMsgForm* longOne = ShowWarningNotice(lines);
    EXPECT_EQ(longOne->Kind(), 2);
    EXPECT_GT(longOne->height(), 144);
    EXPECT_EQ(longOne->height() - 144, longOne->lblMsg->height() - 88);
    // Both open at once, neither took the focus.
    EXPECT_EQ(OpenNotices().size(), 2u);
    EXPECT_FALSE(longOne->isActiveWindow());
}

TEST_F(NoticeTest, ItSlidesInStaysAndAClickSendsItOutUntilItCloses) {
    QPointer<TMsgForm> f = ShowMsgNotice(QStringLiteral("消息"), 1);
    const QRect area = f->screen()->availableGeometry();
    EXPECT_EQ(f->x(), area.right() + 1 - f->width());
    EXPECT_TRUE(f->SlidingIn());
    // Clicked while still sliding in: out from where it is.
    QTest::qWait(40);
    const int at = f->y();
    QTest::mouseClick(f->lblMsg, Qt::LeftButton);
    EXPECT_FALSE(f->SlidingIn());
    EXPECT_TRUE(f->SlidingOut());
    EXPECT_FALSE(f->tmrShow->isActive());
    EXPECT_GE(f->y(), at - 20);
    // Out of the work area it closes and frees itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.isNull(); }, 10000));
    EXPECT_TRUE(OpenNotices().empty());

    QPointer<TMsgForm> g = ShowMsgNotice(QStringLiteral("消息"), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return g && !g->SlidingIn(); }, 10000));
    EXPECT_TRUE(g->tmrShow->isActive());
    EXPECT_EQ(g->tmrShow->interval(), 15000);
    EXPECT_LE(g->y() + g->height(), area.bottom() + 1);
}

TEST_F(NoticeTest, TheLinkOpensAnAddressOrTakesTheOfferedVersion) {
    system = std::make_unique<TClientSystem>(programDir(), programDir());
    SetClientSystem(system.get());
    system->FUpgradeVer = 3;
    system->FOfferedUpgradeVer = 5;
    // With an address the link reads "进入点击" and the notice stays with its timers.
    TMsgUpdateForm* withUrl = ShowUpdateNotice(QStringLiteral("新版本"), 1, QStringLiteral("ftp://not.opened/"));
    EXPECT_EQ(withUrl->lblGo->text(), QStringLiteral("进入点击"));
    withUrl->LinkClicked();
    EXPECT_FALSE(withUrl->SlidingOut());
    EXPECT_EQ(system->FUpgradeVer, 3);
    // Without one: "不再提醒" makes the offered version the installed one, also in system.xml.
    TMsgUpdateForm* plain = ShowUpdateNotice(QStringLiteral("新版本"), 1, QString());
    EXPECT_EQ(plain->lblGo->text(), QStringLiteral("不再提醒"));
    plain->LinkClicked();
    EXPECT_TRUE(plain->SlidingOut());
    EXPECT_EQ(system->FUpgradeVer, 5);
    std::unique_ptr<TXmlElement> xml = LoadXmlFile(system->SystemFileName());
    ASSERT_TRUE(xml);
    EXPECT_EQ(xml->ReadInt(QStringLiteral("option/upgreadver"), 0), 5);
}

// Shows two notices for a look under a real display (QV_SHOW_DIALOG set).
TEST_F(NoticeTest, ShownForALook) {
    if (qEnvironmentVariableIsEmpty("QV_SHOW_DIALOG"))
        GTEST_SKIP() << "only on request";
    ShowWarningNotice(QStringLiteral("您的备份目录：/home/用户/备份 不存在！，请在工具-系统选项中重新设置备份目录！"));
    ShowUpdateNotice(QStringLiteral("软件有新版本 2.0 可以升级。"), 1, QString());
    QTest::qWait(4000);
}

}  // namespace
}  // namespace qv::app
