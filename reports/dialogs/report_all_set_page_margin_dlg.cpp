/*
 * Shows the print settings of a report list in a form and writes them back on request. The
 * constructor builds the widgets and then fills them from the list, and from there on the user's
 * changes live in the widgets and in fPicture. The list itself is written by SaveSettings, which
 * ShowReportAllSetPageMarginDlg calls after the dialog was accepted. The footer editor doubles as
 * the store of the chosen font, while the logo is kept as Base64 text beside its preview.
 */
#include "reports/dialogs/report_all_set_page_margin_dlg.h"

#include "app/windows/message_boxes.h"
#include "documents/records/report_list.h"
#include "reports/dialogs/page_settings.h"
#include "reports/dialogs/report_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::reports {

// The dialog keeps a reference to AList, so the list has to outlive it. The widgets must exist
// before loadSettings fills them.
TReportAllSetPageMarginDlg::TReportAllSetPageMarginDlg(documents::TReportList& AList, QWidget* AParent)
    : app::TBaseDlg(AParent), fList(AList) {
    setWindowTitle(QStringLiteral("统一设置报表参数"));
    buildWindow();
    loadSettings();
}

void TReportAllSetPageMarginDlg::buildWindow() {
    // The fields are created under the dialog; adding them to a group's grid makes that group box
    // their parent, which also deletes them.
    auto edit = [this] {
        auto* e = new QLineEdit(this);
        e->setMaximumWidth(80);
        return e;
    };
    auto* layout = new QVBoxLayout(this);

    auto* margins = new QGroupBox(this);
    auto* mg = new QGridLayout(margins);
    chkSet = new QCheckBox(QStringLiteral("统一设置报表边距"), margins);
    mg->addWidget(chkSet, 0, 0, 1, 4);
    edtMarginLeft = edit();
    edtMarginTop = edit();
    edtMarginRight = edit();
    edtMarginBottom = edit();
    const std::pair<const char*, QLineEdit*> fields[] = {
        {"左边距：", edtMarginLeft}, {"上边距：", edtMarginTop}, {"右边距：", edtMarginRight}, {"下边距：", edtMarginBottom}};
    // Two label and field pairs fit in a row, below the check box in row 0: i = 3 puts the label
    // at row 2, column 2 and the field at column 3.
    for (int i = 0; i < 4; ++i) {
        mg->addWidget(new QLabel(QString::fromUtf8(fields[i].first), margins), 1 + i / 2, (i % 2) * 2);
        mg->addWidget(fields[i].second, 1 + i / 2, (i % 2) * 2 + 1);
    }
    mg->addWidget(new QLabel(QStringLiteral("(毫米)"), margins), 2, 4);
    layout->addWidget(margins);

    auto* footer = new QGroupBox(this);
    auto* fg = new QGridLayout(footer);
    chkSetFooter = new QCheckBox(QStringLiteral("统一设置页脚"), footer);
    fg->addWidget(chkSetFooter, 0, 0, 1, 2);
    edtFooterHeight = edit();
    fg->addWidget(new QLabel(QStringLiteral("高度："), footer), 1, 0);
    fg->addWidget(edtFooterHeight, 1, 1);
    cbbAlign = new QComboBox(footer);
    // The item order has to match the alignment table behind FooterAlignIndex: the stored values
    // 1, 2 and 4 are items 0, 1 and 2.
    cbbAlign->addItems({QStringLiteral("居左"), QStringLiteral("居中"), QStringLiteral("居右")});
    fg->addWidget(cbbAlign, 1, 2);
    btnFont = new QPushButton(QStringLiteral("设置字体"), footer);
    fg->addWidget(btnFont, 1, 3);
    fg->addWidget(new QLabel(QStringLiteral("请在下方输入脚本内容，回车换行。"), footer), 2, 0, 1, 4);
    mmoCentent = new QPlainTextEdit(footer);
    mmoCentent->setMinimumHeight(80);
    fg->addWidget(mmoCentent, 3, 0, 1, 4);
    layout->addWidget(footer);

    auto* logo = new QGroupBox(this);
    auto* lg = new QGridLayout(logo);
    chkSetLogoPic = new QCheckBox(QStringLiteral("统一设置图标"), logo);
    lg->addWidget(chkSetLogoPic, 0, 0, 1, 2);
    cbbLogoPic = new QComboBox(logo);
    // Two items for the stored positions 1 and 4, in that order.
    cbbLogoPic->addItems({QStringLiteral("居左"), QStringLiteral("居右")});
    lg->addWidget(cbbLogoPic, 0, 2);
    edtLogoLeft = edit();
    edtLogoLeft->setToolTip(QStringLiteral("左右边距"));
    edtLogoTop = edit();
    edtLogoWidth = edit();
    edtLogoHeight = edit();
    const std::pair<const char*, QLineEdit*> logoFields[] = {
        {"边距：", edtLogoLeft}, {"上边距：", edtLogoTop}, {"宽度：", edtLogoWidth}, {"高度：", edtLogoHeight}};
    for (int i = 0; i < 4; ++i) {
        lg->addWidget(new QLabel(QString::fromUtf8(logoFields[i].first), logo), 1 + i / 2, (i % 2) * 2);
        lg->addWidget(logoFields[i].second, 1 + i / 2, (i % 2) * 2 + 1);
    }
    lg->addWidget(new QLabel(QStringLiteral("(毫米)"), logo), 2, 4);
    imgLogoPic = new QLabel(logo);
    imgLogoPic->setFixedSize(96, 96);
    imgLogoPic->setFrameShape(QFrame::Box);
    imgLogoPic->setAlignment(Qt::AlignCenter);
    // The preview spans the three rows of the grid, next to the two buttons in column 6.
    lg->addWidget(imgLogoPic, 0, 5, 3, 1);
    btnFindPic = new QPushButton(QStringLiteral("选择图片"), logo);
    btnClear = new QPushButton(QStringLiteral("清除"), logo);
    lg->addWidget(btnFindPic, 0, 6);
    lg->addWidget(btnClear, 1, 6);
    layout->addWidget(logo);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnOk->setDefault(true);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    // OK merely closes the dialog with Accepted; code that runs the dialog itself has to call
    // SaveSettings afterwards.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnFont, &QPushButton::clicked, this, [this] { btnFontClick(); });
    connect(btnFindPic, &QPushButton::clicked, this, [this] { btnFindPicClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
}

// Fills the widgets from the list without changing it. A stored alignment or position outside the
// known values leaves its combo without a selection, and SaveSettings then keeps the stored value.
void TReportAllSetPageMarginDlg::loadSettings() {
    chkSet->setChecked(fList.UseMargins);
    edtMarginLeft->setText(MarginText(fList.MarginLeft));
    edtMarginTop->setText(MarginText(fList.MarginTop));
    edtMarginRight->setText(MarginText(fList.MarginRight));
    edtMarginBottom->setText(MarginText(fList.MarginBottom));
    chkSetFooter->setChecked(fList.UseFooter);
    edtFooterHeight->setText(QString::number(fList.FooterHeight));
    cbbAlign->setCurrentIndex(FooterAlignIndex(fList.FooterAlign));
    QFont font(fList.FooterFontName, fList.FooterFontSize);
    // The same bits that FontStyleBits packs: a stored 5 turns on bold and underline.
    font.setBold(fList.FooterFontStyle & 1);
    font.setItalic(fList.FooterFontStyle & 2);
    font.setUnderline(fList.FooterFontStyle & 4);
    font.setStrikeOut(fList.FooterFontStyle & 8);
    // The editor shows the footer in its real font, and SaveSettings reads the font back from
    // here.
    mmoCentent->setFont(font);
    QStringList lines;
    for (int i = 0; i < fList.FooterLines.Count(); ++i)
        lines << fList.FooterLines.Strings(i);
    mmoCentent->setPlainText(lines.join(u'\n'));
    chkSetLogoPic->setChecked(fList.UseLogo);
    cbbLogoPic->setCurrentIndex(LogoPositionIndex(fList.LogoPosition));
    edtLogoLeft->setText(QString::number(fList.LogoMargin));
    edtLogoTop->setText(QString::number(fList.LogoTop));
    edtLogoWidth->setText(QString::number(fList.LogoWidth));
    edtLogoHeight->setText(QString::number(fList.LogoHeight));
    fPicture = fList.LogoPicture;
    // With no picture stored the preview stays as built, empty.
    if (!fPicture.isEmpty())
        showPicture(PictureBytes(fPicture));
}

// Touches the preview alone and leaves fPicture as it is. Bytes that Qt cannot decode as an image
// clear the preview.
void TReportAllSetPageMarginDlg::showPicture(const QByteArray& ABytes) {
    const QImage image = QImage::fromData(ABytes);
    if (image.isNull()) {
        imgLogoPic->clear();
        return;
    }
    // The picture is fitted into the 96 by 96 label with its proportions kept: 200 by 100 pixels
    // are shown as 96 by 48.
    imgLogoPic->setPixmap(QPixmap::fromImage(image).scaled(imgLogoPic->size(), Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation));
}

// Copies the form into the list, falling back to the stored value field by field. With a left
// margin of 20 stored, typing "abc" keeps 20, and the other fields are still taken over. The
// values are written even where their check box is off, so switching a group off does not lose its
// numbers.
void TReportAllSetPageMarginDlg::SaveSettings() {
    fList.UseMargins = chkSet->isChecked();
    fList.MarginLeft = MarginOf(edtMarginLeft->text(), fList.MarginLeft);
    fList.MarginTop = MarginOf(edtMarginTop->text(), fList.MarginTop);
    fList.MarginRight = MarginOf(edtMarginRight->text(), fList.MarginRight);
    fList.MarginBottom = MarginOf(edtMarginBottom->text(), fList.MarginBottom);
    fList.UseFooter = chkSetFooter->isChecked();
    fList.FooterHeight = WholeNumberOf(edtFooterHeight->text(), fList.FooterHeight);
    fList.FooterAlign = FooterAlignOf(cbbAlign->currentIndex(), fList.FooterAlign);
    const QFont font = mmoCentent->font();
    fList.FooterFontName = font.family();
    // QFont reports -1 as point size when the font was set in pixels; the stored size is kept
    // then.
    fList.FooterFontSize = font.pointSize() > 0 ? font.pointSize() : fList.FooterFontSize;
    fList.FooterFontStyle = FontStyleBits(font.bold(), font.italic(), font.underline(), font.strikeOut());
    const QString text = mmoCentent->toPlainText();
    // Splitting an empty text would give one empty line, so an empty editor is stored as no lines
    // at all.
    fList.FooterLines.Assign(text.isEmpty() ? QStringList() : text.split(u'\n'));
    fList.UseLogo = chkSetLogoPic->isChecked();
    fList.LogoPosition = LogoPositionOf(cbbLogoPic->currentIndex(), fList.LogoPosition);
    fList.LogoMargin = WholeNumberOf(edtLogoLeft->text(), fList.LogoMargin);
    fList.LogoTop = WholeNumberOf(edtLogoTop->text(), fList.LogoTop);
    fList.LogoWidth = WholeNumberOf(edtLogoWidth->text(), fList.LogoWidth);
    fList.LogoHeight = WholeNumberOf(edtLogoHeight->text(), fList.LogoHeight);
    fList.LogoPicture = fPicture;
}

// The chosen font goes to the editor and reaches the list with SaveSettings, so cancelling the
// settings dialog drops it.
void TReportAllSetPageMarginDlg::btnFontClick() {
    QFontDialog dlg(mmoCentent->font(), this);
    if (app::ExecDialog(&dlg) == QDialog::Accepted)
        mmoCentent->setFont(dlg.currentFont());
}

void TReportAllSetPageMarginDlg::btnFindPicClick() {
    // One file is asked for; cancelling, a missing file or one that cannot be opened leaves the
    // present picture unchanged without a message.
    const QStringList files = askOpenFiles(QStringLiteral("图像(*.jpg *.jpeg)|*.jpg;*.jpeg"), false);
    if (files.isEmpty() || !QFileInfo::exists(files.first()))
        return;
    QFile in(files.first());
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = in.readAll();
    // The file's own bytes are encoded, not the scaled preview, so the logo keeps its full
    // resolution.
    fPicture = reports::PictureText(bytes);
    showPicture(bytes);
}

// Clears the text together with the preview, since the text is what SaveSettings stores; the list
// keeps its old picture until then.
void TReportAllSetPageMarginDlg::btnClearClick() {
    imgLogoPic->clear();
    fPicture.clear();
}

// A null list shows nothing and counts as not accepted. Saving happens after the dialog has closed
// but while its widgets still exist, because SaveSettings reads from them.
bool ShowReportAllSetPageMarginDlg(documents::TReportList* AList, QWidget* AParent) {
    if (!AList)
        return false;
    TReportAllSetPageMarginDlg dlg(*AList, AParent);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    dlg.SaveSettings();
    return true;
}

}  // namespace qv::reports
