/*
 * Writes tree-list grids and tender material lines to new xlsx workbooks, and lays out name and
 * value pairs as boxed text. For the bill grid the title is built first, a callback asks for the
 * file, and the general grid export then walks the data source depth first, so the rows come from
 * the source and not from what is expanded on screen. Number columns are formatted as the grid
 * shows them and read back, so the cell holds the rounded figure. Both workbook exports raise the
 * wait window at the start and take it down after saving, before they report the result.
 */
#include "project_window/exports/grid_excel_export.h"

#include "app/grid/budget_tree_list.h"
#include "app/system/client_utils.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "platform/rtl/grouped_numbers.h"
#include "platform/rtl/half_up.h"
#include "platform/rtl/rtl.h"
#include "platform/workbook/workbook_writer.h"

#include <functional>

namespace qv::project_window {

using qv::app::TBudgetTreeList;
using qv::app::TBudgetTreeListColumn;
using qv::app::TColumnKind;
using qv::app::TTreeListRow;

// The value is not cut here, but AppendPropertyBox cuts the whole entry to 70: after 25 for the
// name and 1 for "=", 44 remain for the value.
QString PropertyEntry(const QString& name, const QString& value) {
    // Names are cut by code-page bytes, as the fixed-width listing always was.
    return qv::app::FixedWidthText(name, 25) + QLatin1Char('=') + value;
}

// The border matches the lines: 2 + 70 + 3 + 70 + 2 makes 147, as do 145 dashes and two "+". Three
// entries give two lines, the second with a blank right half; no entries give just the two
// borders.
void AppendPropertyBox(const QStringList& entries, QStringList& target) {
    const QString border = QLatin1Char('+') + QString(145, QLatin1Char('-')) + QLatin1Char('+');
    target << border;
    for (qsizetype i = 0; i < entries.size(); i += 2) {
        const QString second = i + 1 < entries.size() ? entries[i + 1] : QString();
        // Both texts go into one arg call, so a "%2" inside the first entry stays as it is.
        // Chained calls would take it for a place to fill.
        target << QStringLiteral("| %1 | %2 |")
                      .arg(qv::app::FixedWidthText(entries[i], 70), qv::app::FixedWidthText(second, 70));
    }
    target << border;
}

void FormatExcelTitle(qv::workbook::TWorkbookWriter& w, int sheet, const qv::workbook::TRange& range,
                      const QString& title) {
    qv::workbook::TCellFormat f;
    f.fontName = QStringLiteral("楷体");
    f.fontSize = 16;
    w.MergeRange(sheet, range, title, f);
}

// "#,##0.00" comes back unchanged, while "0.##", "0.", ".00" and an empty format all give the
// empty string.
QString SpreadsheetNumberFormat(const QString& displayFormat) {
    // Only fixed decimals carry over: the cell holds the figure as shown, so the general
    // format already shows optional decimals ("0.##") as the grid does.
    const qsizetype dot = displayFormat.indexOf(QLatin1Char('.'));
    const QString whole = displayFormat.left(dot < 0 ? displayFormat.size() : dot);
    const QString decimals = dot < 0 ? QString() : displayFormat.mid(dot + 1);
    auto only = [](const QString& text, QLatin1String chars) {
        // An empty text passes this test, so an empty whole part and a dot without decimals are
        // checked separately below.
        for (const QChar c : text)
            if (!QString(chars).contains(c)) return false;
        return true;
    };
    if (whole.isEmpty() || !only(whole, QLatin1String("0#,")) || !only(decimals, QLatin1String("0")) ||
        (dot >= 0 && decimals.isEmpty()))
        return QString();
    const bool grouped = whole.contains(QLatin1Char(','));
    // The whole part is reduced to one of four patterns, so extra leading zeros are dropped:
    // "000.0" becomes "0.0".
    QString format = whole.contains(QLatin1Char('0')) ? (grouped ? QStringLiteral("#,##0") : QStringLiteral("0"))
                                                      : (grouped ? QStringLiteral("#,###") : QStringLiteral("#"));
    if (!decimals.isEmpty()) format += QLatin1Char('.') + decimals;
    return format;
}

bool ExportTreeListToExcel(const TBudgetTreeList& grid, const QString& title, const QString& fileName,
                           QString* error, QString* written) {
    qv::app::ShowWaitForm(QStringLiteral("创建Excel文件..."), 0);
    QString target = fileName;
    // "a.xls" becomes "a.xlsx"; a name already ending in ".xlsx" does not match and stays. The
    // changed name is handed back through written before saving, so it is set even when the save
    // fails.
    if (target.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) target += QLatin1Char('x');
    if (written) *written = target;
    qv::workbook::TWorkbookWriter w(target);
    const int sheet = w.AddSheet(QStringLiteral("Shee1"));
    // Rows and columns count from 0 here. The title spans ten columns whatever the number of
    // exported ones.
    FormatExcelTitle(w, sheet, {0, 0, 0, 9}, title);
    std::vector<const TBudgetTreeListColumn*> columns;
    for (int i = 0; i < grid.VisibleColumnCount(); ++i)
        if (const TBudgetTreeListColumn* c = grid.VisibleColumn(i)) columns.push_back(c);
    qv::workbook::TCellFormat caption;
    caption.fontName = QStringLiteral("楷体");
    caption.fontSize = 12;
    // Qt gives -1 as the point size of a font set in pixels, hence the fallback to 9. A column 90
    // wide at 9 points gets the width 90 / 9 + 1 = 11.
    const double fontPoints = grid.font().pointSizeF() > 0 ? grid.font().pointSizeF() : 9;
    for (size_t i = 0; i < columns.size(); ++i) {
        w.WriteText(sheet, 1, int(i) + 1, columns[i]->Caption(), caption);
        w.SetColumnWidth(sheet, int(i) + 1, int(i) + 1, columns[i]->Width() / fontPoints + 1);
    }
    qv::app::SetWaitFormTitle(QStringLiteral("正在导出") + title);
    // Row 0 holds the title and row 1 the captions. The counter is shared by all levels of the
    // walk below.
    int row = 2;
    qv::app::ITreeListSource* source = grid.Source();
    // A std::function, because the lambda has to call itself. A grid without a source counts as
    // having no rows, so only title and captions are written.
    std::function<void(TTreeListRow)> walk = [&](TTreeListRow parent) {
        const int n = source ? source->RowCount(parent) : 0;
        for (int k = 0; k < n; ++k) {
            const TTreeListRow r = source->Row(parent, k);
            for (size_t i = 0; i < columns.size(); ++i) {
                const TBudgetTreeListColumn* c = columns[i];
                const QString value = source->Text(r, c->DataIndex());
                if (c->Kind() == TColumnKind::Number) {
                    // The figure the grid shows, as a number cell that shows it the same way;
                    // an empty number stays an empty cell, a text that is no figure stays text.
                    if (value.trimmed().isEmpty()) continue;
                    double d = 0;
                    // For "1234.567" under "#,##0.00" the shown text is "1,234.57", and the
                    // grouped parse below overwrites d with 1234.57. The full raw value does not
                    // reach the cell.
                    const QString shown = !c->DisplayFormat().isEmpty() && qv::rtl::TryStrToFloat(value, d)
                                              ? qv::rtl::FormatFloatHalfUp(c->DisplayFormat(), d)
                                              : value;
                    // Tested again because formatting may leave nothing to show.
                    if (shown.trimmed().isEmpty()) continue;
                    if (qv::rtl::TryStrToFloatGrouped(shown, d)) {
                        qv::workbook::TCellFormat number;
                        number.numberFormat = SpreadsheetNumberFormat(c->DisplayFormat());
                        w.WriteNumber(sheet, row, int(i) + 1, d, number);
                    } else {
                        w.WriteText(sheet, row, int(i) + 1, shown);
                    }
                } else if (!value.isEmpty()) {
                    qv::workbook::TCellFormat text;
                    text.textPrefix = true;
                    w.WriteText(sheet, row, int(i) + 1, value, text);
                }
            }
            // Advanced before the children are walked, so they land directly under their parent.
            ++row;
            walk(r);
        }
    };
    // 0 stands for the level above the top rows.
    walk(0);
    QString failure;
    const bool ok = w.Save(&failure);
    // Taken down before the result is looked at, so neither a failure nor the message box leaves
    // it standing.
    qv::app::HideWaitForm();
    if (!ok) {
        if (error) *error = failure;
        return false;
    }
    qv::app::ShowMessage(qv::app::TMessageKind::mkInformation, QStringLiteral("提示"), QStringLiteral("导出成功!"));
    return true;
}

}  // namespace qv::project_window

