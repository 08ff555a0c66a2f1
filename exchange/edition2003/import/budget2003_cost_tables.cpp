// The 2003 fee lists as cost tables of the new project, with their references translated
// into the cost-table reference syntax.

#include "exchange/edition2003/import/budget2003_cost_tables.h"
#include "exchange/edition2003/import/budget2003_import.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/project_file.h"
#include "exchange/edition2003/reader/budget.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <vector>

namespace qv::exchange {

using documents::TCostTable;
using documents::TCostTableList;
using edition2003::TOrvikCustomFeeList;
using edition2003::TOrvikFeeItem;

namespace {

// The table column of letter index j (A = 0): the two fixed columns come first.
model::TColumn* letterColumn(TCostTable& ATable, int j) { return ATable.Columns().GetColumns(2 + j); }

// Kind 4 is the computed kind. It becomes a plain float here because its formula goes into a
// column of its own and this one only receives the result. Kinds without a case, 2 among them,
// become text.
model::TColumnStyle columnStyle(int ADataKind) {
    switch (ADataKind) {
    case 0: return model::csinteger;
    case 1: return model::csFloat;
    case 3: return model::csExpression;
    case 4: return model::csFloat;
    case 5: return model::csBoolean;
    default: return model::csString;
    }
}

// Letter index 3 gives D; the result is a letter only for 0 to 25.
QChar letter(int j) { return QChar(u'A' + j); }

// The items in tree order: each item, then its children, before its next sibling.
void treeOrder(const TOrvikFeeItem* AItem, std::vector<const TOrvikFeeItem*>& AOut) {
    AOut.push_back(AItem);
    for (int i = 0; i < AItem->ChildCount(); ++i)
        treeOrder(AItem->Child(i), AOut);
}

// An item's position in this vector, plus one, is the row number that the formulas use, so
// fillRows has to add the table rows in the same order.
std::vector<const TOrvikFeeItem*> rowsOf(const TOrvikCustomFeeList& AList) {
    std::vector<const TOrvikFeeItem*> out;
    for (int i = 0; i < AList.ItemCount(); ++i)
        treeOrder(AList.Item(i), out);
    return out;
}

// Letter stays -1 when the list has no computed column, and fillRows then writes no formulas.
struct TComputed {
    int Letter = -1;
    QString Expression;
};

// Title, code, kind and the letter columns of a fee list; the last computed column.
TComputed shapeTable(TCostTable& ATable, const TOrvikCustomFeeList& AList, const QString& ACode) {
    ATable.SetTitle(AList.fFactoryName);
    ATable.SetCode(ACode);
    ATable.CostTableType = documents::cot_calc;
    // All letter columns are hidden first, and the loop below shows again those the list really
    // has. The two fixed columns are left alone.
    for (int c = 2; c < ATable.Columns().GetColumnCount(); ++c)
        ATable.Columns().GetColumns(c)->fVisible = false;
    TComputed computed;
    // Columns beyond the letters a cost table offers are not carried over.
    for (int j = 0; j < AList.ColumnCount() && j < documents::CostTableValueColumns; ++j) {
        const edition2003::TColDef* def = AList.Column(j);
        model::TColumn* col = letterColumn(ATable, j);
        if (!col)
            continue;
        col->fCaption = def->Caption;
        // A 2003 width of 96 becomes 8.
        col->fColumnSize = def->Width / 12;
        col->fColumnStyle = columnStyle(def->DataKind);
        col->fVisible = true;
        // When several columns are of kind 4, the last one replaces those before it.
        if (def->DataKind == 4)
            computed = {j, def->Expression};
    }
    return computed;
}

// Works in two passes: the first adds a row per item and copies its values, the second writes the
// formulas. ACalcLetter is used only when there is a computed column, so the project list can pass
// -1.
void fillRows(TCostTable& ATable, const TOrvikCustomFeeList& AList, bool AInd, const TComputed* AComputed,
              int ACalcLetter) {
    const std::vector<const TOrvikFeeItem*> rows = rowsOf(AList);
    std::vector<int> rowOf;
    for (const TOrvikFeeItem* item : rows) {
        const int r = ATable.AddRow();
        rowOf.push_back(r);
        for (int j = 0; j < AList.ColumnCount() && j < documents::CostTableValueColumns; ++j)
            ATable.SetValues(r, QString(letter(j)), item->GetValue(j).toText());
        // Only top-level items get the mark, and only if the caller asks for it.
        if (AInd && !item->Parent)
            ATable.SetValues(r, QStringLiteral("ind"), QStringLiteral("1"));
    }
    if (!AComputed || AComputed->Letter < 0)
        return;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TOrvikFeeItem* item = rows[i];
        QString cell;
        // A parent adds up its direct children only, since a child with children already holds
        // their sum. With result letter D and children at positions 1 and 4, the cell becomes
        // "[!D2]+[!D5]".
        if (item->HasChildren()) {
            QStringList parts;
            for (int c = 0; c < item->ChildCount(); ++c) {
                const auto at = std::find(rows.begin(), rows.end(), item->Child(c));
                const int n = int(at - rows.begin()) + 1;
                parts << QStringLiteral("[!") + letter(AComputed->Letter) + QString::number(n) + u']';
            }
            cell = parts.join(u'+');
        } else {
            cell = AComputed->Expression;
            // ImportFeeList has already turned the column names into "[!A]" form, so putting the
            // row number before each closing bracket completes them: at position 2, "[!A]*[!B]"
            // becomes "[!A3]*[!B3]".
            cell.replace(u']', QString::number(int(i) + 1) + u']');
        }
        ATable.SetCells(ACalcLetter, rowOf[i], cell);
    }
}

}  // namespace

