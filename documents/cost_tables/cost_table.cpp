/*
 * Holds a cost table as rows of letter-named text cells, calculates its formula columns and stores
 * it as a versioned stream or JSON. Calculate pairs each formula column with a result column,
 * evaluates the row texts in repeated rounds and takes Total from the marked total row. Codes are
 * looked up through GetStrByCode, which asks the parameter table before the cells, so parameters
 * calculate before the rows. Inserting or deleting a row of a calculating table rewrites the
 * bracketed cell references in the formulas. Row ids come from NextRowId, which both loaders keep
 * above the ids in use.
 */
#include "documents/cost_tables/cost_table.h"

#include "documents/files/base_file.h"
#include "documents/calc/calc_item.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/cost_tables/cost_table_site.h"
#include "documents/records/macro_list.h"
#include "documents/parser/math_parser.h"
#include "documents/cost_tables/params_table.h"
#include "documents/records/record_io.h"
#include "documents/records/selected_fee.h"
#include "model/structure/budget_column.h"
#include "model/core/budget_exception.h"
#include "model/core/budget_utils.h"
#include "model/calc/calc_step.h"
#include "model/core/model_document.h"
#include "model/nodes/node_kind_host.h"
#include "model/storage/record_stream.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_node.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

#include <QBuffer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QSet>

#include <cmath>
#include <limits>
#include <optional>