#include "app/windows/share_data.h"

#include <QFileDialog>
#include <QFileInfo>

namespace qv::project_window {

// Without shared data the answer is empty, which callers treat like a cancelled dialog.
QString AskSaveOtherFileName(const QString& ext, const QString& filter, const QString& proposed,
                             const QString& folder) {
    qv::app::TShareData* share = qv::app::ShareData();
    return share ? share->AskSaveOtherFileName(ext, filter, proposed, folder) : QString();
}

// An empty name is answered at once, not resolved as a path, so a document without a file proposes
// no folder.
QString ExportFolderOf(const QString& documentFile) {
    return documentFile.isEmpty() ? QString() : QFileInfo(documentFile).absolutePath();
}

QString BillGridExportName(const QString& pageKey, const QString& pageTitle) {
    return pageKey + QLatin1Char('-') + pageTitle;
}

// The same text serves as proposed file name and as sheet title: key "A1" and title "Bill" give
// "A1-Bill". False can mean no page, a cancelled dialog or a failed save.
bool ExportBillGridToExcel(const qv::app::TBudgetTreeList& grid, bool hasPage, const QString& pageKey,
                           const QString& pageTitle, const QString& folder, const TAskSaveName& ask) {
    if (!hasPage) return false;
    const QString title = BillGridExportName(pageKey, pageTitle);
    // Written as xlsx: the dialog offers what is written.
    const QString file = ask(QStringLiteral("xlsx"), QStringLiteral("Excel文件(*.xlsx)"), title, folder);
    if (file.isEmpty()) return false;
    return ExportTreeListToExcel(grid, title, file);
}

}  // namespace qv::project_window

