// What a 2007 project keeps beside its node tree: the fee rates of each unit, the detail
// tables of the safety, civilisation, environment and temporary-facility measures, the other
// items, the building areas, the project information and the resource summary's prices.

#include "exchange/edition2007/budget2007_import.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/project_file.h"
#include "model/nodes/object_node.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/rtl/rtl.h"

#include <QHash>
#include <vector>

namespace qv::exchange {

using documents::TCostTable;
using model::TStructNode;

namespace {

// Gives null for a null node and for a node whose table list is missing or of another type, so
// callers test the result before they use it.
TCostTable* tableOf(TStructNode* ANode, const QString& ACode) {
    auto* list = ANode ? dynamic_cast<documents::TCostTableList*>(ANode->CostTableList.get()) : nullptr;
    return list ? list->GetCostTableByCodeid2(ACode) : nullptr;
}

// The first row from AFrom on whose mark is AMark; the last row when there is none.
int markerRow(const TCostTable& ATable, const QString& AMark, int AFrom) {
    // A negative start is treated as row 0.
    for (int i = std::max(AFrom, 0); i < ATable.RowCount(); ++i)
        if (ATable.Items(i)->fIndStr == AMark)
            return i;
    // An empty table gives -1. With ten rows and no such mark the result is 9; callers that step
    // to the next row before writing then reach row 10, which putValue drops.
    return ATable.RowCount() - 1;
}

// Other-item tables take values into the rows they have; values for other rows are dropped.
void putValue(TCostTable* ATable, int ARow, const char* AColumn, const QString& AValue) {
    if (ATable && ARow >= 0 && ARow < ATable->RowCount())
        ATable->SetValues(ARow, QString::fromLatin1(AColumn), AValue);
}

}  // namespace

// Collects the rates of a unit from up to three sheets, written in the order bills, fee summary,
// measures, so a later sheet replaces a cell filled by an earlier one. Without a bills sheet
// nothing is imported, not even the fee summary. The unit must already have its template data,
// since setCell stores only under keys that exist there.
void TBudget2007Import::ImportFeeRates(TStructNode* AUnit, H AOlder) {
    const H bills = S.SheetByKind(AOlder, e07SheetBills);
    if (!bills)
        return;
    // A rate that the bills sheet does not list stays empty and is written as an empty text.
    QString glf, lr, fxf;
    for (int i = 0; i < S.RateCount(bills); ++i) {
        const QString name = S.RateName(bills, i);
        if (name == QStringLiteral("管理费"))
            glf = ParseRate(S.RateExpression(bills, i));
        else if (name == QStringLiteral("利润"))
            lr = ParseRate(S.RateExpression(bills, i));
        else if (name == QStringLiteral("风险费"))
            fxf = ParseRate(S.RateExpression(bills, i));
    }
    UnitFeeCode = AUnit->GetFeeCode();
    const QString unit = UnitFeeCode;
    setCell(AUnit, unit, Keys.GLF, glf);
    setCell(AUnit, unit, Keys.LR, lr);
    setCell(AUnit, unit, Keys.FXF, fxf);

    if (const H summary = S.SheetByKind(AOlder, e07SheetFeeSummary)) {
        const H root = S.SheetRoot(summary);
        const bool gldjf = S.PricingMethod() == QStringLiteral("GLDJF");
        // The walk starts with the row after the root, so the root itself is not read as a fee
        // line.
        for (H row = root ? S.RowNextInTree(root) : 0; row; row = S.RowNextInTree(row)) {
            const double rate = S.RowNumber(row, QStringLiteral("费率"));
            const QString rateText = NumberText(rate);
            const QString name = rtl::Trim(S.FeeLineName(row));
            // The tax rate is stored in the unit's data like the others, but under the root's fee
            // code instead of the unit's.
            if (name == QStringLiteral("税金"))
                setCell(AUnit, rootFeeCode(), Keys.SJ, rateText);
            else if (name == QStringLiteral("规费") && rate != 0)
                setCell(AUnit, unit, Keys.GF, rateText);
            else if (name == QStringLiteral("规费1"))
                setCell(AUnit, unit, Keys.GF1, rateText);
            else if (name == QStringLiteral("意外伤害保险费") && rate != 0)
                setCell(AUnit, unit, Keys.GF2, rateText);
            else if (name == QStringLiteral("规费2"))
                setCell(AUnit, unit, Keys.GF2, rateText);
            else if (name == QStringLiteral("规费3"))
                setCell(AUnit, unit, Keys.GF3, rateText);
            else if (name.contains(QStringLiteral("农民工")))
                setCell(AUnit, unit, Keys.GF3, rateText);
            else if (name == QStringLiteral("宁波机械价格指数"))
                setCell(AUnit, unit, Keys.JXZS, rateText);
            else if (const QString key = MeasureCodeOf(name, Keys); !key.isEmpty())
                setCell(AUnit, unit, key, rateText);
            // A separate test rather than another branch of the chain above. Under this pricing
            // method the summary's management, profit and risk rates replace those taken from the
            // bills sheet, and a name needs only to contain the word: "企业管理费" also sets GLF.
            if (gldjf) {
                if (name.contains(QStringLiteral("管理费")))
                    setCell(AUnit, unit, Keys.GLF, rateText);
                else if (name.contains(QStringLiteral("利润")))
                    setCell(AUnit, unit, Keys.LR, rateText);
                else if (name.contains(QStringLiteral("风险费")))
                    setCell(AUnit, unit, Keys.FXF, rateText);
            }
        }
    }

    if (const H measures = S.SheetByKind(AOlder, e07SheetMeasures)) {
        const H root = S.SheetRoot(measures);
        const H first = root && S.RowChildCount(root) > 0 ? S.RowChild(root, 0) : 0;
        // Only the first group is considered, and only under this exact name. Its direct children
        // are the organisational measures; their rates come from the expression text and replace
        // the ones found in the fee summary.
        if (first && S.RowText(first, QStringLiteral("名称")) == QStringLiteral("组织措施"))
            for (int i = 0; i < S.RowChildCount(first); ++i) {
                const H c = S.RowChild(first, i);
                const QString key = MeasureCodeOf(S.RowName(c), Keys);
                if (!key.isEmpty())
                    setCell(AUnit, unit, key, ParseRateExpression(S.RowText(c, QStringLiteral("费用表达式"))));
            }
    }
}

// Fills the area cells in the row of the unit's fee code. The underground area is stored first and
// does not depend on the rows; a sheet with fewer than 18 rows stops after it, so neither single
// areas nor a sum are written.
void TBudget2007Import::ImportAreas(H ASheet, TStructNode* AUnit) {
    const QString row = AUnit->GetFeeCode();
    setCell(AUnit, row, QStringLiteral("t98"), NumberText(S.SheetNumber(ASheet, QStringLiteral("UnderGroundArea"))));
    const H root = S.SheetRoot(ASheet);
    if (!root || S.RowChildCount(root) < 18)
        return;
    double sum = 0;
    for (int k = 0; k < 18; ++k) {
        const double area = S.RowNumber(S.RowChild(root, k), QStringLiteral("Area"));
        sum += area;
        // The keys run in steps of ten, from t30 for the first row to t200 for the eighteenth. As
        // multiples of ten they cannot collide with t98 and t99, which hold the underground area
        // and the sum.
        setCell(AUnit, row, QStringLiteral("t%1").arg(30 + 10 * k), NumberText(area));
    }
    setCell(AUnit, row, QStringLiteral("t99"), NumberText(sum));
}

// Takes the information sheets from the first structure node and puts them on the pages w, w2 and
// w3 of the project. A missing page or sheet skips only that part, and a page is emptied only once
// its replacement sheet has been found.
void TBudget2007Import::ImportProjectInfo() {
    const H first = S.FirstStructNode();
    model::TFileInfoList* infos = FFile.StructRoot()->GetFileInfoList();
    if (!first || !infos)
        return;
    // Adds one item per direct child of the sheet's root, with the name serving as both key and
    // caption. It only appends, so the caller clears the page when the old items should go.
    auto fill = [this](model::TFileInfo* APage, H ASheet) {
        const H root = S.SheetRoot(ASheet);
        for (int i = 0; root && i < S.RowChildCount(root); ++i) {
            const H c = S.RowChild(root, i);
            const QString name = S.RowName(c);
            APage->AddItem(name, name, S.RowText(c, QStringLiteral("内容")), false);
        }
    };
    model::TFileInfo* w = infos->GetFileInfoByCodeid2(QStringLiteral("w"));
    if (w) {
        if (const H overview = S.SheetByKind(first, e07SheetOverview)) {
            w->ClearItems();
            fill(w, overview);
        }
        // The second overview sheet is appended to the same page, so the items of the first one
        // stay in front.
        if (const H more = S.SheetByKind(first, e07SheetOverview2))
            fill(w, more);
    }
    if (model::TFileInfo* w2 = infos->GetFileInfoByCodeid2(QStringLiteral("w2")))
        if (const H tender = S.SheetByTitle(first, QStringLiteral("招标信息"))) {
            w2->ClearItems();
            fill(w2, tender);
        }
    if (model::TFileInfo* w3 = infos->GetFileInfoByCodeid2(QStringLiteral("w3")))
        if (const H notes = S.SheetByTitle(first, QStringLiteral("招标说明")))
            w3->SetContentText(S.SheetText(notes, QStringLiteral("内容")));
}

// Writes the sheet's tree as flat table rows and gives each row a formula for column F. Tables
// with a total also take over the stored sum in G, add up groups by their children's G cells and
// end with a total row; the others get plain products and simple child sums.
void TBudget2007Import::fillDetailTable(TCostTable& ATable, H ASheet, bool AWithTotal) {
    ATable.ClearItem();
    std::vector<H> rows;
    const H root = S.SheetRoot(ASheet);
    // The tree is flattened in walking order, parents before their children. The formulas rely on
    // this, because they address rows by position.
    for (H r = root ? S.RowNextInTree(root) : 0; r; r = S.RowNextInTree(r))
        rows.push_back(r);
    auto sumOf = [](const std::vector<int>& ARows) {
        QStringList parts;
        for (int k : ARows)
            parts << QStringLiteral("[G%1]").arg(k);
        return parts.join(u'+');
    };
    for (int d = 0; d < int(rows.size()); ++d) {
        const H r = rows[size_t(d)];
        const int i = ATable.AddRow();
        // Formulas count rows from 1 while the loop counts from 0, so the first row gets
        // "[D1]*[E1]".
        const int n = d + 1;
        ATable.SetValues(i, QStringLiteral("A"), S.RowText(r, QStringLiteral("编号")));
        ATable.SetValues(i, QStringLiteral("B"), S.RowText(r, QStringLiteral("名称")));
        ATable.SetValues(i, QStringLiteral("C"), S.RowText(r, QStringLiteral("单位")));
        ATable.SetValues(i, QStringLiteral("D"), NumberText(S.RowNumber(r, QStringLiteral("实际量"))));
        ATable.SetValues(i, QStringLiteral("E"), NumberText(S.RowNumber(r, QStringLiteral("综合单价"))));
        if (AWithTotal)
            ATable.SetValues(i, QStringLiteral("G"), NumberText(S.RowNumber(r, QStringLiteral("合价"))));
        ATable.SetValues(i, QStringLiteral("H"), S.RowText(r, QStringLiteral("备注")));
        const QString product = QStringLiteral("[D%1]*[E%1]").arg(n);
        const int children = S.RowChildCount(r);
        std::vector<int> consecutive;
        for (int k = 0; k < children; ++k)
            consecutive.push_back(d + 2 + k);
        QString f;
        switch (S.RowDetailKind(r)) {
        case 1:
            ATable.SetValues(i, QStringLiteral("Ind"), QStringLiteral("1"));
            if (children == 0)
                f = product;
            else if (AWithTotal) {
                // A group sums its direct children, each after its own rows.
                std::vector<int> ks;
                int k = d + 2;
                // Each step jumps over the child and its own rows. For a group at d = 0 whose
                // first child has two rows below it, the first child is row 2 and the second is 2
                // + 2 + 1 = 5, which gives "[G2]+[G5]".
                for (int c = 0; c < children; ++c) {
                    ks.push_back(k);
                    k += S.RowChildCount(S.RowChild(r, c)) + 1;
                }
                f = sumOf(ks);
            } else
                f = sumOf(consecutive);
            break;
        case 2:
            // Without a total column, a row of this kind is priced as a product even when it has
            // children.
            f = children == 0 || !AWithTotal ? product : sumOf(consecutive);
            break;
        case 3:
            if (AWithTotal)
                f = product;
            break;
        default: break;
        }
        // Rows of another kind, and kind 3 in a table without a total, get no formula.
        if (!f.isEmpty())
            ATable.SetValues(i, QStringLiteral("F"), f);
    }
    if (!AWithTotal)
        return;
    ATable.SetTotalColumn(QStringLiteral("F"));
    // The total row comes last, so the row numbers already used in the formulas stay valid.
    const int t = ATable.AddRow();
    ATable.SetValues(t, QStringLiteral("Total"), QStringLiteral("1"));
    ATable.SetValues(t, QStringLiteral("B"), QStringLiteral("合计"));
    ATable.SetValues(t, QStringLiteral("F"), QStringLiteral("[G#1]"));
}

// Fills the combined table F99 with totals and the four tables F95 to F98 without them. When the
// combined sheet exists but the node has no F99 table, the method ends before the other four are
// tried; when the sheet is absent, it goes straight on to them.
void TBudget2007Import::ImportMeasureTables(H AOlder, TStructNode* ARoot) {
    if (const H sheet = S.SheetByTitle(AOlder, QStringLiteral("安文环临明细表"))) {
        TCostTable* table = tableOf(ARoot, QStringLiteral("F99"));
        if (!table)
            return;
        fillDetailTable(*table, sheet, true);
    }
    const std::pair<const char*, const char*> pairs[] = {{"F95", "安全施工措施项目"},
                                                         {"F96", "文明施工措施项目"},
                                                         {"F97", "环境保护措施项目"},
                                                         {"F98", "临时设施措施项目"}};
    for (const auto& [code, title] : pairs) {
        const H sheet = S.SheetByTitle(AOlder, QString::fromUtf8(title));
        TCostTable* table = tableOf(ARoot, QString::fromLatin1(code));
        // A table is cleared and refilled only when its sheet exists, so a measure without a sheet
        // keeps its template rows.
        if (sheet && table)
            fillDetailTable(*table, sheet, false);
    }
}

// Chooses between two layouts by the names of the top groups. The newer one has four or three
// known groups and fills F1 to F5; everything else is treated as the older layout and fills FQT
// and FLX. It serves the whole project, single projects and units alike, and tables that a node
// does not have are passed over.
void TBudget2007Import::ImportOtherItems(H AOlder, TStructNode* ANode) {
    const H sheet = S.SheetByKind(AOlder, e07SheetOtherItems);
    if (!sheet)
        return;
    const H R = S.SheetRoot(sheet);
    if (!R)
        return;
    QStringList names;
    for (int i = 0; i < S.RowChildCount(R); ++i)
        names << rtl::Trim(S.RowText(S.RowChild(R, i), QStringLiteral("名称")));
    const QStringList fourNames = {QStringLiteral("暂列金额"), QStringLiteral("暂估价"), QStringLiteral("计日工"),
                                   QStringLiteral("总承包服务费")};
    const QStringList threeNames = {QStringLiteral("暂列金额"), QStringLiteral("计日工"), QStringLiteral("总承包服务费")};
    // The lists must agree in number, order and text, with only the spaces around the names
    // trimmed. One extra or renamed group sends the sheet to the older layout.
    const bool four = names == fourNames;
    const bool three = names == threeNames;
    auto text = [this](H ARow, const char* AName) { return S.RowText(ARow, QString::fromUtf8(AName)); };
    auto number = [this](H ARow, const char* AName) { return S.RowNumber(ARow, QString::fromUtf8(AName)); };
    if (four || three) {
        // Child i goes to table row i, and children beyond the last row are dropped. The second
        // column is named by the caller, because it holds units in one table and the work content
        // in the others. A null table ends the loop at once.
        auto fillProvisional = [&](TCostTable* ATable, H AGroup, const char* ASecond) {
            for (int i = 0; ATable && i < S.RowChildCount(AGroup); ++i) {
                const H c = S.RowChild(AGroup, i);
                putValue(ATable, i, "A", text(c, "名称"));
                putValue(ATable, i, "B", text(c, ASecond));
                // A zero total leaves the cell of the template untouched instead of writing "0".
                if (const double total = number(c, "合价"); total != 0)
                    putValue(ATable, i, "C", NumberText(total));
                putValue(ATable, i, "E", text(c, "备注"));
            }
        };
        fillProvisional(tableOf(ANode, QStringLiteral("F1")), S.RowChild(R, 0), "单位");
        if (four) {
            const H second = S.RowChild(R, 1);
            // The estimated prices are split into exactly two subgroups, one for each table; with
            // another number neither table is filled.
            if (S.RowChildCount(second) == 2) {
                fillProvisional(tableOf(ANode, QStringLiteral("F2")), S.RowChild(second, 0), "工程内容");
                fillProvisional(tableOf(ANode, QStringLiteral("F3")), S.RowChild(second, 1), "工程内容");
            }
        }
        // Without the estimate group the later groups move up by one, so daywork is child 1
        // instead of 2 and the service fee child 2 instead of 3.
        const H daywork = S.RowChild(R, four ? 2 : 1);
        TCostTable* f4 = tableOf(ANode, QStringLiteral("F4"));
        if (f4 && S.RowChildCount(daywork) == 3) {
            int row = 0;
            for (int g = 1; g <= 3; ++g) {
                // Each group starts below the row that bears its number as mark. The search for
                // "3" begins at the last row reached by group 2, so an equal mark further up is
                // not taken.
                row = markerRow(*f4, QString::number(g), g == 3 ? row : 0);
                const H group = S.RowChild(daywork, g - 1);
                for (int i = 0; i < S.RowChildCount(group); ++i) {
                    const H c = S.RowChild(group, i);
                    // Steps first and writes afterwards, which keeps the marker row itself
                    // unchanged.
                    ++row;
                    putValue(f4, row, "A", text(c, "代号"));
                    putValue(f4, row, "B", text(c, "名称"));
                    putValue(f4, row, "C", text(c, "单位"));
                    putValue(f4, row, "D", NumberText(number(c, "数量")));
                    putValue(f4, row, "E", NumberText(number(c, "单价")));
                }
            }
        }
        const H service = S.RowChild(R, four ? 3 : 2);
        if (TCostTable* f5 = tableOf(ANode, QStringLiteral("F5")))
            for (int i = 0; i < S.RowChildCount(service); ++i) {
                const H c = S.RowChild(service, i);
                putValue(f5, i, "A", text(c, "名称"));
                putValue(f5, i, "B", NumberText(number(c, "单价")));
                putValue(f5, i, "C", text(c, "工程内容"));
                // The quantity is a fraction here and the table takes a percentage: 0.03 becomes
                // 3.
                putValue(f5, i, "D", NumberText(number(c, "数量") * 100));
            }
        return;
    }
    // The older layout keeps its items in two sheets.
    const H sheet15 = S.SheetByKind(AOlder, e07SheetOtherItemsOld);
    // Both sheets are needed: without the second one FQT is not filled either, although its values
    // come from the first.
    if (!sheet15)
        return;
    const H R15 = S.SheetRoot(sheet15);
    if (TCostTable* fqt = tableOf(ANode, QStringLiteral("FQT")); fqt && S.RowChildCount(R) == 2) {
        auto fill = [&](H AGroup, const QString& AMark, int AMax, bool ASkipSundry) {
            int row = markerRow(*fqt, AMark, 0);
            // AMax limits the children looked at, not the rows written. With a limit of 3 and
            // "零星项目" among the first three children, two rows are filled and a fourth child is not
            // tried.
            for (int i = 0; i < S.RowChildCount(AGroup) && i < AMax; ++i) {
                const H c = S.RowChild(AGroup, i);
                if (ASkipSundry && text(c, "名称") == QStringLiteral("零星项目"))
                    continue;
                ++row;
                putValue(fqt, row, "A", text(c, "编号"));
                putValue(fqt, row, "B", text(c, "名称"));
                putValue(fqt, row, "C", text(c, "单位"));
                putValue(fqt, row, "D", NumberText(number(c, "合价")));
            }
        };
        fill(S.RowChild(R, 0), QStringLiteral("z"), 2, false);
        fill(S.RowChild(R, 1), QStringLiteral("t"), 3, true);
    }
    if (TCostTable* flx = tableOf(ANode, QStringLiteral("FLX")); flx && R15 && S.RowChildCount(R15) == 3) {
        int row = 0;
        for (int g = 1; g <= 3; ++g) {
            row = markerRow(*flx, QString::number(g), g == 3 ? row : 0);
            const H group = S.RowChild(R15, g - 1);
            // At most three items per group are taken; further ones are left out.
            for (int i = 0; i < S.RowChildCount(group) && i < 3; ++i) {
                const H c = S.RowChild(group, i);
                ++row;
                putValue(flx, row, "A", text(c, "编号"));
                putValue(flx, row, "B", text(c, "名称"));
                putValue(flx, row, "C", text(c, "单位"));
                putValue(flx, row, "D", NumberText(number(c, "实际量")));
                putValue(flx, row, "E", NumberText(number(c, "综合单价")));
                putValue(flx, row, "H", text(c, "备注"));
            }
        }
    }
}

// Carries market prices, owner-supplied amounts and floating rates from the resource summary into
// the basic lists of the project. Lines and items are matched by name, code, units and
// specification together, so a difference in one of them leaves the item unchanged. It needs the
// finished structure, since the lists are rebuilt from it.
void TBudget2007Import::ImportResourcePrices() {
    const H sheet = S.ResourceSheet();
    if (!sheet)
        return;
    // The summary is prepared before its lines are counted and read.
    S.PrepareSummary(sheet, S.FirstStructNode());
    const int n = S.SummaryLineCount(sheet);
    if (n <= 0)
        return;
    auto key = [](const QString& AName, const QString& ACode, const QString& AUnits, const QString& ASpec) {
        // The separator character keeps the parts apart: name "AB" with code "C" and name "A" with
        // code "BC" would otherwise give the same key.
        return AName + QChar(1) + ACode + QChar(1) + AUnits + QChar(1) + ASpec;
    };
    // The first line of each name, code, units and 规格.
    QHash<QString, H> lines;
    for (int i = 0; i < n; ++i) {
        const H line = S.SummaryLine(sheet, i);
        const QString k = key(S.RowText(line, QStringLiteral("名称")), S.RowText(line, QStringLiteral("编号")),
                              S.RowText(line, QStringLiteral("单位")), S.RowText(line, QStringLiteral("规格型号")));
        if (!lines.contains(k))
            lines.insert(k, line);
    }
    model::TStructRoot* root = FFile.StructRoot();
    // The lists must be rebuilt before the walk, which changes the items it finds in them.
    root->RebuildBasicLists();
    for (model::TObjectNode* node = root; node; node = node->GetStructNext2()) {
        auto* s = dynamic_cast<TStructNode*>(node);
        auto* list = s ? dynamic_cast<model::TBasicList*>(s->BasicList.get()) : nullptr;
        for (int i = 0; list && i < list->GetItemCount(); ++i) {
            model::TBasicItem* item = list->GetItems(i);
            // A key without a line gives the empty handle, and the item is skipped.
            const H line = lines.value(key(item->Name, item->Code, item->Units, item->SpecName));
            if (!line)
                continue;
            item->SetNewPrice(S.RowNumber(line, QStringLiteral("市场价")));
            item->MainBasic = S.RowByte(line, QStringLiteral("关联清单材料")) == 1;
            item->SetJGAmount(S.RowNumber(line, QStringLiteral("甲供量")));
            const double rate = S.RowNumber(line, QStringLiteral("单价浮动率"));
            // A zero rate means that there is nothing to float, so both the split flag and the
            // rate of the item stay as they are.
            if (rate != 0) {
                // Items of this attribute have their split switched off before the rate is set.
                if (item->Attrib == model::saJX)
                    item->SetSplit(false);
                item->SetFloatRate(rate);
            }
        }
    }
}

}  // namespace qv::exchange
