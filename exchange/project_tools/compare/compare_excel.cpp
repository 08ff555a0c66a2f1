/*
 * Writes a comparison tree into an xlsx workbook. TExport::run creates the fee sheet first and
 * walks the tree once, adding fee rows to that sheet and a separate detail sheet for each filled
 * group it comes to. Cells are addressed by sheet index, so both kinds can be written in turn.
 * Name cells are merged once the extent of their rows is known, and the file is saved at the end.
 */
#include "exchange/project_tools/compare/compare_excel.h"

#include "exchange/project_tools/compare/compare_document.h"
#include "platform/workbook/workbook_writer.h"

#include <QStringList>

namespace qv::exchange {

namespace {

using workbook::TCellFormat;
using workbook::TWorkbookWriter;

TCellFormat centred() {
    TCellFormat f;
    f.hAlign = workbook::HAlign::Center;
    f.vAlign = workbook::VAlign::Center;
    return f;
}

bool isGroup(const TCompareElement& E) {
    return (E.Tag == u"分部分项" || E.Tag == u"技术措施") && !E.Children.empty();
}

class TExport {
public:
    explicit TExport(const QString& APath) : W(APath) {}

    int newSheet(const QString& AName, int AColumns) {
        const int s = W.AddSheet(AName);
        W.SetColumnWidth(s, 0, AColumns - 1, 20);
        return s;
    }
    void text(int ASheet, int ARow, int ACol, const QString& AText) { W.WriteText(ASheet, ARow, ACol, AText, F); }
    // A single row needs no merge and is written as a plain cell.
    void merge(int ASheet, int AFirst, int ALast, int ACol, const QString& AText) {
        if (ALast > AFirst)
            W.MergeRange(ASheet, workbook::TRange{AFirst, ACol, ALast, ACol}, AText, F);
        else
            text(ASheet, AFirst, ACol, AText);
    }

    void detailSheet(const QString& AName, const TCompareElement& AGroup) {
        const int s = newSheet(AName, 14);
        const QStringList head{"编码", "名称", "单位", "项目特征", "工程量", "基准工程综合单价", "对比工程综合单价",
                               "浮动率", "基准工程人工费", "对比工程人工费", "基准工程材料费", "对比工程材料费",
                               "基准工程机械费", "对比工程机械费"};
        for (int c = 0; c < head.size(); ++c)
            text(s, 0, c, head[c]);
        int row = 1;
        // The lambda calls itself, hence std::function. All levels share row, so the tree comes
        // out as consecutive rows, each parent above its children.
        std::function<void(const TCompareElement&)> rows = [&](const TCompareElement& AParent) {
            for (const auto& e : AParent.Children) {
                if (e->Tag != u"分部" && e->Tag != u"清单")
                    continue;
                writeCompareRow(s, row++, *e);
                rows(*e);
            }
        };
        rows(AGroup);
    }

    void writeCompareRow(int ASheet, int ARow, const TCompareElement& E) {
        if (E.Tag == u"清单") {
            text(ASheet, ARow, 0, E.Attr(QStringLiteral("编码")));
            text(ASheet, ARow, 2, E.Attr(QStringLiteral("单位")));
            text(ASheet, ARow, 3, E.Attr(QStringLiteral("项目特征")));
        }
        // rest[i] goes to column i + 1: "工程量" at index 3 lands in column 4. The null entries leave
        // columns 2 and 3 to the "清单" branch above. The sheet headings say "对比工程" where the
        // attributes say "合并工程".
        const char* const rest[] = {"名称", nullptr, nullptr, "工程量", "基准工程综合单价", "合并工程综合单价",
                                    "浮动率", "基准工程人工费", "合并工程人工费", "基准工程材料费",
                                    "合并工程材料费", "基准工程机械费", "合并工程机械费"};
        for (int i = 0; i < 13; ++i)
            if (rest[i])
                text(ASheet, ARow, i + 1, E.Attr(QString::fromUtf8(rest[i])));
    }

