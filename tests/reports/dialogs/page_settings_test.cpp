// "统一设置报表参数" over a real report list: the parsing rules, and the dialog driven
// offscreen with its file and font dialogs answered by the test.

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/records/report_list.h"
#include "reports/dialogs/page_settings.h"
#include "reports/dialogs/report_all_set_page_margin_dlg.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::reports::test {
namespace {

// The conversions between stored values and controls share one rule: what can't be converted gives
// back the old value passed as the second argument. Saving a dialog therefore never overwrites a
// setting it could not show.
TEST(PageSettingRules, ComboIndexesNumbersAndPictureText) {
    struct TCase {
        int Stored, Index;
    };
    // The alignments 1, 2 and 4 sit at the indexes 0, 1 and 2. Any other value gives -1, no
    // selection, and on the way back -1 returns the old value, here 7.
    for (const TCase c : {TCase{1, 0}, TCase{2, 1}, TCase{4, 2}, TCase{3, -1}, TCase{0, -1}}) {
        EXPECT_EQ(FooterAlignIndex(c.Stored), c.Index) << c.Stored;
        EXPECT_EQ(FooterAlignOf(c.Index, 7), c.Index < 0 ? 7 : c.Stored);
    }
    // The logo position has only two entries: 1 at index 0 and 4 at index 1.
    EXPECT_EQ(LogoPositionIndex(4), 1);
    EXPECT_EQ(LogoPositionIndex(2), -1);
    EXPECT_EQ(LogoPositionOf(-1, 4), 4);
    EXPECT_EQ(LogoPositionOf(0, 4), 1);
    EXPECT_DOUBLE_EQ(MarginOf(QStringLiteral("12.5"), 15), 12.5);
    // A comma is not accepted as the decimal sign, so "1,5" keeps the old 15 and does not become
    // 1.5 or 1.
    EXPECT_DOUBLE_EQ(MarginOf(QStringLiteral("1,5"), 15), 15);
    EXPECT_DOUBLE_EQ(MarginOf(QString(), 9), 9);
    EXPECT_EQ(WholeNumberOf(QStringLiteral("x"), 30), 30);
    EXPECT_EQ(MarginText(20), QStringLiteral("20"));
    EXPECT_EQ(MarginText(12.25), QStringLiteral("12.25"));
    // Each style has its own bit in the order of the arguments. The first, third and fourth give 1
    // + 4 + 8 = 13.
    EXPECT_EQ(FontStyleBits(true, false, true, true), 13);

    // 100 bytes are 136 Base64 characters: a line of 76, CR LF, then 60.
    QByteArray bytes;
    // The products outgrow a byte and wrap, so the data also holds zero and high bytes, which
    // plain text would not.
    for (int i = 0; i < 100; ++i)
        bytes.append(char(i * 7));
    const QString text = PictureText(bytes);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 76);
    EXPECT_EQ(lines[1].size(), 60);
    // Reading back skips the line breaks and returns exactly the bytes that went in.
    EXPECT_EQ(PictureBytes(text), bytes);
    EXPECT_EQ(PictureText(QByteArray()), QString());
}

class PageSettingsDlgTest : public ::testing::Test {
protected:
    // The share data is built on the client system, so the system comes first. The members stand
    // in the same order, so the share data is also destroyed first.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        system = std::make_unique<app::TClientSystem>(tmp.path(), tmp.path());
        share = std::make_unique<app::TShareData>(*system);
        app::SetShareData(share.get());
        list.FooterAlign = 3;  // a value the combo does not offer
        list.MarginLeft = 15;
        list.MarginTop = 15;
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        jpeg = tmp.filePath(QStringLiteral("logo.jpg"));
        ASSERT_TRUE(image.save(jpeg, "JPG"));
    }
    // Both settings are global and point at this test's objects, so they are cleared before those
    // objects go away.
    void TearDown() override {
        app::SetDialogAnswerer({});
        app::SetShareData(nullptr);
    }
    // The dialog through ShowReportAllSetPageMarginDlg; the file dialog picks the logo, the
    // font dialog a 12 point font.
    bool show(const std::function<int(TReportAllSetPageMarginDlg&)>& AWork) {
        // One answerer serves the dialog and those it opens. Its buttons start a file or font
        // dialog while AWork is still running, and the type of the dialog decides the answer.
        app::SetDialogAnswerer([&](QDialog* d) {
            if (auto* files = qobject_cast<QFileDialog*>(d)) {
                files->selectFile(jpeg);
                return int(QDialog::Accepted);
            }
            if (auto* font = qobject_cast<QFontDialog*>(d)) {
                QFont f = font->currentFont();
                // Changes only the size and keeps the rest of the current font.
                f.setPointSize(12);
                font->setCurrentFont(f);
                return int(QDialog::Accepted);
            }
            auto* dlg = qobject_cast<TReportAllSetPageMarginDlg*>(d);
            return dlg ? AWork(*dlg) : int(QDialog::Rejected);
        });
        return ShowReportAllSetPageMarginDlg(&list);
    }

    QTemporaryDir tmp;
    std::unique_ptr<app::TClientSystem> system;
    std::unique_ptr<app::TShareData> share;
    documents::TReportList list;
    QString jpeg;
};