namespace qv::project_window {

bool ExportTenderMaterialsToExcel(const QString& fileName, const std::vector<std::optional<TTenderMaterialLine>>& lines,
                                  QString* error) {
    qv::app::ShowWaitForm(QStringLiteral("创建Excel文件..."), 0);
    QString target = fileName;
    if (target.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) target += QLatin1Char('x');
    qv::workbook::TWorkbookWriter w(target);
    const int sheet = w.AddSheet(QStringLiteral("招标要求材料汇总"));
    // The order is tied to the writes below: columns 0 to 4 come from cells, 5 is the price and 6
    // to 11 come from rest. A change here needs the same change there.
    const char* const captions[12] = {"序号", "编号", "名称", "规格", "单位", "价格", "关联清单", "备注",
                                      "A文本", "B文本", "C文本", "D文本"};
    qv::workbook::TCellFormat text;
    text.textPrefix = true;
    // "@" is the spreadsheet's text format; it keeps a code such as "001" from being treated as
    // the number 1.
    text.numberFormat = QStringLiteral("@");
    for (int c = 0; c < 12; ++c) {
        w.WriteText(sheet, 0, c, QString::fromUtf8(captions[c]), text);
        w.SetColumnWidth(sheet, c, c, 10);
    }
    qv::app::SetWaitFormTitle(QStringLiteral("正在导出招标要求材料"));
    int row = 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Set before the missing entries are skipped, so the progress follows the index in lines
        // and not the rows written.
        qv::app::SetWaitFormPosition(int(i) + 1);
        if (!lines[i]) continue;
        const TTenderMaterialLine& l = *lines[i];
        // The serial number comes from i and the sheet position from row: with the second of three
        // entries missing, rows 1 and 2 carry the numbers 1 and 3.
        const QString cells[5] = {QString::number(i + 1), l.Code, l.Name, l.Spec, l.Units};
        for (int c = 0; c < 5; ++c) w.WriteText(sheet, row, c, cells[c], text);
        // The one column whose data is written as a number, so the prices can be calculated with.
        w.WriteNumber(sheet, row, 5, l.Price);
        const QString rest[6] = {l.AnswerGuid.isEmpty() ? QStringLiteral("否") : QStringLiteral("是"), l.Remark,
                                 l.AText, l.BText, l.CText, l.DText};
        for (int c = 0; c < 6; ++c) w.WriteText(sheet, row, 6 + c, rest[c], text);
        ++row;
    }
    QString failure;
    const bool ok = w.Save(&failure);
    qv::app::HideWaitForm();
    if (!ok) {
        if (error) *error = failure;
        return false;
    }
    qv::app::ShowMessage(qv::app::TMessageKind::mkInformation, QStringLiteral("提示"), QStringLiteral("导出成功!"));
    return true;
}

}  // namespace qv::project_window
