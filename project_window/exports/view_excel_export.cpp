/*
 * Writes the contents of a table or tree view to a workbook and saves it. The visible header
 * sections are gathered once, and both the caption row and the recursive walk over the model use
 * that list, which keeps captions and cells in step. IsExportedFigure decides for each cell
 * between number and text.
 */
#include "project_window/exports/view_excel_export.h"

#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "platform/rtl/rtl.h"
#include "platform/workbook/workbook_writer.h"
#include "project_window/exports/grid_excel_export.h"

#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

#include <functional>
#include <vector>

namespace qv::project_window {

bool IsExportedFigure(const QString& AText, double& AValue) {
    const QString t = AText.trimmed();
    if (t.isEmpty())
        return false;
    // "001" or "0101" name things; "0", "0.5" and "-0.5" are figures.
    const QString digits = t.startsWith(u'-') ? t.mid(1) : t;
    // The second character decides: "-0.5" is tested as "0.5" and goes on to the conversion, while
    // "-01" is tested as "01" and stays text.
    if (digits.size() > 1 && digits.at(0) == u'0' && digits.at(1).isDigit())
        return false;
    return rtl::TryStrToFloat(t, AValue);
}

bool ExportItemViewToExcel(const QAbstractItemView& AView, const QString& ATitle, const QString& AFileName,
                           QString* AError, QString* AWritten) {
    const QAbstractItemModel* model = AView.model();
    // Tables and trees reach their column header by different calls. Other kinds of view leave
    // this null and end in the error below.
    const QHeaderView* header = nullptr;
    if (auto* table = qobject_cast<const QTableView*>(&AView))
        header = table->horizontalHeader();
    else if (auto* tree = qobject_cast<const QTreeView*>(&AView))
        header = tree->header();
    if (!model || !header) {
        if (AError)
            *AError = QStringLiteral("没有可导出的内容。");
        return false;
    }
    app::ShowWaitForm(QStringLiteral("创建Excel文件..."), 0);
    // Hides the wait form in its destructor, so that a failed save removes it too.
    struct THide {
        ~THide() { app::HideWaitForm(); }
    } hide;
    QString target = AFileName;
    if (target.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        target += u'x';
    if (AWritten)
        *AWritten = target;
    workbook::TWorkbookWriter w(target);
    const int sheet = w.AddSheet(QStringLiteral("Shee1"));
    FormatExcelTitle(w, sheet, {0, 0, 0, 9}, ATitle);
    std::vector<int> columns;  // logical indexes in display order
    for (int v = 0; v < header->count(); ++v) {
        // Position and logical index differ once sections have been moved; the model and the
        // hidden test need the logical one.
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            columns.push_back(logical);
    }
    workbook::TCellFormat caption;
    caption.fontName = QStringLiteral("楷体");
    caption.fontSize = 12;
    for (size_t i = 0; i < columns.size(); ++i) {
        w.WriteText(sheet, 1, int(i) + 1, model->headerData(columns[i], Qt::Horizontal).toString(), caption);
        // Turns pixels into character widths at 7 pixels each plus one spare: 140 pixels give 21.
        w.SetColumnWidth(sheet, int(i) + 1, int(i) + 1, header->sectionSize(columns[i]) / 7.0 + 1);
    }
    app::SetWaitFormTitle(QStringLiteral("正在导出") + ATitle);
    int row = 2;
    // A std::function because the lambda calls itself. The row counter is shared by all levels, so
    // a parent in row 2 has its first child in row 3.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            for (size_t i = 0; i < columns.size(); ++i) {
                const QString text = model->index(r, columns[i], parent).data(Qt::DisplayRole).toString();
                double d = 0;
                if (IsExportedFigure(text, d)) {
                    w.WriteNumber(sheet, row, int(i) + 1, d, {});
                } else if (!text.isEmpty()) {
                    workbook::TCellFormat plain;
                    plain.textPrefix = true;
                    w.WriteText(sheet, row, int(i) + 1, text, plain);
                }
            }
            ++row;
            // Children hang under column 0 in a tree model.
            walk(model->index(r, 0, parent));
        }
    };
    walk(QModelIndex());
    QString failure;
    if (!w.Save(&failure)) {
        if (AError)
            *AError = failure;
        return false;
    }
    app::ShowMessage(app::TMessageKind::mkInformation, QStringLiteral("提示"), QStringLiteral("导出成功!"));
    return true;
}

}  // namespace qv::project_window