// Tries F20 to F98 and returns the first code no table has, or an empty string when all 79 are
// taken.
QString NewCostTableCode(const TCostTableList& ATables) {
    for (int n = 20; n <= 98; ++n) {
        const QString code = QStringLiteral("F%1").arg(n);
        if (!ATables.GetCostTableByCodeid2(code))
            return code;
    }
    return {};
}

QString ImportFeeList(TCostTableList& ATables, const TOrvikCustomFeeList& AList) {
    const QString code = NewCostTableCode(ATables);
    // Checked before Add, so an empty answer means that the list of tables was not changed.
    if (code.isEmpty())
        return {};
    TCostTable* table = ATables.Add();
    TComputed computed = shapeTable(*table, AList, code);
    // The formula column follows the list's last column: five columns A to E put it in F. The
    // limit keeps the index on a letter column that exists.
    const int calcLetter = std::min(AList.ColumnCount(), documents::CostTableValueColumns - 1);
    if (computed.Letter >= 0) {
        if (model::TColumn* col = letterColumn(*table, calcLetter)) {
            col->fCaption = QStringLiteral("计算式");
            col->fColumnSize = 10;
            // The formula column names the letter that receives its result, here the computed
            // column of the 2003 list.
            col->fValueCol = char(letter(computed.Letter).toLatin1());
            col->fColumnStyle = model::csExpression;
            col->fVisible = true;
        }
        // Gives references without a row number; fillRows adds it for each row.
        for (int j = 0; j < AList.ColumnCount(); ++j)
            computed.Expression.replace(AList.Column(j)->Name, QStringLiteral("[!") + letter(j) + u']');
    }
    // An empty list still leaves a shaped table and returns its code, so callers don't take it for
    // a failure.
    if (AList.ItemCount() == 0)
        return code;
    fillRows(*table, AList, true, &computed, calcLetter);
    return code;
}

