/*
 * Keeps a grid of text cells, addressed by position or by a pair of keys, and carries a changed
 * cell on to the calculations that depend on it. Key access goes through Locate and the hashed
 * index that EnsureKeyIndex rebuilds on demand. SetCell fires the document's event, runs the
 * calculation lines and then recalculates the fee codes concerned. RunLines writes its results
 * through SetCell as well; fCalculating makes those inner calls collect their keys in fChangedKeys
 * instead of starting the lines again. ReadForm and WriteForm must keep the same field order and
 * the same version limits.
 */
#include "documents/records/dynamic_data.h"

#include "documents/files/base_file.h"
#include "documents/cost_tables/cost_table_site.h"
#include "documents/records/record_io.h"
#include "documents/parser/math_parser.h"
#include "documents/records/selected_fee.h"
#include "model/structure/budget_column.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

#include <QIODevice>
#include <algorithm>

namespace qv::documents {

namespace {

// The system colour "clWindow".
constexpr qint32 kWindowColour = qint32(0xFF000005u);
// Calculation rounds: cells written in one round feed the lines of the next.
constexpr int kCalcRounds = 10;

// Index 0 gives "mc", 1 gives "dm", 2 to 27 give A to Z and 28 to 53 give AA to AZ: for 28 the
// remainder is 0, hence "AA", for 53 it is 25, hence "AZ". A 55th column would get "AA" again, so
// a larger MaxColumnCount needs more codes here.
QString DefaultColumnCode(int AIndex) {
    if (AIndex == 0)
        return QStringLiteral("mc");
    if (AIndex == 1)
        return QStringLiteral("dm");
    const int letter = (AIndex - 2) % 26;
    const QChar ch(u'A' + letter);
    return AIndex < 28 ? QString(ch) : QStringLiteral("A") + ch;
}

void SetDefaultColumns(model::TBudgetColumn& AColumns) {
    AColumns.ClearColumns();
    AColumns.SetColumnCount(TDynamicData::MaxColumnCount);
    for (int i = 0; i < TDynamicData::MaxColumnCount; ++i) {
        model::TColumn& c = *AColumns.GetColumns(i);
        c.fCode = DefaultColumnCode(i);
        if (i == 0)
            c.fCaption = QStringLiteral("名称");
        else if (i == 1)
            c.fCaption = QStringLiteral("代码");
        c.fColumnStyle = model::csString;
        c.fColumnSize = 6;
        c.fPoint = 2;
        c.fColor = kWindowColour;
        c.fValueCol = 0;
        // Counts from 1, while GetColumns and the loop count from 0.
        c.fColIndex = i + 1;
        c.fAlignment = model::taLeftJustify;
        c.fOnlyRead = false;
        c.fTabStop = true;
        // Indexes 0 to 10 are shown: the name, the code and the columns A to I.
        c.fVisible = i <= 10;
    }
}

// A calculation line as the rounds use it.
struct TCalcLine {
    bool Stop = false;  // a name without "_": the calculation ends here
    QString ColKey;
    QString RowKey;
    QString Expression;
};

// The lines in order; lines that are empty or have no "=" are left out. The expression of a
// name is that of its first line (names compared ignoring case).
std::vector<TCalcLine> PrepareLines(const QStringList& AScript) {
    std::vector<TCalcLine> lines;
    std::vector<QString> names;
    for (const QString& text : AScript) {
        const qsizetype eq = text.indexOf(u'=');
        if (text.isEmpty() || eq < 0)
            continue;
        // Nothing is trimmed: a blank beside "=" or "_" becomes part of the key or of the
        // expression.
        const QString name = text.left(eq);
        TCalcLine line;
        const qsizetype bar = name.indexOf(u'_');
        // A line such as "=5" has an empty name and therefore no "_", so it ends the calculation
        // just as "END=5" does. The lines after it are not even prepared.
        if (bar < 0) {
            line.Stop = true;
            lines.push_back(line);
            break;
        }
        // The first "_" divides the name: "T3_GF_1=2*3" gives the column key "T3", the row key
        // "GF_1" and the expression "2*3".
        line.ColKey = name.left(bar);
        line.RowKey = name.mid(bar + 1);
        line.Expression = text.mid(eq + 1);
        // names[i] belongs to lines[i]: both grow together, and the stop line, which adds no name,
        // leaves the loop at once. After "T3_GF1=5" a line "t3_gf1=7" also runs as 5, so a later
        // line cannot override an earlier one.
        for (size_t i = 0; i < names.size(); ++i)
            if (rtl::SameText(names[i], name)) {
                line.Expression = lines[i].Expression;
                break;
            }
        names.push_back(name);
        lines.push_back(line);
    }
    return lines;
}

// Letters a to z as A to Z, as the key lookups compare; a key without them is not copied.
QString FoldKey(const QString& AKey) {
    for (qsizetype i = 0; i < AKey.size(); ++i)
        if (AKey[i] >= u'a' && AKey[i] <= u'z') {
            QString folded = AKey;
            for (QChar& ch : folded)
                if (ch >= u'a' && ch <= u'z')
                    ch = QChar(ch.unicode() - u'a' + u'A');
            return folded;
        }
    return AKey;
}

const TMathParser& ParserOf(model::TModelDocument* ADocument) {
    if (auto* file = dynamic_cast<TBaseFile*>(ADocument)) {
        file->GetMathParser();
        return *file->MathParser;
    }
    // Evaluation keeps its state in the call, so documents without a parser share one.
    static const TMathParser shared;
    return shared;
}

}  // namespace

// ---- construction -------------------------------------------------------------------------------

TDynamicData::TDynamicData(model::TStructNode* AOwner)
    : Owner(AOwner),
      Columns(std::make_unique<model::TBudgetColumn>()),
      SelectedFees(std::make_unique<TSelectedFeeList>()),
      fCells(200) {
    SetDefaultColumns(*Columns);
}

// Defined here, where TBudgetColumn and TSelectedFeeList are complete; the header just declares
// them, and unique_ptr needs the full type to delete its object.
TDynamicData::~TDynamicData() = default;

// The cast matters: with several base classes the IDynamicData part may lie at another address
// than the object, so the caller must treat the result as an IDynamicData pointer and nothing
// else.
bool TDynamicData::GetInterface(const model::TGUID& iid, void** obj) {
    if (iid == IDynamicData::IID) {
        *obj = static_cast<IDynamicData*>(this);
        return true;
    }
    return TBudgetStroage::GetInterface(iid, obj);
}

// ---- grid ---------------------------------------------------------------------------------------

void TDynamicData::SetColumnCount(int AValue) {
    // Cells right of a smaller count stay in their slots and show again when the count grows. The
    // index needs no reset here, as EnsureKeyIndex compares the column count itself.
    fColumnCount = std::clamp(AValue, 0, MaxColumnCount);
}

// Cutting rows discards their cells for good; added rows are empty. The reset also covers a cut
// followed by a growth back to the old size, which the row count alone would not reveal.
void TDynamicData::SetRowCount(int AValue) {
    fCells.resize(size_t(std::clamp(AValue, 0, MaxRowCount)));
    fKeyIndex.Valid = false;
}

void TDynamicData::EnsureKeyIndex() const {
    TKeyIndex& x = fKeyIndex;
    // KeyRow and KeyColumn are public and can change without a call, so they are compared with the
    // values the index was built for. A rewritten key cell shows in none of these numbers; code
    // that writes cells directly must clear Valid itself.
    if (x.Valid && x.KeyRow == KeyRow && x.KeyColumn == KeyColumn &&
        x.ColumnCount == fColumnCount && x.RowCount == RowCount())
        return;
    // A key row or column outside the grid leaves its table empty, and lookups in it give -1.
    // Empty key cells are entered too, so an empty key finds the first row or column that has no
    // key.
    x.Rows.clear();
    x.Columns.clear();
    // Filled from the end: the first cell with a key wins, as a search from the start would
    // find it.
    if (KeyColumn >= 0 && KeyColumn < fColumnCount)
        for (int r = RowCount() - 1; r >= 0; --r)
            x.Rows.insert(FoldKey(fCells[size_t(r)][size_t(KeyColumn)]), r);
    // Runs backwards like the rows: insert replaces an earlier entry, so with the same key in
    // columns 4 and 7 the entry for 4 is written last and stays.
    if (KeyRow >= 0 && KeyRow < RowCount())
        for (int c = fColumnCount - 1; c >= 0; --c)
            x.Columns.insert(FoldKey(fCells[size_t(KeyRow)][size_t(c)]), c);
    x.KeyRow = KeyRow;
    x.KeyColumn = KeyColumn;
    x.ColumnCount = fColumnCount;
    x.RowCount = RowCount();
    x.Valid = true;
}

QString TDynamicData::Cell(int ARow, int ACol) const {
    if (ARow < 0 || ARow >= RowCount() || ACol < 0 || ACol >= fColumnCount)
        return {};
    return fCells[size_t(ARow)][size_t(ACol)];
}

int TDynamicData::RowOfKey(const QString& AKey) const {
    EnsureKeyIndex();
    return fKeyIndex.Rows.value(FoldKey(AKey), -1);
}

int TDynamicData::ColumnOfKey(const QString& AKey) const {
    EnsureKeyIndex();
    return fKeyIndex.Columns.value(FoldKey(AKey), -1);
}

bool TDynamicData::Locate(const QString& ARowKey, const QString& AColKey, int& ARow,
                          int& ACol) const {
    // In a transposed grid the two keys swap axes: for "T3_GF1" the row key "GF1" is then looked
    // up along KeyRow and the column key "T3" down KeyColumn. Both results are set even on
    // failure, with -1 for the key that was not found.
    ACol = ColumnOfKey(Transposed ? ARowKey : AColKey);
    ARow = RowOfKey(Transposed ? AColKey : ARowKey);
    return ACol >= 0 && ARow >= 0;
}

QString TDynamicData::CellByKey(const QString& ARowKey, const QString& AColKey) const {
    int row = -1, col = -1;
    // A missing key and an empty cell both give an empty string; a caller that must tell them
    // apart has to look the keys up itself.
    return Locate(ARowKey, AColKey, row, col) ? Cell(row, col) : QString();
}

void TDynamicData::SetCellByKey(const QString& ARowKey, const QString& AColKey,
                                const QString& AValue) {
    int row = -1, col = -1;
    if (Locate(ARowKey, AColKey, row, col))
        SetCell(row, col, AValue);
}

// Calcing keeps a cell that changes during a document calculation from starting another one inside
// it. Updating is for callers that fill many cells and want to recalculate once afterwards.
bool TDynamicData::CanRecalc() const {
    model::TModelDocument* doc = Owner ? Owner->BaseFile() : nullptr;
    return doc && Owner->GetHasAutoCalc() && !Updating && !doc->Calcing;
}

void TDynamicData::RecalcFeeCode(const QString& AKey) {
    if (model::TModelDocument* doc = Owner ? Owner->BaseFile() : nullptr)
        doc->RunCalcListForFeeCode(Owner, AKey);
}

void TDynamicData::SetCell(int ARow, int ACol, const QString& AValue) {
    if (ARow < 0 || ARow >= RowCount() || ACol < 0 || ACol >= fColumnCount)
        return;
    QString& cell = fCells[size_t(ARow)][size_t(ACol)];
    // Equality ignores letter case: writing "gf1" over "GF1" neither stores the new spelling nor
    // fires the event. This early exit also keeps settled calculation lines from reporting their
    // cells again in later rounds.
    if (rtl::SameText(cell, AValue))
        return;
    cell = AValue;
    if (ARow == KeyRow || ACol == KeyColumn)
        fKeyIndex.Valid = false;
    // Read after the write, so an edited key cell yields its new key. In a transposed grid the fee
    // code heads the column, otherwise it stands in the cell's own row.
    const QString key = Transposed ? Cell(KeyRow, ACol) : Cell(ARow, KeyColumn);
    model::TModelDocument* doc = Owner ? Owner->BaseFile() : nullptr;
    auto* file = dynamic_cast<TBaseFile*>(doc);
    const bool autoCalc = Owner ? Owner->GetHasAutoCalc() : true;
    // The handler finds the new value in the grid, but runs before the lines and the fee codes
    // have reacted to this cell.
    if (file && file->CanFire(file->OnDynamicDataChange))
        file->OnDynamicDataChange(static_cast<TDynamicData*>(this), autoCalc);
    if (fCalculating) {
        // A cell written by the calculation lines: its fee code is recalculated once the
        // lines are through, instead of the lines starting over for every cell.
        if (!key.isEmpty() && !fChangedKeys.contains(key))
            fChangedKeys << key;
    } else if (CanRecalc()) {
        // The rows the calculation lines changed first, then the edited row.
        QStringList keys = RunLines();
        // The edited row may already be among the keys when a line wrote to the same row; the
        // check keeps its fee code from being recalculated twice.
        if (!key.isEmpty() && !keys.contains(key))
            keys << key;
        for (const QString& k : keys)
            RecalcFeeCode(k);
        if (key.isEmpty())
            return;
    }
    if (file)
        file->NeedRecalc = true;
}

void TDynamicData::LoadFeeValue(const TSelectedFee* AScheme) {
    // Without a scheme of its own and without a current one, the call changes nothing.
    const TSelectedFee* scheme = AScheme ? AScheme : SelectedFees->GetCurrentFee();
    if (!scheme)
        return;
    for (int i = 0; i < scheme->GetItemCount(); ++i) {
        const TSelectFeeItem* row = scheme->Items(i);
        // An empty key would match the first empty key cell and overwrite an unrelated rate. Each
        // write goes through SetCell and may start a full recalculation of its own, so set
        // Updating around the call when that is not wanted.
        if (!row->fInd.isEmpty() && !row->fCol.isEmpty())
            SetCellByKey(row->fInd, row->fCol, scheme->GetValue(i));
    }
}

namespace {

// "key|name" of the keys in AKeyColumn, from the row above AKeyRow down; the name is in
// the column before the keys.
void RowKeyLines(const TDynamicData& AData, QStringList& AList) {
    // With the default KeyRow 3 the scan starts at row 2, and max keeps it inside the grid when
    // KeyRow is 0. With KeyColumn 0 the name column would be -1, for which Cell returns an empty
    // string, leaving "key|".
    for (int r = std::max(AData.KeyRow - 1, 0); r < AData.RowCount(); ++r) {
        const QString key = AData.Cell(r, AData.KeyColumn);
        if (!key.isEmpty())
            AList << key + u'|' + AData.Cell(r, AData.KeyColumn - 1);
    }
}

// "key|name" of the keys in AKeyRow, from the column before AKeyColumn on; the name is the
// first non-empty cell above the key.
void ColumnKeyLines(const TDynamicData& AData, QStringList& AList) {
    for (int c = std::max(AData.KeyColumn - 1, 0); c < AData.ColumnCount(); ++c) {
        const QString key = AData.Cell(AData.KeyRow, c);
        if (key.isEmpty())
            continue;
        QString name;
        // Searches from row 0 down to the row before the keys and stops at the first text, so the
        // topmost heading wins over those below it.
        for (int r = 0; r < AData.KeyRow && name.isEmpty(); ++r)
            name = AData.Cell(r, c);
        AList << key + u'|' + name;
    }
}

}  // namespace

// Fee codes run down the key column, or along the key row when transposed; GetVarCodeList makes
// the opposite choice, so the two must be changed together.
void TDynamicData::GetFeeCodeList(QStringList& AList) const {
    AList.clear();
    if (Transposed)
        ColumnKeyLines(*this, AList);
    else
        RowKeyLines(*this, AList);
}

void TDynamicData::GetVarCodeList(QStringList& AList) const {
    AList.clear();
    if (Transposed)
        RowKeyLines(*this, AList);
    else
        ColumnKeyLines(*this, AList);
}

// Takes over the content but not the place: Owner, Updating and the state of a running calculation
// stay as they are. No event is fired and nothing is recalculated.
void TDynamicData::Assign(const TDynamicData& ASource) {
    if (&ASource == this)
        return;
    StoredLines = ASource.StoredLines;
    fColumnCount = ASource.fColumnCount;
    fCells = ASource.fCells;
    // Needed because the new grid may have the same size and key positions as the old one, and the
    // comparison in EnsureKeyIndex would then accept stale positions.
    fKeyIndex.Valid = false;
    KeyRow = ASource.KeyRow;
    KeyColumn = ASource.KeyColumn;
    Note = ASource.Note;
    Script = ASource.Script;
    Columns->Assign(*ASource.Columns);
    SelectedFees->Assign(*ASource.SelectedFees);
    Transposed = ASource.Transposed;
    ShowSchemeList = ASource.ShowSchemeList;
    ShowGroupList = ASource.ShowGroupList;
    GroupList = ASource.GroupList;
}

void TDynamicData::Assign(const model::TStructRecord& ASource) {
    // A record of another class is ignored without any sign to the caller.
    if (const auto* data = dynamic_cast<const TDynamicData*>(&ASource))
        Assign(*data);
}

// ---- calculation --------------------------------------------------------------------------------

void TDynamicData::Calculate() {
    // The lines write their cells even when CanRecalc refuses; what is left out then is the
    // recalculation of the fee codes.
    const QStringList changed = RunLines();
    if (CanRecalc())
        for (const QString& key : changed)
            RecalcFeeCode(key);
}

QStringList TDynamicData::RunLines() {
    // Reached when something called during the rounds, such as an event handler, asks for a
    // calculation again; the outer run goes on undisturbed.
    if (fCalculating)
        return {};
    model::TModelDocument* doc = Owner ? Owner->BaseFile() : nullptr;
    const TMathParser& parser = ParserOf(doc);
    // Prepared once before the rounds, so a change to Script during the run takes effect at the
    // next run.
    const std::vector<TCalcLine> lines = PrepareLines(Script);
    QStringList changed;
    {
        model::TFlagGuard calculating(fCalculating, true);
        fChangedKeys.clear();
        model::ICalcNode* context = static_cast<model::ICalcNode*>(this);
        bool stopped = false;
        // Lines see the cells written before them in the same round. For "T1_G=T2_G", "T2_G=T3_G",
        // "T3_G=5" the first round sets T3 to 5, the second T2 and the third T1. Lines in the
        // worst order thus settle over a chain of up to ten.
        for (int round = 0; round < kCalcRounds && !stopped; ++round) {
            for (const TCalcLine& line : lines) {
                if (line.Stop) {
                    // Ends the remaining rounds too: the lines before a stop line run once, not
                    // ten times.
                    stopped = true;
                    break;
                }
                // An empty expression and one that fails to evaluate both write "0", replacing
                // whatever the cell held before.
                QString value = QStringLiteral("0");
                if (!line.Expression.isEmpty()) {
                    const TMathOutcome outcome = parser.Evaluate(context, line.Expression);
                    if (outcome.Ok)
                        value = rtl::FloatToStr(double(outcome.Result));
                }
                SetCellByKey(line.RowKey, line.ColKey, value);
            }
        }
        changed.swap(fChangedKeys);
    }
    return changed;
}

bool TDynamicData::GetStrByCode(const QString& ACode, QString& AValue) {
    const qsizetype bar = ACode.indexOf(u'_');
    // A code without "_" names no cell and is not passed on to the units above.
    if (bar < 0)
        return false;
    int row = -1, col = -1;
    // A cell that is found but empty still counts as an answer, so it hides the value of a unit
    // above. AValue is left alone when nothing is found.
    if (Locate(ACode.mid(bar + 1), ACode.left(bar), row, col)) {
        AValue = Cell(row, col);
        return true;
    }
    auto* parent = Owner ? dynamic_cast<model::TStructNode*>(Owner->ParentNode()) : nullptr;
    model::TStructRecord* above = parent ? parent->GetDynamicData() : nullptr;
    // The comparison with this prevents endless recursion should the parent hand back this very
    // record.
    return above && above != this && above->GetStrByCode(ACode, AValue);
}

bool TDynamicData::GetValueByCode(const QString& ACode, double& AValue) {
    return NumberByCode(*this, ACode, AValue);
}

model::ICalcNode* TDynamicData::GetParentCalcObject() {
    model::TFileInfoList* list = Owner ? Owner->GetFileInfoList() : nullptr;
    return list ? static_cast<model::ICalcNode*>(list) : nullptr;
}

// ---- stored forms -------------------------------------------------------------------------------

bool TDynamicData::ReadForm(filer::TReader& r, int AVersion) {
    try {
        StoredLines = ReadStringLines(r);
        const qint32 columns = r.ReadInteger();
        const qint32 rows = r.ReadInteger();
        const qint32 keyRow = r.ReadInteger();
        const qint32 keyColumn = r.ReadInteger();
        // Every cell is at least a tag and a length byte.
        if (columns < 0 || columns > MaxColumnCount || rows < 0 || rows > MaxRowCount ||
            (columns > 0 && rows > r.BytesLeft() / (2 * qint64(columns))))
            return false;
        // Read aside and swapped in when complete, so damage among the cells leaves the old grid
        // standing. After a failure further on the new grid is already in place, and false means
        // the record is a mixture.
        std::vector<TRow> cells;
        cells.resize(size_t(rows));
        for (TRow& row : cells)
            for (qint32 c = 0; c < columns; ++c)
                row[size_t(c)] = r.ReadString();
        fColumnCount = columns;
        fCells.swap(cells);
        fKeyIndex.Valid = false;
        KeyRow = keyRow;
        KeyColumn = keyColumn;
        Note = ReadStringLines(r);
        Script = ReadStringLines(r);
        Columns->LoadfromReader(r, AVersion);
        if (!SelectedFees->ReadList(r, AVersion))
            return false;
        // Older versions lack these fields, and the object then keeps the values it had; after
        // construction those are the defaults from the header.
        if (AVersion > 26)
            Transposed = r.ReadBoolean();
        if (AVersion >= 80) {
            ShowSchemeList = r.ReadBoolean();
            ShowGroupList = r.ReadBoolean();
            GroupList.clear();
            // An entry holds three values of at least two bytes, which gives the smallest size the
            // count is checked against.
            const qint32 count = ReadBoundedCount(r, 3 * 2);
            GroupList.reserve(size_t(count));
            for (qint32 i = 0; i < count; ++i) {
                TGroupFeeList entry;
                entry.Name = r.ReadString();
                entry.Rate = r.ReadString();
                entry.Number = r.ReadInteger();
                GroupList.push_back(entry);
            }
        }
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

void TDynamicData::WriteForm(filer::TWriter& w, int AVersion) const {
    WriteStringLines(w, StoredLines);
    w.WriteInteger(fColumnCount);
    w.WriteInteger(RowCount());
    w.WriteInteger(KeyRow);
    w.WriteInteger(KeyColumn);
    // Writes fColumnCount cells of each row, matching the count stored above; texts in slots
    // beyond it are not saved.
    for (const TRow& row : fCells)
        for (int c = 0; c < fColumnCount; ++c)
            w.WriteString(row[size_t(c)]);
    WriteStringLines(w, Note);
    WriteStringLines(w, Script);
    Columns->SavetoWriter(w, AVersion);
    SelectedFees->WriteList(w, AVersion);
    if (AVersion > 26)
        w.WriteBoolean(Transposed);
    if (AVersion >= 80) {
        w.WriteBoolean(ShowSchemeList);
        w.WriteBoolean(ShowGroupList);
        w.WriteInteger(qint32(GroupList.size()));
        for (const TGroupFeeList& entry : GroupList) {
            w.WriteString(entry.Name);
            w.WriteString(entry.Rate);
            w.WriteInteger(entry.Number);
        }
    }
}

bool TDynamicData::LoadfromStream(QIODevice* AStream) {
    // Reading starts at the beginning of a stream that can seek, and at the current position of
    // one that cannot.
    if (!AStream || (!AStream->isSequential() && !AStream->seek(0)))
        return false;
    try {
        filer::TReader r(AStream);
        // The version is not refused here: the document refuses too new files before it
        // reads its records.
        const int version = r.ReadInteger();
        return ReadForm(r, version);
    } catch (const filer::EReadError&) {
        return false;
    }
}

bool TDynamicData::SaveToStream(QIODevice* AStream, int Aver) {
    return WritePlain(AStream, [&](filer::TWriter& w) {
        w.WriteInteger(Aver);
        WriteForm(w, Aver);
        return true;
    });
}

bool TDynamicData::LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) {
    return TBudgetStroage::LoadfromStroage(AParent, AName, Aver);
}

bool TDynamicData::SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) {
    return TBudgetStroage::SavetoStroage(AParent, AName, Aver);
}

// No version goes out with the form, so LoadfromReader must be given the same Aver or the fields
// will be read out of step.
bool TDynamicData::SavetoWriter(filer::TWriter& AWriter, int Aver) {
    WriteForm(AWriter, Aver);
    return true;
}

bool TDynamicData::LoadfromReader(filer::TReader& AReader, int Aver) {
    return ReadForm(AReader, Aver);
}

void RegisterDynamicDataClass() {
    // The factory passes the node on as Owner and hands the record's ownership to its caller.
    model::RegisterStructRecordClass(model::TStructRecordKind::DynamicData,
                                     [](model::TStructNode* AOwner) {
                                         return std::unique_ptr<model::TStructRecord>(
                                             new TDynamicData(AOwner));
                                     });
}

}  // namespace qv::documents
