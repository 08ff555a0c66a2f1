/*
 * Builds the option windows shown before an Excel export and turns their widgets back into a
 * settings value. Each dialog copies the settings it is given into s_, fills its widgets from them
 * and writes s_ again only in accept(), after the typed texts have been checked. A refused text
 * shows a message and returns before QDialog::accept(), so the dialog stays open and s_ keeps its
 * earlier values. RunExcelDialog decides who answers the dialog; on true the caller reads the
 * result from Settings().
 */
#include "report_engine/ui/excel_dialogs.h"

#include "platform/report/excel/excel_export.h"
#include "platform/rtl/rtl.h"
#include "report_engine/ui/library_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qv::report {

namespace {
QCheckBox* box(const QString& text, bool on, QWidget* parent) {
    auto* b = new QCheckBox(text, parent);
    b->setChecked(on);
    return b;
}
// accept() is virtual, so connecting to QDialog::accept still runs the override of the dialog
// passed in. The checks in those overrides depend on this: the OK button never closes a dialog
// around them. Cancel goes to reject(), which leaves s_ untouched.
QDialogButtonBox* buttons(QDialog* d, const QString& ok) {
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    bb->button(QDialogButtonBox::Ok)->setText(ok);
    bb->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(bb, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return bb;
}
void refuse(QWidget* parent, const QString& text) {
    LibraryMessage(parent, QMessageBox::Warning, QStringLiteral("提示"), text);
}
// The page range group of the second path's dialogs: all, the current page, or the typed
// pages (typing there picks that choice; only digits, "," and "-" are taken).
QGroupBox* pageRangeGroup(QWidget* parent, int choice, const QString& range, QRadioButton*& all,
                          QRadioButton*& current, QRadioButton*& typed, QLineEdit*& pages) {
    // A choice of 1 opens on the current page even when a range text is present. Otherwise a
    // non-empty text is enough to open on the typed pages: choice 0 with "1,3" selects the third
    // button, choice 0 with an empty text selects the first.
    auto* group = new QGroupBox(QStringLiteral("页数范围"), parent);
    auto* rg = new QGridLayout(group);
    // The three buttons exclude each other because they share the group as parent; a button
    // created under another widget would fall out of the choice.
    all = new QRadioButton(QStringLiteral("全部"), group);
    current = new QRadioButton(QStringLiteral("本页"), group);
    typed = new QRadioButton(QStringLiteral("页:"), group);
    pages = new QLineEdit(range, group);
    pages->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,\\-]*")), pages));
    (choice == 1 ? current : (choice == 2 || !range.isEmpty()) ? typed : all)->setChecked(true);
    // textEdited fires for the user's typing only, not for setText(), so code that fills the box
    // does not change the choice.
    QObject::connect(pages, &QLineEdit::textEdited, typed, [typed] { typed->setChecked(true); });
    rg->addWidget(all, 0, 0);
    rg->addWidget(current, 1, 0);
    rg->addWidget(typed, 2, 0);
    rg->addWidget(pages, 2, 1);
    auto* hint = new QLabel(QStringLiteral("输入页数/文件范围，并以逗号分隔(例如:1,3,5-12)"), group);
    hint->setWordWrap(true);
    rg->addWidget(hint, 3, 0, 1, 2);
    return group;
}
// The typed pages, when chosen, must read as a page range; otherwise the message.
bool typedPagesReadable(QWidget* dialog, const QRadioButton* typed, QLineEdit* pages) {
    // The parsed numbers are thrown away; the parse only tests the text, which the dialogs then
    // store as typed. The validator checks characters and not their order, so a text such as
    // "3--,5" can still be entered and has to be judged here. While another choice is selected the
    // text is not looked at, so a half-typed range does not hold up an export of all pages.
    std::vector<int> numbers;
    QString error;
    if (!typed->isChecked() || qv::rpt::ParseExcelPageRange(pages->text(), &numbers, &error)) return true;
    refuse(dialog, error);
    pages->setFocus();
    return false;
}
}  // namespace