// Replaces whole bracketed names, so "[合价(直)]" can't match inside a longer name. None of the
// inserted texts is itself a name searched for later, so the order of the calls doesn't matter;
// keep that so when adding one.
QString TranslateProjectFeeReferences(const QString& AText, bool AManyJobs, int AFileStyle) {
    QString e = AText;
    // The names are narrow literals decoded as UTF-8, so they have to be compiled as UTF-8 to
    // match.
    auto swap = [&e](const char* from, const char* to) { e.replace(QString::fromUtf8(from), QString::fromUtf8(to)); };
    if (AManyJobs) {
        swap("[清单项目费]", "[~P综合合价]");
        swap("[清单项目人工费]", "[~P人工费合价]");
        swap("[清单项目机械费]", "[~P机械费合价]");
        swap("[合价(直)]", "[~P综合合价]");
        swap("[人工费(直)]", "[~P人工费合价]");
        swap("[机械费(直)]", "[~P机械费合价]");
    } else if (AFileStyle == 1) {
        // With file style 1 the "#4" share is taken out of P1 here and given to the measure names
        // further down. If P1 is 100 and the share 30, the bill names get 70 and the measures 30,
        // and nothing counts twice.
        swap("[清单项目费]", "[P1.综合合价]-[P1.综合合价#4]");
        swap("[清单项目人工费]", "[P1.人工费合价]-[P1.人工费合价#4]");
        swap("[清单项目机械费]", "[P1.机械费合价]-[P1.机械费合价#4]");
        swap("[合价(直)]", "[P1.综合合价]-[P1.综合合价#4]");
        swap("[人工费(直)]", "[P1.人工费合价]-[P1.人工费合价#4]");
        swap("[机械费(直)]", "[P1.机械费合价]-[P1.机械费合价#4]");
    } else {
        swap("[清单项目费]", "[P1.综合合价]");
        swap("[清单项目人工费]", "[P1.人工费合价]");
        swap("[清单项目机械费]", "[P1.机械费合价]");
        swap("[合价(直)]", "[P1.综合合价]");
        swap("[人工费(直)]", "[P1.人工费合价]");
        swap("[机械费(直)]", "[P1.机械费合价]");
    }
    swap("[甲供材料.合计]", "[F20.F#1]");
    if (AFileStyle == 1) {
        swap("[措施项目费]", "[FCS]+[P1.综合合价#4]");
        swap("[合价(技措)]", "[P1.综合合价#4]");
        swap("[人工费(技措)]", "[P1.人工费合价#4]");
        swap("[机械费(技措)]", "[P1.机械费合价#4]");
    } else {
        swap("[措施项目费]", "[FCS]+[P2.综合合价]");
        swap("[合价(技措)]", "[P2.综合合价]");
        swap("[人工费(技措)]", "[P2.人工费合价]");
        swap("[机械费(技措)]", "[P2.机械费合价]");
    }
    return e;
}

void ImportProjectFeeList(TCostTableList& ATables, const TOrvikCustomFeeList& AList, bool AManyJobs,
                          int AFileStyle) {
    // The old FF table goes before the new one is added, so a later lookup by that code finds the
    // new one. At most one is deleted.
    for (int i = ATables.ItemCount() - 1; i >= 0; --i)
        if (ATables.Items(i)->Code() == QStringLiteral("FF")) {
            ATables.Delete(i);
            break;
        }
    TCostTable* table = ATables.Add();
    shapeTable(*table, AList, QStringLiteral("FF"));
    // Cell C holds the row's formula, whatever data kind the 2003 column had: only a
    // formula column computes into its result column.
    if (model::TColumn* c = letterColumn(*table, 2)) {
        // The result goes to column D, the column that the row references and the total cell below
        // rely on.
        c->fValueCol = 'D';
        c->fColumnStyle = model::csExpression;
    }
    if (AList.ItemCount() == 0)
        return;
    // Copies the values only; the formulas are already in column C as text and are translated in
    // place below.
    fillRows(*table, AList, false, nullptr, -1);
    const int n = table->RowCount();
    for (int r = 0; r < n; ++r) {
        // Project names are translated first, then references to the table's own rows. If the
        // third row has "3" in column A, "[3]" becomes "[!D3]". The loop writes column C only, so
        // the row marks in A stay intact for later rows.
        QString e = TranslateProjectFeeReferences(table->Cells(2, r), AManyJobs, AFileStyle);
        for (int k = 0; k < n; ++k) {
            const QString a = table->Cells(0, k);
            // An empty mark would otherwise turn every "[]" into a reference to that row.
            if (!a.isEmpty())
                e.replace(u'[' + a + u']', QStringLiteral("[!D%1]").arg(k + 1));
        }
        table->SetCells(2, r, e);
    }
    // The total is column D of the last row. The list has at least one item at this point, so n -
    // 1 is a valid row.
    table->SetTotalCell(n - 1, 3);
}