namespace qv::documents {

using model::TColumn;

namespace {

// The cast keeps the bit pattern in a signed value: 0xFF000005 becomes -16777211.
constexpr qint32 clWindow = qint32(0xFF000005u);
// In Cells and SetCells the numbers 0 to 25 are the letters A to Z, so the marks take the number
// right after Z. The numbers 27 and 28 reach no text there: reading gives an empty string and
// writing does nothing.
constexpr int IndStrColumn = 26;
constexpr int TreeidxColumn = 29;
// The highest version that LoadfromReader tests for is 126, so a clone written as 139 carries all
// the table's optional fields. Raise it when a field is added under a later version.
constexpr int CloneVersion = 139;

QString NumberText(double AValue) { return rtl::FloatToStr(AValue); }

// An empty or unreadable cell counts as 0, so sums and totals run over blank cells without a test
// of their own.
double NumberOf(const QString& AText) { return rtl::StrToFloatDef(AText, 0); }

// 0 to 25 for the letters A to Z as written, -1 for anything else.
int LetterIndex(QChar AChar) {
    const char16_t c = AChar.unicode();
    return c >= u'A' && c <= u'Z' ? int(c - u'A') : -1;
}

// Blanks and control characters at both ends go, as the lookups expect.
QString TrimControl(const QString& AText) {
    // Unlike QString::trimmed, this leaves Unicode spaces such as U+3000 in place. A text of
    // blanks only makes both ends meet and gives an empty string.
    qsizetype from = 0, to = AText.size();
    while (from < to && AText[from].unicode() <= 0x20)
        ++from;
    while (to > from && AText[to - 1].unicode() <= 0x20)
        --to;
    return AText.mid(from, to - from);
}

bool IsOperator(QChar c) { return c == u'+' || c == u'-' || c == u'*' || c == u'/'; }

// One pass over a formula: each [reference] with a rule becomes the rule's value; a
// reference whose value is empty goes with one neighbouring operator (the one before it
// when the text so far ends with one, else the next one that follows). Then "()" go.
QString RewriteReferences(const QString& AText, const QHash<QString, QString>& ARules) {
    // Output goes to a separate string, so a value just put in is not looked up again. With the
    // rules [A2] to [A3] and [A3] to [A4], the text "[A2]+[A3]" becomes "[A3]+[A4]"; replacing
    // rule by rule could push the first reference on to [A4].
    QString out;
    out.reserve(AText.size());
    bool dropNextOperator = false;
    for (qsizetype i = 0; i < AText.size();) {
        const QChar c = AText[i];
        if (c == u'[') {
            // A bracket that is never closed gives -1 here and is copied below like an ordinary
            // character.
            const qsizetype close = AText.indexOf(u']', i);
            if (close > i) {
                const QString reference = AText.mid(i, close - i + 1);
                // Rule keys are upper case, so [b3] and [B3] find the same rule. A reference
                // without a rule is copied as written.
                const auto rule = ARules.constFind(reference.toUpper());
                if (rule == ARules.constEnd()) {
                    out += reference;
                } else if (!rule->isEmpty()) {
                    out += *rule;
                } else if (!out.isEmpty() && IsOperator(out.back())) {
                    // With [A2] removed, "[A1]+[A2]*2" loses the plus before the reference and
                    // becomes "[A1]*2".
                    out.chop(1);
                } else {
                    // With nothing to drop on the left, the next operator goes instead:
                    // "[A2]+[A1]" becomes "[A1]". The flag waits across other characters, so in
                    // "([A2])+[A1]" the plus after the parenthesis is the one dropped.
                    dropNextOperator = true;
                }
                i = close + 1;
                continue;
            }
        }
        if (dropNextOperator && IsOperator(c)) {
            dropNextOperator = false;
            ++i;
            continue;
        }
        out += c;
        ++i;
    }
    // A reference that stood alone in parentheses leaves an empty pair behind, which would not be
    // a valid term.
    out.replace(QStringLiteral("()"), QString());
    return out;
}

// One formula column with the column its results go to. A column with code "A" and value column
// 'B' gives Source 0 and Value 1, both counted from the letter A and not from the column list.
struct TFormulaPair {
    int Source;    // value column index of the formula texts
    int Value;     // value column index of the results
    int Decimals;
};

// Puts the step back as the table found it, also when a formula raised.
class TStepCollecting {
public:
    // A null step is allowed and makes the guard do nothing, which is the case when the table is
    // calculated outside a calc list.
    explicit TStepCollecting(model::ICalcStep* AStep) : fStep(AStep) {
        if (fStep) {
            fKind = fStep->GetKind();
            fStep->SetKind(2);
            fStep->ClearValues();
        }
    }
    // Runs on every way out of Calculate once the guard exists, so the step does not stay in kind
    // 2 and keeps no values from this table.
    ~TStepCollecting() {
        if (fStep) {
            fStep->SetKind(fKind);
            fStep->ClearValues();
        }
    }
    // A copy would restore the step a second time, so copying is ruled out.
    TStepCollecting(const TStepCollecting&) = delete;
    TStepCollecting& operator=(const TStepCollecting&) = delete;

private:
    model::ICalcStep* fStep;
    int fKind = 0;
};

}  // namespace

// ---- site ------------------------------------------------------------------------------------

TCostTableDocumentSite* CostTableSiteOf(model::TModelDocument* ADocument) {
    // A cross cast between two base classes of the document object. It yields nullptr for a null
    // document as well as for one that lacks the site class, so callers need just one test.
    return dynamic_cast<TCostTableDocumentSite*>(ADocument);
}

bool NumberByCode(model::ICalcNode& AObject, const QString& ACode, double& AValue) {
    QString text;
    // On false AValue keeps what it held before, so a caller can preset a default.
    if (!AObject.GetStrByCode(ACode, text))
        return false;
    AValue = NumberOf(text);
    return true;
}

void NotifyCostTableUpdate(model::TModelDocument* ADocument, TCostTable* ATable) {
    // The event flag is tested before the site is looked up, so tables without a document and
    // documents with events switched off end here.
    if (!ADocument || !ADocument->HasActionEvent)
        return;
    if (TCostTableDocumentSite* site = CostTableSiteOf(ADocument))
        site->AfterUpdateCostTable(ATable, eat_Update);
}

bool TenderContentLocked(model::TModelDocument* ADocument) {
    TCostTableDocumentSite* site = CostTableSiteOf(ADocument);
    // Without a site the answer is locked, the same as the site's default.
    return !site || site->LockTenderProject();
}

const TMathParser& CostTableParserOf(model::TModelDocument* ADocument) {
    // The cast also accepts a null document and then falls through to the shared parser.
    if (auto* file = dynamic_cast<TBaseFile*>(ADocument))
        if (file->MathParser)
            return *file->MathParser;
    // Built on the first call that needs it and kept until the program ends, so the returned
    // reference outlives any document.
    static const TMathParser shared;
    return shared;
}

// ---- table -----------------------------------------------------------------------------------

TCostTable::TCostTable(TCostTableList* AOwner)
    : MacroList(std::make_unique<TMacroList>()),
      SelectedFees(std::make_unique<TSelectedFeeList>()),
      fOwner(AOwner),
      fColumns(std::make_unique<model::TBudgetColumn>()),
      fParamsTable(std::make_unique<TParamsTable>(this)) {
    // Has to wait for the constructor body, since it fills the column set that the initialisers
    // create.
    SetDefaultColumns();
}

// Defaulted here, where the headers of the types held by unique_ptr are included, because deleting
// them needs their complete definitions.
TCostTable::~TCostTable() = default;

bool TCostTable::GetInterface(const model::TGUID& iid, void** obj) {
    if (iid == model::ICostTable::IID) {
        *obj = static_cast<model::ICostTable*>(this);
        return true;
    }
    if (iid == model::IJSONDATA::IID) {
        *obj = static_cast<model::IJSONDATA*>(this);
        return true;
    }
    return TBudgetStroage::GetInterface(iid, obj);
}

void TCostTable::SetDefaultColumns() {
    fColumns->ClearColumns();
    // The layout is fixed: columns 0 and 1, then the letters A to Z at 2 to 27, the print flag at
    // 28 and the hidden tree index at 29. Calculate depends on the letters starting at 2.
    fColumns->SetColumnCount(30);
    for (int i = 0; i < 30; ++i) {
        TColumn& c = *fColumns->GetColumns(i);
        c = TColumn{};
        c.fColor = clWindow;
        c.fAlignment = model::taLeftJustify;
        c.fVisible = true;
        c.fColumnSize = 3;
        c.fColIndex = i;
        if (i == 0) {
            c.fCaption = QStringLiteral("序号");
            c.fColumnStyle = model::csinteger;
            c.fOnlyRead = true;
        } else if (i == 1) {
            c.fCaption = QStringLiteral("特项");
        } else if (i <= 27) {
            // Column 2 gets "A" and column 27 gets "Z".
            c.fCode = QChar(u'A' + (i - 2));
            c.fColumnSize = 6;
            c.fPoint = 2;
            c.fColIndex = i + 1;
            c.fTabStop = true;
        } else if (i == 28) {
            c.fCaption = QStringLiteral("打印");
            c.fColumnStyle = model::csBoolean;
        } else {
            c.fCaption = QStringLiteral("树ID");
            c.fVisible = false;
        }
    }
}

int TCostTable::ColumnCount() const { return fColumns->GetColumnCount(); }

// A table outside any list has no unit and so no document. Notify, Calculate and RecalcTable then
// do nothing.
model::TStructNode* TCostTable::StructNode() const { return fOwner ? fOwner->Owner() : nullptr; }

model::TModelDocument* TCostTable::Document() const {
    model::TStructNode* node = StructNode();
    return node ? node->BaseFile() : nullptr;
}

void TCostTable::Notify() { NotifyCostTableUpdate(Document(), this); }

void TCostTable::SetTitle(const QString& AValue) {
    // A text that differs just in letter case counts as unchanged: it is neither stored nor
    // reported.
    if (Title.compare(AValue, Qt::CaseInsensitive) == 0)
        return;
    Title = AValue;
    Notify();
}

void TCostTable::SetCode(const QString& AValue) {
    if (Codeid.compare(AValue, Qt::CaseInsensitive) == 0)
        return;
    Codeid = AValue;
    Notify();
}

// ---- rows ------------------------------------------------------------------------------------

PCostTableItem TCostTable::AddItem() { return InsertItem(RowCount()); }

int TCostTable::AddRow() { return indexof(AddItem()); }

// Any index outside the present rows appends. The returned pointer belongs to the table and stays
// valid while rows are added or moved, because the list holds pointers to separately allocated
// rows; deleting the row ends it.
PCostTableItem TCostTable::InsertItem(int AIndex) {
    // Ids only grow; a table whose ids are used up takes no more rows rather than repeat one.
    if (NextRowId < 0 || NextRowId == std::numeric_limits<int>::max())
        throw model::TBudgetException(QStringLiteral("计算表的行数已达上限，不能再增加行。"));
    auto item = std::make_unique<TCostTableItem>();
    // The check above stops at the largest int, so this increment cannot overflow.
    item->fId = NextRowId++;
    // Taken before the insertion, because renumbering needs the row count that the existing
    // references were written against.
    const int oldCount = RowCount();
    if (AIndex < 0 || AIndex >= oldCount) {
        // An appended row shifts no other row, so no reference has to change.
        fItems.push_back(std::move(item));
        return fItems.back().get();
    }
    PCostTableItem inserted = fItems.insert(fItems.begin() + AIndex, std::move(item))->get();
    if (CostTableType == cot_calc)
        RenumberReferences(false, AIndex, oldCount);
    return inserted;
}

int TCostTable::InsertItemS(int AIndex) { return indexof(InsertItem(AIndex)); }

int TCostTable::InsertRow(int AIndex) { return InsertItemS(AIndex); }

// The count before the erase goes to RenumberReferences, so references to the former last row are
// moved up too. An index out of range is ignored.
void TCostTable::DeleteItem(int AIndex) {
    const int oldCount = RowCount();
    if (AIndex < 0 || AIndex >= oldCount)
        return;
    fItems.erase(fItems.begin() + AIndex);
    if (CostTableType == cot_calc)
        RenumberReferences(true, AIndex, oldCount);
}

void TCostTable::DeleteItemByType(int AType) {
    std::erase_if(fItems, [AType](const auto& item) { return item->fItemType == AType; });
}

void TCostTable::ClearItem() { fItems.clear(); }

void TCostTable::Moveto(int ACur, int ANew) {
    const int count = RowCount();
    if (ACur < 0 || ACur >= count || ANew < 0 || ANew >= count || ACur == ANew)
        return;
    // The row is taken out first and ANew is its index in the finished list: moving 0 to 2 in a,
    // b, c leaves b, c after the erase and b, c, a at the end. Its id goes with it.
    auto item = std::move(fItems[size_t(ACur)]);
    fItems.erase(fItems.begin() + ACur);
    fItems.insert(fItems.begin() + ANew, std::move(item));
}

// Compares addresses, not contents, so two rows with equal cells are still told apart. A null or
// foreign row gives -1.
int TCostTable::indexof(const TCostTableItem* AItem) const {
    for (int i = 0; i < RowCount(); ++i)
        if (fItems[size_t(i)].get() == AItem)
            return i;
    return -1;
}

// The range check for the row accessors: they pass their index through here and treat nullptr as
// no such row.
PCostTableItem TCostTable::Items(int AIndex) const {
    return AIndex >= 0 && AIndex < RowCount() ? fItems[size_t(AIndex)].get() : nullptr;
}

// An id stays with its row when others are inserted, deleted or moved, while an index does not.
// Loading from a stream numbers the rows anew, so ids must not be held across it.
PCostTableItem TCostTable::ItemsById(int AId) const {
    for (const auto& item : fItems)
        if (item->fId == AId)
            return item.get();
    return nullptr;
}

bool TCostTable::PrintLine(int AIndex) const {
    const PCostTableItem item = Items(AIndex);
    return item && item->fPrint;
}

void TCostTable::SetPrintLine(int AIndex, bool AValue) {
    if (PCostTableItem item = Items(AIndex))
        item->fPrint = AValue;
}

int TCostTable::ItemType(int AIndex) const {
    const PCostTableItem item = Items(AIndex);
    return item ? item->fItemType : 0;
}

void TCostTable::SetItemType(int AIndex, int AValue) {
    if (PCostTableItem item = Items(AIndex))
        item->fItemType = AValue;
}

QString TCostTable::Cells(int ACol, int ARow) const {
    const PCostTableItem item = Items(ARow);
    if (!item)
        return {};
    if (ACol >= 0 && ACol < CostTableValueColumns)
        return item->fValues[size_t(ACol)];
    if (ACol == IndStrColumn)
        return item->fIndStr;
    if (ACol == TreeidxColumn)
        return item->fTreeidx;
    return {};
}

void TCostTable::SetCells(int ACol, int ARow, const QString& AValue) {
    PCostTableItem item = Items(ARow);
    if (!item)
        return;
    if (ACol >= 0 && ACol < CostTableValueColumns)
        item->fValues[size_t(ACol)] = AValue;
    else if (ACol == IndStrColumn)
        item->fIndStr = AValue;
    else if (ACol == TreeidxColumn)
        item->fTreeidx = AValue;
}

namespace {
// "C12" -> column 2, row 11; false when the name is not a letter and a row number.
bool CellOfName(const QString& AName, int& ACol, int& ARow) {
    const QString name = AName.toUpper();
    if (name.isEmpty())
        return false;
    ACol = LetterIndex(name[0]);
    // Row 0 and a tail that is no number both end below 0 and are refused: "C0" gives -1, and
    // "AB3" gives -2 because "B3" falls back to -1.
    ARow = rtl::StrToIntDef(name.mid(1), -1) - 1;
    return ACol >= 0 && ARow >= 0;
}
}  // namespace

QString TCostTable::CellsByStr(const QString& AName) const {
    int col = 0, row = 0;
    return CellOfName(AName, col, row) ? Cells(col, row) : QString();
}

void TCostTable::SetCellsByStr(const QString& AName, const QString& AValue) {
    // The values set here are overwritten before use; a name that does not parse leaves the table
    // unchanged.
    int col = 0, row = 0;
    if (CellOfName(AName, col, row))
        SetCells(col, row, AValue);
}

namespace {
// A run of consecutive letters of the alphabet ("A", "BC", "XYZ") selects the column of its
// first letter; -1 otherwise.
int RunColumn(const QString& AKey) {
    if (AKey.isEmpty())
        return -1;
    for (qsizetype i = 0; i < AKey.size(); ++i) {
        if (LetterIndex(AKey[i]) < 0)
            return -1;
        // Each letter must be exactly the next one, so "BC" is column 1 while "AC" and "BA" are
        // refused.
        if (i > 0 && AKey[i].unicode() != AKey[i - 1].unicode() + 1)
            return -1;
    }
    return LetterIndex(AKey[0]);
}
}  // namespace

QString TCostTable::GetValues(int AIndex, const QString& AKey) {
    const PCostTableItem item = Items(AIndex);
    if (!item)
        return {};
    // Letter runs are tried before the named keys. The two cannot clash, since IND, PRINT, TOTAL
    // and TREEIDX are not runs of consecutive letters.
    const int column = RunColumn(AKey.toUpper());
    if (column >= 0)
        return item->fValues[size_t(column)];
    if (AKey.compare(u"Ind", Qt::CaseInsensitive) == 0)
        return item->fIndStr;
    if (AKey.compare(u"Print", Qt::CaseInsensitive) == 0)
        return item->fPrint ? QStringLiteral("1") : QStringLiteral("0");
    if (AKey.compare(u"Total", Qt::CaseInsensitive) == 0)
        return item->fTotalRow ? QStringLiteral("1") : QStringLiteral("0");
    if (AKey.compare(u"Treeidx", Qt::CaseInsensitive) == 0)
        return item->fTreeidx;
    return {};
}

void TCostTable::SetValues(int AIndex, const QString& AKey, const QString& AValue) {
    PCostTableItem item = Items(AIndex);
    if (!item)
        return;
    const int column = RunColumn(AKey.toUpper());
    // The two Boolean fields take exactly "0" or "1". With any other text the key matches no
    // branch and the row stays as it was.
    const bool flag = AValue == u"0" || AValue == u"1";
    if (column >= 0)
        item->fValues[size_t(column)] = AValue;
    else if (AKey.compare(u"Ind", Qt::CaseInsensitive) == 0)
        item->fIndStr = AValue;
    else if (AKey.compare(u"Print", Qt::CaseInsensitive) == 0 && flag)
        item->fPrint = AValue == u"1";
    else if (AKey.compare(u"Total", Qt::CaseInsensitive) == 0 && flag)
        item->fTotalRow = AValue == u"1";
    else if (AKey.compare(u"Treeidx", Qt::CaseInsensitive) == 0)
        item->fTreeidx = AValue;
}

// Row and column are applied independently, so -1 for one of them changes just the other. A valid
// row moves the mark and leaves one total row at most. False means that neither argument was in
// range.
bool TCostTable::SetTotalCell(int ARow, int ACol) {
    const bool rowApplies = ARow >= 0 && ARow < RowCount();
    if (rowApplies)
        for (int i = 0; i < RowCount(); ++i)
            fItems[size_t(i)]->fTotalRow = i == ARow;
    if (ACol >= 0 && ACol < CostTableValueColumns) {
        TotalColumnindex = ACol;
        return true;
    }
    return rowApplies;
}

void TCostTable::SetTotalColumn(const QString& ACode) {
    // The index is stored unchecked: "C" gives 2, while "c" gives 34, which GetTotalValue and
    // Calculate treat as no column and answer with 0.
    if (!ACode.isEmpty())
        TotalColumnindex = int(ACode[0].unicode()) - int(u'A');
}

// Finds the lowest free number: with 1-1 and 1-3 in use, the prefix "1" gives "1-2". Each failed
// try has met a different index in the rows, so the loop ends after at most one try more than
// there are rows.
QString TCostTable::GetNewTreeidx(const QString& APrefix) {
    for (int n = 1;; ++n) {
        const QString candidate =
            APrefix.isEmpty() ? QString::number(n) : APrefix + u'-' + QString::number(n);
        bool used = false;
        for (const auto& item : fItems)
            if (item->fTreeidx.compare(candidate, Qt::CaseInsensitive) == 0) {
                used = true;
                break;
            }
        if (!used)
            return candidate;
    }
}

bool TCostTable::IsChildItem(const TCostTableItem* ARow, const TCostTableItem* AParent) const {
    if (!ARow || !AParent)
        return false;
    // The dash belongs to the prefix, which keeps 10-1 from counting as a child of 1.
    const QString prefix = AParent->fTreeidx + u'-';
    if (!ARow->fTreeidx.startsWith(prefix))
        return false;
    // Only a number may follow: 1-2 is a child of 1, 1-2-3 is not.
    qint64 number = 0;
    return rtl::TryStrToInt64(ARow->fTreeidx.mid(prefix.size()), number);
}

bool TCostTable::IsChildRow(int AIndex, int AParentIndex) {
    return IsChildItem(Items(AIndex), Items(AParentIndex));
}

// ---- calculation -----------------------------------------------------------------------------

void TCostTable::Calculate() {
    // The order is script, parameters, formula rounds, total, then the update event. Tables of
    // another type, and those without a document, leave before any of it.
    if (CostTableType != cot_calc)
        return;
    model::TModelDocument* doc = Document();
    if (!doc)
        return;
    TCostTableDocumentSite* site = CostTableSiteOf(doc);
    if (UseScript && !Script.isEmpty()) {
        bool succeeded = true;
        // The event flag, the site and the handler all have to be there for a script to count as
        // run. ExecScript is not called when an earlier condition fails.
        const bool ran = doc->HasActionEvent && site && site->ExecScript(this, succeeded);
        if (!ran) {
            // Nothing runs scripts in this document: the formulas calculate without it.
            if (model::TStructDocumentSite* log = model::StructSiteOf(doc))
                log->WriteLog(QStringLiteral("费用表 %1(%2) 采用脚本计算,但没有脚本执行环境,脚本未执行")
                                  .arg(Codeid, Title));
        } else if (!succeeded) {
            // A script that ran and reported failure stops the calculation: parameters, cells and
            // Total keep their values and no event is sent.
            return;
        }
    }
    // Has to come before the rows, because GetStrByCode prefers a parameter's value over a cell.
    fParamsTable->Calculate();
    model::TFlagGuard calcing(doc->Calcing, true);

    std::vector<TFormulaPair> pairs;
    for (int i = 0; i < fColumns->GetColumnCount(); ++i) {
        const TColumn& c = *fColumns->GetColumns(i);
        if (c.fColumnStyle != model::csExpression || c.fCode.isEmpty())
            continue;
        // The value column is a single char, brought to upper case before it becomes an index; the
        // code letter is taken as written. A column where either is not a letter is left out. The
        // uchar cast keeps a char above 127 from turning negative.
        const int value = LetterIndex(QChar(char16_t(uchar(c.fValueCol))).toUpper());
        const int source = LetterIndex(c.fCode[0]);
        if (value < 0 || source < 0)
            continue;
        int decimals = 2;
        // The result column sets the rounding, not the formula column. Letters start at list
        // position 2, so C, index 2, is looked up at position 4. Without such a column two
        // decimals apply.
        if (const TColumn* target = fColumns->GetColumns(value + 2))
            decimals = target->fColumnStyle == model::csinteger ? 0 : target->fPoint;
        pairs.push_back({source, value, decimals});
    }
    // A table without formula columns ends here, with Total unchanged and no event sent.
    if (pairs.empty())
        return;

    const int rows = RowCount();
    // Child lists are built once, as the rounds write result cells and not tree indexes. Outside
    // tree view all lists stay empty, and each row is then calculated as a row without children.
    std::vector<std::vector<int>> children;
    children.resize(size_t(rows));
    if (IsTreeView)
        for (int p = 0; p < rows; ++p) {
            // An empty parent index would make the prefix a bare dash and could match unrelated
            // rows.
            if (fItems[size_t(p)]->fTreeidx.isEmpty())
                continue;
            for (int c = 0; c < rows; ++c)
                if (!fItems[size_t(c)]->fTreeidx.isEmpty() &&
                    IsChildItem(fItems[size_t(c)].get(), fItems[size_t(p)].get()))
                    children[size_t(p)].push_back(c);
        }

    // The step of the calc list that is calculating the table, when there is one; it is
    // the context while the table is its current object.
    model::ICalcStep* step =
        CalcItemIndex >= 0 ? model::KindHost(doc).FindCalcStep(CalcItemIndex) : nullptr;
    // Must be created before the rounds and live to the end of the method, so that the step
    // collects during them and is put back afterwards.
    TStepCollecting collecting(step);
    model::ICalcNode* context = static_cast<model::ICalcNode*>(this);
    if (step) {
        const auto* item = dynamic_cast<const TCalcItem*>(step);
        // A calc item that is busy with another object must not serve as context, since codes
        // would then be looked up for that object. The table itself takes its place.
        if (!item || item->Current == static_cast<const model::TCalcNode*>(this))
            context = step->StepCalcNode();
    }
    const TMathParser& parser = CostTableParserOf(doc);
    auto evaluate = [&](const QString& AText, int ADecimals) {
        // A text that cannot be evaluated gives "0" and does not stop the remaining rows.
        const TMathOutcome outcome = parser.Evaluate(context, AText);
        return outcome.Ok ? NumberText(model::RoundFloat(ADecimals, double(outcome.Result)))
                          : QStringLiteral("0");
    };

    // Every round evaluates all rows in order, so a formula that refers to a later row sees
    // that row's value of the previous round.
    for (int round = 0; round < fCalcDepth; ++round) {
        if (step)
            step->ClearValues();
        for (int r = 0; r < rows; ++r) {
            TCostTableItem& item = *fItems[size_t(r)];
            const std::vector<int>& kids = children[size_t(r)];
            for (const TFormulaPair& pair : pairs) {
                QString& target = item.fValues[size_t(pair.Value)];
                // A row with children still uses its own formula when it has one. The sum over the
                // children applies just to an empty formula cell.
                if (!kids.empty()) {
                    const QString& text = item.fValues[size_t(pair.Source)];
                    if (!text.isEmpty()) {
                        target = evaluate(text, pair.Decimals);
                    } else {
                        double sum = 0;
                        // Each child is rounded before it is added: 1.24 and 2.24 at one decimal
                        // give 3.4, where rounding the sum 3.48 would give 3.5. Children further
                        // down the table enter with their values of the previous round.
                        for (int k : kids)
                            sum += model::RoundFloat(
                                pair.Decimals, NumberOf(fItems[size_t(k)]->fValues[size_t(pair.Value)]));
                        target = NumberText(sum);
                    }
                } else {
                    // Column letters are recognised as capitals, so upper case lets a reference to
                    // c3 reach column C. An empty formula writes "0" over the former result.
                    const QString text = item.fValues[size_t(pair.Source)].toUpper();
                    target = text.isEmpty() ? QStringLiteral("0") : evaluate(text, pair.Decimals);
                }
            }
        }
    }

    // Searched from the end, so the lowest row decides if SetValues or loaded data marked several.
    // Without a marked row Total keeps its value; with a total column out of range it becomes 0.
    for (int r = rows - 1; r >= 0; --r)
        if (fItems[size_t(r)]->fTotalRow) {
            Total = 0;
            if (TotalColumnindex >= 0 && TotalColumnindex < CostTableValueColumns)
                Total = NumberOf(fItems[size_t(r)]->fValues[size_t(TotalColumnindex)]);
            break;
        }
    Notify();
}

void TCostTable::RecalcTable() {
    model::TModelDocument* doc = Document();
    if (!doc)
        return;
    TCostTableDocumentSite* site = CostTableSiteOf(doc);
    // A document without calc list calculates the table by itself.
    if (!site || !site->RecalcCostTable(this))
        Calculate();
}

// Reads the cell afresh and does not touch the stored Total, so it also follows edits made since
// the last calculation.
double TCostTable::GetTotalValue() {
    if (TotalColumnindex < 0 || TotalColumnindex >= CostTableValueColumns)
        return 0;
    for (const auto& item : fItems)
        if (item->fTotalRow)
            return NumberOf(item->fValues[size_t(TotalColumnindex)]);
    return 0;
}

bool TCostTable::HasTotalTable() const {
    return Codeid.compare(u"FF", Qt::CaseInsensitive) == 0;
}

// Looks a code up in three forms after the parameters: "C3", the same with this table's code in
// front as in "FF.C3", and "C#K" for a sum over marked rows. False means that the code does not
// belong to this table, which NumberByCode passes on.
bool TCostTable::GetStrByCode(const QString& ACode, QString& AValue) {
    QString code = TrimControl(ACode);
    if (code.isEmpty())
        return false;
    if (fParamsTable->GetStrByCode(code, AValue))
        return true;
    const qsizetype dot = code.indexOf(u'.');
    if (dot >= 0) {
        // A prefix naming another table is refused here, so that the caller can look elsewhere.
        if (code.left(dot).compare(Codeid, Qt::CaseInsensitive) != 0)
            return false;
        code = code.mid(dot + 1);
        if (code.isEmpty())
            return false;
    }
    const qsizetype hash = code.indexOf(u'#');
    const int column = LetterIndex(code[0]);
    // A second dot sends even a code with # down this branch, where the tail after the letter is
    // no number and the lookup fails.
    if (hash < 0 || code.contains(u'.')) {
        // A cell reference: the column letter as written, the row number from 1.
        const int row = rtl::StrToIntDef(code.mid(1), -1);
        if (row < 1)
            return false;
        // A row beyond the end, or a first character that is no capital letter, still counts as
        // known and gives an empty text. NumberByCode turns that into 0.
        AValue = column >= 0 && row <= RowCount() ? fItems[size_t(row - 1)]->fValues[size_t(column)]
                                                  : QString();
        return true;
    }
    // Letter#marks: the column summed over the rows whose marks hold the marks.
    const QString marks = code.mid(hash + 1).toUpper();
    double sum = 0;
    if (column >= 0)
        for (const auto& item : fItems)
            if (item->fIndStr.toUpper().contains(marks))
                sum += NumberOf(item->fValues[size_t(column)]);
    AValue = NumberText(sum);
    return true;
}

bool TCostTable::GetValueByCode(const QString& ACode, double& AValue) {
    return NumberByCode(*this, ACode, AValue);
}

model::ICalcNode* TCostTable::GetParentCalcObject() {
    return fOwner ? static_cast<model::ICalcNode*>(fOwner) : nullptr;
}

namespace {
// Marks with "*" in a tender unit are protected while the file rule locks tender content.
bool EditableWith(model::TStructNode* ANode, const QString& AMarks) {
    // Content without a star, or outside a tender unit, is editable whatever the lock says.
    // Protected content in a unit without a document is not.
    if (!ANode || !ANode->IsTender || !AMarks.contains(u'*'))
        return true;
    model::TModelDocument* doc = ANode->BaseFile();
    return doc && !TenderContentLocked(doc);
}
}  // namespace

bool TCostTable::GetCanEdit() { return EditableWith(StructNode(), IndStr); }

bool TCostTable::GetCanEditRow(int AIndex) {
    const PCostTableItem item = Items(AIndex);
    // Both levels must allow it: a star on the table closes all its rows, a star on a row closes
    // that row alone.
    return item && GetCanEdit() && EditableWith(StructNode(), item->fIndStr);
}

// ---- renumbering -----------------------------------------------------------------------------

void TCostTable::RenumberReferences(bool ADelete, int AIndex, int AOldCount) {
    // Turns the row change into one rule per affected cell. Inserting at index 1 in a table of
    // three rows maps [A2] to [A3] and [A3] to [A4] for each letter, and [A1] has no rule.
    QHash<QString, QString> rules;
    auto reference = [](QChar L, int r) {
        return QStringLiteral("[%1%2]").arg(L).arg(r);
    };
    for (int l = 0; l < CostTableValueColumns; ++l) {
        const QChar L(u'A' + l);
        if (ADelete) {
            // An empty value tells RewriteReferences to remove the reference together with an
            // operator. Deleting index 1 of three rows clears [A2] and maps [A3] to [A2].
            rules.insert(reference(L, AIndex + 1), QString());
            for (int r = AIndex + 2; r <= AOldCount; ++r)
                rules.insert(reference(L, r), reference(L, r - 1));
        } else {
            for (int r = AIndex + 1; r <= AOldCount; ++r)
                rules.insert(reference(L, r), reference(L, r + 1));
        }
    }
    // Just the cells that hold formulas are rewritten, so bracketed text in other columns stays as
    // typed.
    std::vector<int> formulaColumns;
    for (int i = 0; i < fColumns->GetColumnCount(); ++i) {
        const TColumn& c = *fColumns->GetColumns(i);
        if (c.fColumnStyle == model::csExpression && !c.fCode.isEmpty() &&
            LetterIndex(c.fCode[0]) >= 0)
            formulaColumns.push_back(LetterIndex(c.fCode[0]));
    }
    bool changed = false;
    for (const auto& item : fItems)
        for (int column : formulaColumns) {
            QString& cell = item->fValues[size_t(column)];
            if (cell.isEmpty())
                continue;
            const QString rewritten = RewriteReferences(cell, rules);
            // A difference in letter case alone does not count as a change. One event follows
            // after all cells, however many were rewritten.
            if (rewritten.compare(cell, Qt::CaseInsensitive) != 0)
                changed = true;
            cell = rewritten;
        }
    if (changed)
        Notify();
}

// ---- schemes, audit values, columns ----------------------------------------------------------

void TCostTable::ApplyFeeScheme(const TSelectedFee& AScheme) {
    // Writes each scheme row's value into its column for the table rows that share a mark with it,
    // then recalculates once if any cell was set.
    model::TModelDocument* doc = Document();
    if (!doc)
        return;
    bool anySet = false;
    {
        model::TFlagGuard calcing(doc->Calcing, true);
        for (int s = 0; s < AScheme.GetItemCount(); ++s) {
            const TSelectFeeItem& row = *AScheme.Items(s);
            const QString marks = row.fInd.toUpper();
            const QString value = AScheme.GetValue(s);
            int column = 0, first = 0;
            // Adding "1" makes a cell name out of the column letter, so an empty or many-letter
            // column fails the parse and its scheme row is skipped.
            if (!CellOfName(row.fCol + u'1', column, first))
                continue;
            for (int r = 0; r < RowCount(); ++r) {
                const QString rowMarks = fItems[size_t(r)]->fIndStr.toUpper();
                bool applies = false;
                // One common character is enough: the marks "AB" apply to a row marked "B". The
                // lookup in GetStrByCode differs, as it needs the whole text.
                for (QChar mark : marks)
                    if (rowMarks.contains(mark)) {
                        applies = true;
                        break;
                    }
                if (applies) {
                    SetCellsByStr(row.fCol + QString::number(r + 1), value);
                    anySet = true;
                }
            }
        }
    }
    if (anySet)
        RecalcTable();
}

void TCostTable::GetVsValues(QStringList& AList) const {
    AList.clear();
    int total = -1;
    // Stops at the first total row and keeps its number counted from 1, as cell names need it. The
    // list stays empty when no row is marked.
    for (int r = 0; r < RowCount() && total < 0; ++r)
        if (fItems[size_t(r)]->fTotalRow)
            total = r + 1;
    if (total < 0)
        return;
    for (const QString& line : VsExp) {
        // The part before the equals sign is the column: "B=text" with total row 5 reads B5. A
        // name that gives no cell still adds an empty entry, so results and lines keep the same
        // positions.
        const qsizetype eq = line.indexOf(u'=');
        const QString name = eq < 0 ? line : line.left(eq);
        AList << CellsByStr(name + QString::number(total));
    }
}

QString TCostTable::GetVsExpText() {
    QString text;
    for (const QString& line : VsExp)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString TCostTable::GetColumnCode(int AIndex) {
    const TColumn* c = fColumns->GetColumns(AIndex);
    return c ? c->fCode : QString();
}

QString TCostTable::GetColumnCaption(int AIndex) {
    const TColumn* c = fColumns->GetColumns(AIndex);
    return c ? c->fCaption : QString();
}

int TCostTable::GetColumnStyle(int AIndex) {
    const TColumn* c = fColumns->GetColumns(AIndex);
    return c ? int(c->fColumnStyle) : -1;
}

bool TCostTable::GetColumnVisible(int AIndex) {
    const TColumn* c = fColumns->GetColumns(AIndex);
    return c && c->fVisible;
}

int TCostTable::GetColumnSize(int AIndex) {
    const TColumn* c = fColumns->GetColumns(AIndex);
    // A missing column reports 6, the width that SetDefaultColumns gives the letter columns.
    return c ? c->fColumnSize : 6;
}

// Copies by saving and loading, so a new field is cloned only if SavetoWriter and LoadfromReader
// both handle it. The owner is not part of the stream and stays, and the rows get new ids from 0.
void TCostTable::Clone(TCostTable* ASource) {
    if (!ASource || ASource == this)
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    ASource->SaveToStream(&buffer, CloneVersion);
    // Saving leaves the position at the end of the buffer, so it must go back to the start before
    // reading.
    buffer.seek(0);
    LoadfromStream(&buffer);
}

// ---- streams ---------------------------------------------------------------------------------

bool TCostTable::LoadfromReader(filer::TReader& r, int Aver) {
    // Fields must be read in the order SavetoWriter writes them and under the same version limits,
    // since nothing in the stream names them. The old rows are dropped first, so a false return
    // does not bring the former content back.
    fItems.clear();
    try {
        CostTableType = TCostTableType(r.ReadInteger());
        Title = r.ReadString();
        Codeid = r.ReadString();
        if (!fColumns->LoadfromReader(r, Aver))
            return false;
        // Versions below 66 store no tree index per row, and the hidden column for it is added
        // here to match.
        if (Aver < 66) {
            const int index = fColumns->GetColumnCount();
            fColumns->SetColumnCount(index + 1);
            TColumn& c = *fColumns->GetColumns(index);
            c.fCaption = QStringLiteral("树ID");
            c.fColumnStyle = model::csString;
            c.fColumnSize = 3;
            c.fVisible = false;
            c.fColIndex = index;
        }
        // A row holds at least 27 strings and two Booleans.
        const qint32 rows = ReadBoundedCount(r, 56);
        for (qint32 i = 0; i < rows; ++i) {
            auto item = std::make_unique<TCostTableItem>();
            for (QString& value : item->fValues)
                value = r.ReadString();
            item->fIndStr = r.ReadString();
            item->fPrint = r.ReadBoolean();
            item->fTotalRow = r.ReadBoolean();
            if (Aver > 65)
                item->fTreeidx = r.ReadString();
            if (Aver > 78)
                item->fItemType = r.ReadInteger();
            fItems.push_back(std::move(item));
        }
        Script = ReadStringLines(r);
        TotalColumnindex = r.ReadInteger();
        Total = r.ReadFloat();
        Remark = ReadStringLines(r);
        XParam = r.ReadString();
        YParam = r.ReadString();
        ZParam = r.ReadString();
        NextRowId = r.ReadInteger();
        Position = r.ReadInteger();
        // The read stands first so that the byte is consumed for every version. Swapping the
        // operands would skip it in older streams and shift all later fields.
        UseScript = r.ReadBoolean() && Aver >= 79;
        if (!MacroList->LoadfromReader(r, Aver) || !SelectedFees->ReadList(r, Aver))
            return false;
        if (Aver >= 20)
            IndStr = r.ReadString();
        if (Aver > 32)
            SetCalcDepth(r.ReadInteger());
        if (Aver > 65)
            IsTreeView = r.ReadBoolean();
        if (Aver > 70)
            VsExp = ReadStringLines(r);
        if (Aver > 81)
            StructNodeAttrib = model::TAttrib(r.ReadInteger());
        if (Aver > 84)
            GroupID = r.ReadInteger();
        if (Aver > 108)
            for (int& state : ViewState)
                state = r.ReadInteger();
        if (Aver > 112 && !fParamsTable->LoadfromReader(r, Aver))
            return false;
        if (Aver > 126)
            StoredFlag = r.ReadBoolean();
    } catch (const filer::EReadError&) {
        return false;
    }
    // Row ids are not stored: loaded rows are numbered in order, and new rows continue
    // after them, so ids stay unique within the table.
    for (int i = 0; i < RowCount(); ++i)
        fItems[size_t(i)]->fId = i;
    // A counter that leaves no id for the next row (or none at all) is damage: refused.
    if (NextRowId < 0 || NextRowId == std::numeric_limits<int>::max())
        return false;
    // A stored counter of 3 with five rows loaded becomes 5, while a stored 9 stays 9.
    NextRowId = std::max(NextRowId, RowCount());
    return true;
}

bool TCostTable::SavetoWriter(filer::TWriter& w, int Aver) {
    // A change to the order or a version limit has to be made in LoadfromReader as well. Row ids
    // are left out, as loading assigns them anew.
    w.WriteInteger(CostTableType);
    w.WriteString(Title);
    w.WriteString(Codeid);
    fColumns->SavetoWriter(w, Aver);
    w.WriteInteger(RowCount());
    for (const auto& item : fItems) {
        for (const QString& value : item->fValues)
            w.WriteString(value);
        w.WriteString(item->fIndStr);
        w.WriteBoolean(item->fPrint);
        w.WriteBoolean(item->fTotalRow);
        if (Aver > 65)
            w.WriteString(item->fTreeidx);
        if (Aver > 78)
            w.WriteInteger(item->fItemType);
    }
    WriteStringLines(w, Script);
    w.WriteInteger(TotalColumnindex);
    w.WriteFloat(Total);
    WriteStringLines(w, Remark);
    w.WriteString(XParam);
    w.WriteString(YParam);
    w.WriteString(ZParam);
    w.WriteInteger(NextRowId);
    w.WriteInteger(Position);
    w.WriteBoolean(UseScript);
    MacroList->SavetoWriter(w, Aver);
    SelectedFees->WriteList(w, Aver);
    if (Aver >= 20)
        w.WriteString(IndStr);
    if (Aver > 32)
        w.WriteInteger(fCalcDepth);
    if (Aver > 65)
        w.WriteBoolean(IsTreeView);
    if (Aver > 70)
        WriteStringLines(w, VsExp);
    if (Aver > 81)
        w.WriteInteger(StructNodeAttrib);
    if (Aver > 84)
        w.WriteInteger(GroupID);
    if (Aver > 108)
        for (int state : ViewState)
            w.WriteInteger(state);
    if (Aver > 112)
        fParamsTable->SavetoWriter(w, Aver);
    if (Aver > 126)
        w.WriteBoolean(StoredFlag);
    return true;
}

bool TCostTable::LoadfromStream(QIODevice* AStream) {
    return model::LoadVersionedStream(AStream, [&](filer::TReader& r, int v) {
        return LoadfromReader(r, v);
    });
}

bool TCostTable::SaveToStream(QIODevice* AStream, int Aver) {
    return model::SaveVersionedStream(AStream, Aver, [&](filer::TWriter& w) {
        return SavetoWriter(w, Aver);
    });
}

// ---- JSON ------------------------------------------------------------------------------------

QString TCostTable::SavetoJSON() {
    // Carries just the columns and rows; title, code, scripts, parameters and totals are not
    // included, and LoadfromJSON leaves them as they are.
    QJsonArray columns;
    for (int i = 0; i < fColumns->GetColumnCount(); ++i) {
        const TColumn& c = *fColumns->GetColumns(i);
        QJsonObject o;
        o[u"code"] = c.fCode;
        o[u"caption"] = c.fCaption;
        o[u"size"] = c.fColumnSize;
        o[u"visible"] = c.fVisible;
        o[u"style"] = int(c.fColumnStyle);
        o[u"point"] = c.fPoint;
        o[u"color"] = c.fColor;
        // A value column of 0 means none and is written as an empty text, which loading turns back
        // into 0.
        o[u"valuecol"] = c.fValueCol ? QString(QChar(char16_t(uchar(c.fValueCol)))) : QString();
        o[u"colindex"] = c.fColIndex;
        o[u"alignment"] = int(c.fAlignment);
        o[u"onlyread"] = c.fOnlyRead;
        o[u"tabstop"] = c.fTabStop;
        o[u"bidnoshow"] = c.fBidNoShow;
        o[u"tag"] = c.fTag;
        o[u"enableattrib"] = c.fEnableAttrib;
        o[u"hastotal"] = c.fHasTotal;
        columns.append(o);
    }
    QJsonArray data;
    for (const auto& item : fItems) {
        QJsonObject o;
        for (int l = 0; l < CostTableValueColumns; ++l)
            if (!item->fValues[size_t(l)].trimmed().isEmpty())
                o[QString(QChar(u'A' + l))] = item->fValues[size_t(l)];
        o[u"print"] = item->fPrint;
        if (!item->fTreeidx.trimmed().isEmpty())
            o[u"treeidx"] = item->fTreeidx;
        if (!item->fIndStr.trimmed().isEmpty())
            o[u"indstr"] = item->fIndStr;
        o[u"id"] = item->fId;
        o[u"totalrow"] = item->fTotalRow;
        o[u"itemtype"] = item->fItemType;
        data.append(o);
    }
    QJsonObject root;
    root[u"columns"] = columns;
    root[u"data"] = data;
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// All ids are checked before anything is changed, so a refused text leaves the table as it was. A
// missing columns or data array counts as empty and is accepted.
bool TCostTable::LoadfromJSON(const QString& AText) {
    const QJsonDocument document = QJsonDocument::fromJson(AText.toUtf8());
    if (!document.isObject())
        return false;
    const QJsonObject root = document.object();
    // Every row names its own id, once, with room left after it for the next row's: a table
    // with a missing, repeated or exhausted id is damaged and refused as a whole.
    QSet<int> ids;
    for (const QJsonValue& value : root[u"data"].toArray()) {
        const QJsonValue id = value.toObject()[u"id"];
        const double n = id.toDouble(-1);
        // A missing id reads as -1 and 2.5 fails the whole-number test. The range tests stand
        // before the set lookup, so the cast to int is made only for values that fit.
        if (!id.isDouble() || n != std::floor(n) || n < 0 ||
            n >= double(std::numeric_limits<int>::max()) || ids.contains(int(n)))
            return false;
        ids.insert(int(n));
    }
    const QJsonArray columns = root[u"columns"].toArray();
    fColumns->ClearColumns();
    fColumns->SetColumnCount(int(columns.size()));
    for (int i = 0; i < int(columns.size()); ++i) {
        const QJsonObject o = columns[i].toObject();
        TColumn& c = *fColumns->GetColumns(i);
        c = TColumn{};
        c.fCode = o[u"code"].toString();
        c.fCaption = o[u"caption"].toString();
        c.fColumnSize = o[u"size"].toInt();
        c.fVisible = o[u"visible"].toBool();
        c.fColumnStyle = model::TColumnStyle(o[u"style"].toInt());
        c.fPoint = o[u"point"].toInt();
        // Read as a 64-bit number and then narrowed, so -16777211 and its unsigned form 4278190085
        // give the same colour.
        c.fColor = qint32(o[u"color"].toInteger());
        const QString valueCol = o[u"valuecol"].toString();
        c.fValueCol = valueCol.isEmpty() ? 0 : char(valueCol[0].toLatin1());
        c.fColIndex = o[u"colindex"].toInt();
        c.fAlignment = model::TAlignment(o[u"alignment"].toInt());
        c.fOnlyRead = o[u"onlyread"].toBool();
        c.fTabStop = o[u"tabstop"].toBool();
        c.fBidNoShow = o[u"bidnoshow"].toString();
        c.fTag = o[u"tag"].toInt();
        c.fEnableAttrib = o[u"enableattrib"].toString();
        c.fHasTotal = o[u"hastotal"].toBool();
    }
    fItems.clear();
    for (const QJsonValue& value : root[u"data"].toArray()) {
        const QJsonObject o = value.toObject();
        auto item = std::make_unique<TCostTableItem>();
        for (int l = 0; l < CostTableValueColumns; ++l)
            item->fValues[size_t(l)] = o[QString(QChar(u'A' + l))].toString();
        item->fPrint = o[u"print"].toBool();
        item->fTreeidx = o[u"treeidx"].toString();
        item->fIndStr = o[u"indstr"].toString();
        item->fId = o[u"id"].toInt();
        item->fTotalRow = o[u"totalrow"].toBool();
        item->fItemType = o[u"itemtype"].toInt();
        // New rows take ids after every id read.
        NextRowId = std::max(NextRowId, item->fId + 1);
        fItems.push_back(std::move(item));
    }
    return true;
}

}  // namespace qv::documents