bool RunExcelDialog(QDialog& dialog) {
    // An installed hook comes first, so it answers even where no dialog could be shown. Without
    // one, an unanswerable environment gives false, the same result as a cancel, and exec() is not
    // entered.
    if (LibraryDialogs().ExcelDialog) return LibraryDialogs().ExcelDialog(dialog);
    if (LibraryDialogUnanswerable()) return false;
    return dialog.exec() == QDialog::Accepted;
}

TfrOLEExcelSet::TfrOLEExcelSet(const TFreeExcelSettings& s, QWidget* parent) : QDialog(parent), s_(s) {
    setWindowTitle(QStringLiteral("输出到 Excel 文档"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    auto* page = new QGroupBox(QStringLiteral(" 页面属性 "), this);
    auto* pg = new QGridLayout(page);
    Top = new QLineEdit(qv::rtl::FloatToStr(s.TopMargin), page);
    Left = new QLineEdit(qv::rtl::FloatToStr(s.LeftMargin), page);
    // Scales are factors in the settings and whole percentages in the boxes: 1.0 shows as 100 and
    // 0.5 as 50. accept() divides by 100 again, so both places must keep the same unit.
    ScaleX = new QLineEdit(QString::number(int(s.ScaleX * 100)), page);
    ScaleY = new QLineEdit(QString::number(int(s.ScaleY * 100)), page);
    pg->addWidget(new QLabel(QStringLiteral("上边距"), page), 0, 0);
    pg->addWidget(Top, 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("左边距"), page), 1, 0);
    pg->addWidget(Left, 1, 1);
    pg->addWidget(new QLabel(QStringLiteral(" X轴"), page), 0, 2);
    pg->addWidget(ScaleX, 0, 3);
    pg->addWidget(new QLabel(QStringLiteral("%"), page), 0, 4);
    pg->addWidget(new QLabel(QStringLiteral("Y轴"), page), 1, 2);
    pg->addWidget(ScaleY, 1, 3);
    pg->addWidget(new QLabel(QStringLiteral("%"), page), 1, 4);

    auto* range = new QGroupBox(QStringLiteral("页范围"), this);
    auto* rg = new QGridLayout(range);
    Pages = new QLineEdit(s.PageRange, range);
    auto* pagesLabel = new QLabel(QStringLiteral("页(&P):"), range);
    pagesLabel->setBuddy(Pages);
    rg->addWidget(pagesLabel, 0, 0);
    rg->addWidget(Pages, 0, 1);
    rg->addWidget(new QLabel(QStringLiteral("输入页号或页范围,逗号分隔.例如: 1,3,5-12"), range), 1, 0, 1, 2);

    auto* set = new QGroupBox(QStringLiteral("设置"), this);
    auto* sg = new QGridLayout(set);
    Merged = box(QStringLiteral("合并"), s.CellsMerged, set);
    WrapWords = box(QStringLiteral("其他"), s.CellsWrapWords, set);
    Borders = box(QStringLiteral("边界"), s.CellsBorders, set);
    Styles = box(QStringLiteral("风格"), s.HighQuality, set);
    PageBreaks = box(QStringLiteral("分页输出"), s.PageBreaks, set);
    Pictures = box(QStringLiteral("图片"), s.ExportPictures, set);
    sg->addWidget(Merged, 0, 0);
    sg->addWidget(WrapWords, 0, 1);
    sg->addWidget(Borders, 1, 0);
    sg->addWidget(Styles, 1, 1);
    sg->addWidget(PageBreaks, 2, 0);
    sg->addWidget(Pictures, 2, 1);
    auto* full = new QPushButton(QStringLiteral("完整"), set);
    auto* faster = new QPushButton(QStringLiteral("更快"), set);
    auto* fastest = new QPushButton(QStringLiteral("最快"), set);
    sg->addWidget(full, 0, 2);
    sg->addWidget(faster, 1, 2);
    sg->addWidget(fastest, 2, 2);
    // The presets only set the ticks; nothing reaches s_ before accept(), and the user can still
    // change single boxes afterwards. The last argument drives styles, borders and pictures
    // together, so the middle preset keeps merging, wrapping and page breaks and drops those
    // three. The connections capture the lambda by value because this local ends with the
    // constructor.
    auto six = [this](bool merged, bool wrap, bool breaks, bool rest) {
        Merged->setChecked(merged);
        WrapWords->setChecked(wrap);
        PageBreaks->setChecked(breaks);
        Styles->setChecked(rest);
        Borders->setChecked(rest);
        Pictures->setChecked(rest);
    };
    connect(full, &QPushButton::clicked, this, [six] { six(true, true, true, true); });
    connect(faster, &QPushButton::clicked, this, [six] { six(true, true, true, false); });
    connect(fastest, &QPushButton::clicked, this, [six] { six(false, false, false, false); });

    // For a run of many exports the box is ticked and greyed, so the user cannot clear it and
    // accept() stores OpenExcelAfterExport as true, whatever value came in.
    OpenAfter = box(QStringLiteral("输出后打开Excel"), s.OpenExcelAfterExport || s.IsManyExport, this);
    OpenAfter->setEnabled(!s.IsManyExport);
    Quick = box(QStringLiteral("快速导出(推荐)"), true, this);
    Quick->setToolTip(QStringLiteral("office2003及以上版本才能支持快速导出"));
    NoHead = box(QStringLiteral("不导表头"), false, this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(page);
    lay->addWidget(range);
    lay->addWidget(set);
    lay->addWidget(OpenAfter);
    lay->addWidget(Quick);
    lay->addWidget(NoHead);
    lay->addWidget(buttons(this, QStringLiteral("确认")));
    // The size is fixed from the hint of the finished layout, so rows added to the dialog have to
    // be added above this line.
    setFixedSize(sizeHint());
}

// Every text is checked before the first field of s_ is written. Moving an assignment up between
// the checks would leave s_ half changed when a later text is refused. The range is parsed for its
// validity only; the text itself is what gets stored.
void TfrOLEExcelSet::accept() {
    std::vector<int> pages;
    QString error;
    if (!qv::rpt::ParseExcelPageRange(Pages->text(), &pages, &error)) {
        refuse(this, error);
        Pages->setFocus();
        return;
    }
    // toInt() reports failure for an empty text and for a fraction such as "80.5", and the
    // comparison then turns away zero and negative scales. "75" passes and is stored as 0.75.
    bool okX = false, okY = false;
    const int sx = ScaleX->text().trimmed().toInt(&okX), sy = ScaleY->text().trimmed().toInt(&okY);
    if (!okX || !okY || sx <= 0 || sy <= 0) {
        refuse(this, QStringLiteral("缩放比例必须是正整数。"));
        return;
    }
    // Margins only have to read as numbers; unlike the scales, zero is a normal value here and is
    // also the default.
    double top = 0, left = 0;
    if (!qv::rtl::TryStrToFloat(Top->text().trimmed(), top) || !qv::rtl::TryStrToFloat(Left->text().trimmed(), left)) {
        refuse(this, QStringLiteral("边距必须是数字。"));
        return;
    }
    // Settings without a box in this dialog, FastExport and IsManyExport, keep the values they
    // came in with, because s_ is updated field by field and not rebuilt.
    s_.CellsMerged = Merged->isChecked();
    s_.CellsWrapWords = WrapWords->isChecked();
    s_.CellsBorders = Borders->isChecked();
    s_.HighQuality = Styles->isChecked();
    s_.PageBreaks = PageBreaks->isChecked();
    s_.ExportPictures = Pictures->isChecked();
    s_.OpenExcelAfterExport = OpenAfter->isChecked();
    s_.ExportXML = Quick->isChecked();
    s_.HasPageHead = NoHead->isChecked();
    s_.PageRange = Pages->text();
    s_.ScaleX = sx / 100.0;
    s_.ScaleY = sy / 100.0;
    s_.TopMargin = top;
    s_.LeftMargin = left;
    QDialog::accept();
}

TfrxXLSExportDialog::TfrxXLSExportDialog(const TFastExcelSettings& s, QWidget* parent) : QDialog(parent), s_(s) {
    setWindowTitle(QStringLiteral("导出到 Excel"));
    // The helper creates the radio buttons and the page box and hands them back through reference
    // parameters, so these members have no value before this call.
    QGroupBox* range = pageRangeGroup(this, s.PageChoice, s.PageRange, All, Current, PagesChoice, Pages);

    auto* set = new QGroupBox(QStringLiteral("导出设置"), this);
    auto* sg = new QGridLayout(set);
    Merge = box(QStringLiteral("合并单元格"), s.MergeCells, set);
    Wysiwyg = box(QStringLiteral("所见即所得"), s.Wysiwyg, set);
    Continuous = box(QStringLiteral("继续"), s.Continuous, set);
    Pictures = box(QStringLiteral("图像"), s.ExportPictures, set);
    AsText = box(QStringLiteral("作为文本"), s.AsText, set);
    Background = box(QStringLiteral("背景"), s.Background, set);
    Fast = box(QStringLiteral("快速导出"), s.FastExport, set);
    PageBreaks = box(QStringLiteral("分页"), s.PageBreaks, set);
    GridLines = box(QStringLiteral("网格线"), s.GridLines, set);
    // The order of this array is the order on screen, two boxes to a row: index 7 lands in row 3,
    // column 1, and the ninth box stands alone in row 4. A new box needs both an entry here and a
    // higher loop bound.
    QCheckBox* all[] = {Merge, Wysiwyg, Continuous, Pictures, AsText, Background, Fast, PageBreaks, GridLines};
    for (int i = 0; i < 9; ++i) sg->addWidget(all[i], i / 2, i % 2);
    // With CallerFile set the box still exists, hidden and unticked, so accept() can read it
    // without a null check.
    OpenAfter = box(QStringLiteral("在导出后打开 Excel"), !s.CallerFile && s.OpenExcelAfterExport, this);
    OpenAfter->setVisible(!s.CallerFile);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(range);
    lay->addWidget(set);
    lay->addWidget(OpenAfter);
    lay->addWidget(buttons(this, QStringLiteral("确定")));
}

void TfrxXLSExportDialog::accept() {
    if (!typedPagesReadable(this, PagesChoice, Pages)) return;
    // The buttons map to 1 for the current page, 2 for the typed pages and 0 for everything. The
    // text is stored whichever button is chosen, so whoever uses the settings has to look at
    // PageChoice before PageRange.
    s_.PageChoice = Current->isChecked() ? 1 : PagesChoice->isChecked() ? 2 : 0;
    s_.PageRange = Pages->text();
    s_.MergeCells = Merge->isChecked();
    s_.Wysiwyg = Wysiwyg->isChecked();
    s_.Continuous = Continuous->isChecked();
    s_.ExportPictures = Pictures->isChecked();
    s_.AsText = AsText->isChecked();
    s_.Background = Background->isChecked();
    s_.FastExport = Fast->isChecked();
    s_.PageBreaks = PageBreaks->isChecked();
    s_.GridLines = GridLines->isChecked();
    // CallerFile is tested again here, so the option stays off even if code ticks the hidden box.
    s_.OpenExcelAfterExport = !s_.CallerFile && OpenAfter->isChecked();
    QDialog::accept();
}

TfrxXMLExportDialog::TfrxXMLExportDialog(const TFastXmlSettings& s, QWidget* parent) : QDialog(parent), s_(s) {
    setWindowTitle(QStringLiteral("导出到 Excel"));
    QGroupBox* range = pageRangeGroup(this, s.PageChoice, s.PageRange, All, Current, PagesChoice, Pages);

    auto* set = new QGroupBox(QStringLiteral("导出设置"), this);
    auto* sg = new QGridLayout(set);
    // One box stands for two settings: it opens ticked when empty lines are dropped or when page
    // headers and footers are suppressed. accept() writes both from it, so after OK the two always
    // agree.
    Continuous = box(QStringLiteral("继续"), !s.EmptyLines || s.SuppressPageHeadersFooters, set);
    // Page breaks give way to continuous output. With EmptyLines false and ExportPageBreaks true
    // the dialog opens with the first box ticked and this one clear. The state is read from the
    // Continuous box, which therefore has to be created first.
    PageBreaks = box(QStringLiteral("分页"), s.ExportPageBreaks && !Continuous->isChecked(), set);
    Wysiwyg = box(QStringLiteral("所见即所得"), s.Wysiwyg, set);
    Background = box(QStringLiteral("背景"), s.Background, set);
    sg->addWidget(Continuous, 0, 0);
    sg->addWidget(PageBreaks, 0, 1);
    sg->addWidget(Wysiwyg, 1, 0);
    sg->addWidget(Background, 1, 1);

    auto* split = new QGroupBox(QStringLiteral("分页设置"), this);
    auto* pg = new QGridLayout(split);
    NotSplit = new QRadioButton(QStringLiteral("不分页"), split);
    ReportPages = new QRadioButton(QStringLiteral("使用报表页码"), split);
    PrintOnPrev = new QRadioButton(QStringLiteral("使用打印上页"), split);
    RowsChoice = new QRadioButton(QStringLiteral("行数"), split);
    // A count of zero or less is shown as an empty box, not as "0". The validator lets digits
    // through and also accepts an empty text, so the lower limit is left to accept().
    Rows = new QLineEdit(s.RowsCount > 0 ? QString::number(s.RowsCount) : QString(), split);
    Rows->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Rows));
    connect(Rows, &QLineEdit::textEdited, this, [this] { RowsChoice->setChecked(true); });
    QRadioButton* chosen[] = {NotSplit, ReportPages, PrintOnPrev, RowsChoice};
    // The numeric value of Split is the index into this array, so the array must follow the order
    // of the enumeration's values and needs an entry for each of them.
    chosen[int(s.Split)]->setChecked(true);
    pg->addWidget(NotSplit, 0, 0);
    pg->addWidget(ReportPages, 0, 1);
    pg->addWidget(PrintOnPrev, 1, 0);
    pg->addWidget(RowsChoice, 1, 1);
    pg->addWidget(Rows, 1, 2);

    OpenAfter = box(QStringLiteral("在导出后打开 Excel"), true, this);
    NoHead = box(QStringLiteral("不导表头"), s.HasPageHead, this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(range);
    lay->addWidget(set);
    lay->addWidget(split);
    lay->addWidget(OpenAfter);
    lay->addWidget(NoHead);
    lay->addWidget(buttons(this, QStringLiteral("确定")));
}

void TfrxXMLExportDialog::accept() {
    if (!typedPagesReadable(this, PagesChoice, Pages)) return;
    // toInt() gives 0 for an empty text and for a number too large for an int, so both are caught
    // by the same test as a typed zero. The count matters only while the row split is chosen; with
    // another split an empty box is accepted.
    const int rows = Rows->text().toInt();
    if (RowsChoice->isChecked() && rows <= 0) {
        refuse(this, QStringLiteral("行数必须是正整数。"));
        Rows->setFocus();
        return;
    }
    s_.PageChoice = Current->isChecked() ? 1 : PagesChoice->isChecked() ? 2 : 0;
    s_.PageRange = Pages->text();
    s_.EmptyLines = !Continuous->isChecked();
    s_.SuppressPageHeadersFooters = Continuous->isChecked();
    // The two boxes can both be ticked on screen, since neither disables the other; continuous
    // output wins and the page breaks are stored as off.
    s_.ExportPageBreaks = PageBreaks->isChecked() && !Continuous->isChecked();
    s_.Wysiwyg = Wysiwyg->isChecked();
    s_.Background = Background->isChecked();
    s_.Split = ReportPages->isChecked()   ? qv::rpt::TSplitToSheet::ssRPages
               : PrintOnPrev->isChecked() ? qv::rpt::TSplitToSheet::ssPrintOnPrev
               : RowsChoice->isChecked()  ? qv::rpt::TSplitToSheet::ssRowsCount
                                          : qv::rpt::TSplitToSheet::ssNotSplit;
    // A count left in the box is dropped when another split is chosen: 50 typed and then no split
    // selected stores 0.
    s_.RowsCount = s_.Split == qv::rpt::TSplitToSheet::ssRowsCount ? rows : 0;
    s_.OpenExcelAfterExport = OpenAfter->isChecked();
    s_.HasPageHead = NoHead->isChecked();
    QDialog::accept();
}

}  // namespace qv::report