// From three jobs on, the tables go to the root, otherwise to its first structure node. Without
// such a node, or if it has no cost table list, nothing is imported.
void TBudget2003Import::ImportCostTables() {
    model::TStructRoot* root = FFile.StructRoot();
    const bool many = jobCount() >= 3;
    model::TStructNode* target = many ? root : (root->GetStructCount() > 0 ? root->GetStructNodes(0) : nullptr);
    auto* tables = target ? dynamic_cast<TCostTableList*>(target->CostTableList.get()) : nullptr;
    if (!tables)
        return;
    TOrvikCustomFeeList* other = nullptr;
    TOrvikCustomFeeList* sporadic = nullptr;
    TOrvikCustomFeeList* project = nullptr;
    for (int i = 0; i < FBudget.GetFeeListCount(); ++i) {
        TOrvikCustomFeeList* list = FBudget.GetFeeList(i);
        // Styles 3, 4 and 1 are only remembered here, because their tables refer to one another
        // and have to be built in a fixed order after the loop. If a style occurs twice, the later
        // list is used.
        switch (list->ffeestyle) {
        case 3: other = list; break;
        case 4: sporadic = list; break;
        case 1: project = list; break;
        default:
            if (ImportFeeList(*tables, *list).isEmpty() && OnMessage)
                OnMessage(list->fFactoryName);
            break;
        }
    }
    QString link;
    if (other && sporadic) {
        // The sporadic list comes first, since the other list's rows are then pointed at its code.
        // If F20 is the first free code, it gets F20 and the other list F21.
        const QString code4 = ImportFeeList(*tables, *sporadic);
        const QString code3 = ImportFeeList(*tables, *other);
        if (TCostTable* t4 = tables->GetCostTableByCodeid2(code4); t4 && !code4.isEmpty())
            t4->SetTotalCell(0, 5);
        if (TCostTable* t3 = tables->GetCostTableByCodeid2(code3); t3 && !code3.isEmpty() && !code4.isEmpty()) {
            // Has to give the same letter as in ImportFeeList, because the reference is written
            // into the formula column made there.
            const int calc = std::min(other->ColumnCount(), documents::CostTableValueColumns - 1);
            // A row that mentions the sporadic fee in one of its cells has its formula replaced by
            // a reference to that table, such as "[F20]". The break leaves only the column loop,
            // so later rows are checked as well.
            for (int r = 0; r < t3->RowCount(); ++r)
                for (int c = 0; c <= calc; ++c)
                    if (t3->Cells(c, r).contains(QStringLiteral("零星项目费"))) {
                        t3->SetCells(calc, r, u'[' + code4 + u']');
                        break;
                    }
            // Kept for the project table, which does not exist yet. It stays empty if either table
            // got no code, and the project table's formula is then left alone.
            link = u'[' + code3 + QStringLiteral(".D#1]");
        }
        if (code4.isEmpty() && OnMessage)
            OnMessage(sporadic->fFactoryName);
        if (code3.isEmpty() && OnMessage)
            OnMessage(other->fFactoryName);
    }
    if (project) {
        if (!many) {
            // The whole project's total takes the unit's total.
            auto* own = dynamic_cast<TCostTableList*>(root->CostTableList.get());
            TCostTable* ff = own ? own->GetCostTableByCodeid2(QStringLiteral("FF")) : nullptr;
            if (ff && ff->RowCount() > 1)
                ff->SetCells(2, 0, QStringLiteral("[~Z]"));
        }
        // A budget without a rule counts as file style 0.
        ImportProjectFeeList(*tables, *project, many, FBudget.Rule ? FBudget.Rule->ffilestyle : 0);
        // Has to follow ImportProjectFeeList, which replaces the FF table. "[其他项目费]" is not among
        // the names translated there, so it can still be found here.
        if (!link.isEmpty())
            if (TCostTable* ff = tables->GetCostTableByCodeid2(QStringLiteral("FF")))
                for (int r = 0; r < ff->RowCount(); ++r)
                    if (ff->Cells(2, r).contains(QStringLiteral("[其他项目费]"))) {
                        // The link takes the place of the whole formula, not just of the name in
                        // it, and only in the first row that has the name.
                        ff->SetCells(2, r, link);
                        break;
                    }
    }
}

}  // namespace qv::exchange