// Picking a picture changes only the dialog. The list is written after it has been accepted, so
// both the logo and the typed margin are dropped here.
TEST_F(PageSettingsDlgTest, CancelAfterAPictureChangesNothing) {
    const bool ok = show([](TReportAllSetPageMarginDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("统一设置报表参数"));
        d.btnFindPic->click();
        // A JPEG starts with the bytes FF D8 FF, and these three are "/9j/" in Base64.
        EXPECT_TRUE(d.PictureText().startsWith(QStringLiteral("/9j/")));  // JPEG bytes
        EXPECT_FALSE(d.imgLogoPic->pixmap().isNull());
        d.edtMarginLeft->setText(QStringLiteral("30"));
        d.btnCancel->click();
        return d.result();
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(list.LogoPicture.isEmpty());
    EXPECT_DOUBLE_EQ(list.MarginLeft, 15);
}

// Each field is converted on its own: the left margin that is not a number keeps its 15, while the
// top margin beside it is stored.
TEST_F(PageSettingsDlgTest, OkStoresWhatParsesAndKeepsWhatDoesNot) {
    const bool ok = show([](TReportAllSetPageMarginDlg& d) {
        // The stored alignment 3 has no entry in the box, so nothing is selected.
        EXPECT_EQ(d.cbbAlign->currentIndex(), -1);
        EXPECT_EQ(d.edtMarginLeft->text(), QStringLiteral("15"));
        d.chkSet->setChecked(true);
        d.edtMarginLeft->setText(QStringLiteral("左"));
        d.edtMarginTop->setText(QStringLiteral("20.5"));
        d.chkSetFooter->setChecked(true);
        d.mmoCentent->setPlainText(QStringLiteral("第一行\n第二行"));
        d.btnFont->click();
        EXPECT_EQ(d.mmoCentent->font().pointSize(), 12);
        QFont styled = d.mmoCentent->font();  // the styles as a font dialog would give them
        styled.setBold(true);
        styled.setUnderline(true);
        d.mmoCentent->setFont(styled);
        d.chkSetLogoPic->setChecked(true);
        d.cbbLogoPic->setCurrentIndex(1);
        d.btnFindPic->click();
        d.btnOk->click();
        return d.result();
    });
    ASSERT_TRUE(ok);
    EXPECT_TRUE(list.UseMargins);
    EXPECT_DOUBLE_EQ(list.MarginLeft, 15);  // not a number: the old margin
    EXPECT_DOUBLE_EQ(list.MarginTop, 20.5);
    EXPECT_EQ(list.FooterAlign, 3);         // no selection: the stored value survives
    ASSERT_EQ(list.FooterLines.Count(), 2);
    EXPECT_EQ(list.FooterLines.Strings(1), QStringLiteral("第二行"));
    EXPECT_EQ(list.FooterFontSize, 12);
    // Bold is bit 1 and underline bit 4, stored together as 5.
    EXPECT_EQ(list.FooterFontStyle, 1 | 4);
    EXPECT_EQ(list.LogoPosition, 4);
    QFile in(jpeg);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The logo is kept as the encoded bytes of the file itself, not as a picture saved anew, so
    // the two texts must be equal.
    EXPECT_EQ(list.LogoPicture, PictureText(in.readAll()));

    // Opened again, the stored picture shows and "清除" empties it.
    show([](TReportAllSetPageMarginDlg& d) {
        EXPECT_FALSE(d.imgLogoPic->pixmap().isNull());
        d.btnClear->click();
        EXPECT_TRUE(d.PictureText().isEmpty());
        // Accepting without a click on the OK button is enough to store the empty picture: the
        // dialog's result decides, not the button.
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(list.LogoPicture.isEmpty());
}

}  // namespace
}  // namespace qv::reports::test