    // ARow moves on by one for each detail row written, and run uses its new value to find the
    // range to merge. A negative ANameCol writes no name.
    void feeRows(int ASheet, int& ARow, const TCompareElement& ASummary, int ANameCol, const QString& AName) {
        for (const auto& d : ASummary.Children) {
            if (d->Tag != u"费用明细")
                continue;
            if (ANameCol >= 0)
                text(ASheet, ARow, ANameCol, AName);
            text(ASheet, ARow, 3, d->Attr(QStringLiteral("费用名称")));
            text(ASheet, ARow, 4, d->Attr(QStringLiteral("基准工程")));
            text(ASheet, ARow, 5, d->Attr(QStringLiteral("合并工程")));
            text(ASheet, ARow, 6, d->Attr(QStringLiteral("浮动率")));
            ++ARow;
        }
    }

    bool run(const TCompareDocument& ADoc, QString* AError) {
        const TCompareElement* root = ADoc.Root.get();
        // AError stays untouched here, so the caller must be ready for a failure with an empty
        // text.
        if (!root)
            return false;
        const int first = newSheet(QStringLiteral("费用汇总"), 7);
        const QStringList head{"整体", "单位", "专业", "费用名称", "基准工程", "合并工程", "浮动率"};
        for (int c = 0; c < head.size(); ++c)
            text(first, 0, c, head[c]);
        int row = 1;
        const QString rootName = root->Attr(QStringLiteral("名称"));
        for (const auto& X : root->Children) {
            if (X->Tag == u"费用汇总") {
                text(first, row, 0, rootName);
                feeRows(first, row, *X, -1, QString());
            } else if (isGroup(*X)) {
                detailSheet(X->Tag == u"技术措施" ? rootName + QStringLiteral("---整体技术措施")
                                                  : rootName + QStringLiteral("---") + X->Tag,
                            *X);
            }
            // Taken after the project's own fee rows, so the merge in column 1 covers only what
            // the elements below X add. If start is 3 and row ends at 8, rows 3 to 7 are merged.
            const int start = row;
            const QString xName = X->Attr(QStringLiteral("名称"));
            for (const auto& Y : X->Children) {
                if (Y->Tag == u"费用汇总")
                    feeRows(first, row, *Y, 1, xName);
                // At this depth Y supplies the name in column 2 and X the one in column 1. A
                // filled group becomes a sheet of its own, such as "土建---分部分项" for a Y named "土建".
                for (const auto& Z : Y->Children) {
                    if (Z->Tag == u"费用汇总" && !Z->Children.empty()) {
                        const int zFirst = row;
                        text(first, row, 2, Y->Attr(QStringLiteral("名称")));
                        feeRows(first, row, *Z, 1, xName);
                        merge(first, zFirst, row - 1, 2, Y->Attr(QStringLiteral("名称")));
                    } else if (isGroup(*Z)) {
                        detailSheet(Y->Attr(QStringLiteral("名称")) + QStringLiteral("---") + Z->Tag, *Z);
                    }
                }
            }
            if (X->HasAttr(QStringLiteral("名称")) && row > start)
                merge(first, start, row - 1, 1, xName);
        }
        // row is still 1 when no fee row was written, and there is then nothing to merge below the
        // headings.
        if (row > 1)
            merge(first, 1, row - 1, 0, rootName);
        return W.Save(AError);
    }

    TWorkbookWriter W;
    const TCellFormat F = centred();
};

}  // namespace

// "a.xlsx" does not end in ".xls", so it passes the first test and comes back as it is. "a.xls"
// gets an "x", "a" gets ".xlsx", and case is kept: "A.XLS" becomes "A.XLSx".
QString CompareWorkbookPath(const QString& AChosen) {
    if (AChosen.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        return AChosen + u'x';
    if (!AChosen.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return AChosen + QStringLiteral(".xlsx");
    return AChosen;
}

bool ExportCompareToExcel(const TCompareDocument& ADocument, const QString& APath, QString* AError) {
    TExport e(APath);
    return e.run(ADocument, AError);
}

}  // namespace qv::exchange
