/*
 * Holds fee lists as trees of rows whose cells live in typed slots, reads them from a stream and
 * answers references to their totals and cells. A column definition gives a cell its meaning:
 * SlotOf maps the column to a slot, and GetValue and SetValue convert by DataKind. Computed cells
 * go through ComputeColumn, which builds a formula from the row's other cells and passes it to the
 * registry. Edits are announced through Changed, which stays silent until NotifyEnabled is set.
 * Columns should stand before rows are filled and keep their order afterwards, since the slots
 * follow from it.
 */
#include "exchange/edition2003/reader/fee_list.h"

#include "exchange/edition2003/reader/field_control.h"
#include "exchange/edition2003/reader/object.h"
#include "exchange/edition2003/reader/rule.h"
#include "exchange/edition2003/reader/budget.h"
#include "exchange/edition2003/reader/utility_lib.h"

#include "platform/rtl/rtl.h"

namespace qv::edition2003 {
namespace {

// Rows nest in the stream; a hostile file could nest them without end.
constexpr int kMaxRowDepth = 64;

// The first three values index perClass in ReadFields, so they must stay 0 to 2 and scNone must
// stay outside that range.
enum StorageClass { scInteger, scNumber, scText, scNone };

// Kinds in one class share one slot array: Booleans sit among the integers, computed results among
// the numbers.
StorageClass storageClass(quint8 kind) {
    switch (kind) {
        case 0: case 5: return scInteger;
        case 1: case 4: return scNumber;
        case 2: case 3: case 6: return scText;
        default: return scNone;
    }
}

}  // namespace

QString TFeeValue::toText() const {
    switch (kind) {
        case Integer: return QString::number(integer);
        case Number: return FloatText(number);
        case Text: return text;
        case Boolean: return boolean ? QStringLiteral("True") : QStringLiteral("False");
        default: return {};
    }
}

bool TFeeValue::toNumber(Extended& value) const {
    switch (kind) {
        case Integer: value = Extended(integer); return true;
        case Number: value = number; return true;
        // True converts to -1, so callers must test for a value other than 0, not for a positive
        // one.
        case Boolean: value = boolean ? -1 : 0; return true;
        case Text: return TextToExtended(text, value);
        default: return false;
    }
}

// ---- rows ---------------------------------------------------------------------------

TOrvikFeeItem* TOrvikFeeItem::AddChild() {
    // Unlike AddItem, this gives the child no id (fitemid stays -1) and announces nothing.
    children_.push_back(std::make_unique<TOrvikFeeItem>(List, this));
    return children_.back().get();
}

int TOrvikFeeItem::Index() const {
    if (Parent) {
        for (int i = 0; i < Parent->ChildCount(); ++i)
            if (Parent->Child(i) == this) return i;
        // Reached while a row is not yet stored in its parent, as during Read, where a child is
        // attached only after it has been filled.
        return -1;
    }
    for (int i = 0; i < List->ItemCount(); ++i)
        if (List->Item(i) == this) return i;
    return -1;
}

int TOrvikFeeItem::Level() const {
    int n = 0;
    for (const TOrvikFeeItem* p = Parent; p; p = p->Parent) ++n;
    return n;
}

// Walks depth first, parents before children: with A holding A1 and A2, followed by B, the order
// is A, A1, A2, B, then null. A last child climbs until an ancestor has a next sibling. The row
// must already be stored in the tree, because the step relies on Index.
TOrvikFeeItem* TOrvikFeeItem::NextInTree() const {
    if (HasChildren()) return Child(0);
    for (const TOrvikFeeItem* o = this; o; o = o->Parent) {
        const int i = o->Index();
        TOrvikFeeItem* next = o->Parent ? o->Parent->Child(i + 1) : o->List->Item(i + 1);
        if (next) return next;
    }
    return nullptr;
}

TFeeValue TOrvikFeeItem::GetValue(int c) const {
    const TColDef* col = List->Column(c);
    if (!col) return {};
    TFeeValue result;
    // A summing column ignores the parent's own cell once it has children. Each child value
    // arrives already rounded, so with two decimals three children of 0.333 give 0.99, not 1.00.
    // Child values that are no number are skipped.
    if (col->SumChildren && HasChildren()) {
        Extended sum = 0;
        for (const auto& child : children_) {
            Extended v = 0;
            if (child->GetValue(c).toNumber(v)) sum += v;
        }
        result = TFeeValue::ofNumber(sum);
    } else {
        const int slot = List->SlotOf(c);
        if (slot < 0 || slot >= kSlots) return {};
        switch (col->DataKind) {
            case 0: return TFeeValue::ofInt(IntSlots[size_t(slot)]);
            case 1: result = TFeeValue::ofNumber(FloatSlots[size_t(slot)]); break;
            case 2: case 3: case 6: return TFeeValue::ofText(TextSlots[size_t(slot)]);
            // Computed cells are evaluated afresh on every read; the number kept in FloatSlots is
            // not used here.
            case 4: result = TFeeValue::ofNumber(ComputeColumn(c)); break;
            // Only the low byte counts: a stored 256 reads as false, 1 as true.
            case 5: return TFeeValue::ofBool((IntSlots[size_t(slot)] & 0xFF) != 0);
            default: return {};
        }
    }
    // Only sums, numbers and computed cells get here; the other kinds have returned already, so
    // Decimals does not touch them.
    result.number = RoundDigits(col->Decimals, result.number);
    return result;
}

void TOrvikFeeItem::SetValue(int c, const TFeeValue& v) {
    const TColDef* col = List->Column(c);
    if (!col) return;
    const int slot = List->SlotOf(c);
    if (slot < 0 || slot >= kSlots) return;
    Extended x = 0;
    switch (col->DataKind) {
        case 0:
            // A value with a fraction is not truncated but dropped: 12 is stored as 12, while 12.5
            // becomes 0, as does text that is no number.
            IntSlots[size_t(slot)] = v.toNumber(x) && x == Extended(qint32(x)) ? qint32(x) : 0;
            break;
        case 5:
            IntSlots[size_t(slot)] = v.toNumber(x) && x != 0 ? 1 : 0;
            break;
        case 2: case 3: case 6:
            TextSlots[size_t(slot)] = v.toText();
            break;
        default:
            // Takes kinds 1 and 4. Unknown kinds never arrive, because SlotOf gave them -1 and the
            // method returned above.
            FloatSlots[size_t(slot)] = v.toNumber(x) ? x : 0;
            break;
    }
    // Kinds 1 and 3 feed formulas, so a change to them refreshes the computed columns of this row
    // that mention the name. The test is a plain substring match and may refresh more columns than
    // needed. With NotifyEnabled off, the value is stored and nothing else happens.
    if ((col->DataKind == 1 || col->DataKind == 3) && List->NotifyEnabled) {
        for (int m = 0; m < List->ColumnCount(); ++m) {
            const TColDef* dep = List->Column(m);
            if (dep->DataKind != 4 || !dep->Expression.contains(col->Name, Qt::CaseInsensitive))
                continue;
            const int ds = List->SlotOf(m);
            if (ds >= 0 && ds < kSlots) FloatSlots[size_t(ds)] = ComputeColumn(m);
        }
        // Sent after the computed slots are refreshed, so listeners meet a row that is already up
        // to date.
        List->Changed(400);
    }
}

TFeeValue TOrvikFeeItem::GetValueByName(const QString& name) const {
    const int c = List->IndexOfColumn(name);
    return c < 0 ? TFeeValue() : GetValue(c);
}

void TOrvikFeeItem::SetValueByName(const QString& name, const TFeeValue& value) {
    const int c = List->IndexOfColumn(name);
    if (c >= 0) SetValue(c, value);
}

TFeeValue TOrvikFeeItem::GetRoleValue(int role) const {
    static const char* const names[] = {"LineNo", "Name", "Explain", "Units", "Price", "Amount",
                                        "Expression"};
    // The bound must match the names table, which has entries 0 to 6.
    if (role < 0 || role > 6) return {};
    return GetValueByName(QLatin1String(names[role]));
}

Extended TOrvikFeeItem::GetTotal() const {
    for (int c = 0; c < List->ColumnCount(); ++c) {
        // The first column marked as total decides, even when its value is no number; then the
        // result is 0.
        if (!List->Column(c)->IsTotal) continue;
        Extended v = 0;
        return GetValue(c).toNumber(v) ? v : 0;
    }
    return 0;
}

// Replaces column names in the formula by the row's values and has the registry evaluate the text.
// For "Expression * Price" with cells 2+3 and 10 it evaluates "(2+3) * (10)", which is 50. The
// parentheses keep a cell's own formula together. Without a column, a formula or a registry the
// result is 0.
Extended TOrvikFeeItem::ComputeColumn(int m) const {
    const TColDef* col = List->Column(m);
    TOrvikFieldControl* control = List->EvaluationControl();
    if (!col || col->Expression.isEmpty() || !control) return 0;
    QString t = col->Expression;
    for (int i = 0; i < List->ColumnCount(); ++i) {
        const TColDef* other = List->Column(i);
        // Computed columns are not substituted, so one computed column cannot draw another into an
        // endless recursion through GetValue.
        if (i == m || other->DataKind == 4) continue;
        const TFeeValue v = GetValue(i);
        QString text = v.kind == TFeeValue::Number ? rtl::FloatToStr(double(v.number)) : v.toText();
        // An empty cell becomes 0, because "()" would leave the formula without an operand.
        if (text.isEmpty()) text = QStringLiteral("0");
        // Each pass works on the result of the one before, so a column name inside an inserted
        // cell text is replaced too if that column comes later.
        t = ReplaceWholeWords(t, other->Name, QLatin1Char('(') + text + QLatin1Char(')'));
    }
    const int key = List->KeyColumn();
    // The row names itself by its key in brackets, [3] for key 3, or [] when the list has no key
    // column.
    const QString self = QLatin1Char('[') + (key >= 0 ? GetValue(key).toText() : QString()) +
                         QLatin1Char(']');
    bool error = false;
    const Extended value = control->Evaluate(List, t, self, error);
    // Reading a value is const, yet the outcome has to be recorded. The flag describes the latest
    // evaluation in this row, whichever computed column it was for.
    const_cast<TOrvikFeeItem*>(this)->EvalError = error;
    return value;
}

void TOrvikFeeItem::Read(TOrvikReader& r, qint32 version, int depth) {
    // ReadFields starts at depth 1, so 64 levels are accepted and the 65th throws.
    if (depth > kMaxRowDepth) throw EOrvikReadError("rows nested too deep");
    // All ten slots of each class are in the stream, whether or not a column uses them. Skipping
    // unused ones would shift everything read after them.
    for (int i = 0; i < kSlots; ++i) {
        IntSlots[size_t(i)] = r.ReadInteger();
        FloatSlots[size_t(i)] = r.ReadExtended();
        TextSlots[size_t(i)] = r.ReadString();
        // The id is repeated with every slot; the last of the ten readings remains.
        fitemid = r.ReadInteger();
    }
    const qint32 n = r.ReadCount();
    for (qint32 i = 0; i < n; ++i) {
        auto child = std::make_unique<TOrvikFeeItem>(List, this);
        child->Read(r, version, depth + 1);
        children_.push_back(std::move(child));
    }
}

// ---- lists ----------------------------------------------------------------------------

TOrvikCustomFeeList::TOrvikCustomFeeList(TOrvikFieldFactory* owner, const QString& name,
                                         qint32 feeStyle)
    : TOrvikFieldFactory(owner) {
    // The column set is not built here: a virtual call in a base constructor would not reach the
    // derived InitColumns. Each derived constructor calls it and only then turns notifications on.
    fFactoryName = name;
    fFactoryType = 8;
    ffeestyle = feeStyle;
}

TOrvikCustomFeeList::~TOrvikCustomFeeList() = default;

void TOrvikCustomFeeList::InitColumns() {
    fFeeType = 0;
    AddColumn("LineNo", "序号", 2, true, false, 80, 2, {}, true, false, false, 0);
    AddColumn("Name", "名称", 2, true, false, 280, 0, {}, false, false, false, 2);
    AddColumn("Explain", "说明", 2, true, false, 280, 0, {}, false, false, false, 0);
    AddColumn("Units", "单位", 2, true, false, 280, 0, {}, false, false, false, 0);
    AddColumn("Price", "单价", 1, true, false, 100, 1, {}, false, false, false, 0);
    AddColumn("Amount", "数量", 1, true, true, 100, 1, {}, false, false, false, 0);
    AddColumn("Expression", "表达式", 2, true, false, 200, 0, {}, false, false, false, 0);
}

TOrvikFeeItem* TOrvikCustomFeeList::AddItem() {
    auto item = std::make_unique<TOrvikFeeItem>(this, nullptr);
    // Ids go on from fItemMaxCount, which ReadFields takes from the stream. ClearItems does not
    // reset it, so ids are not handed out again after clearing.
    item->fitemid = fItemMaxCount++;
    items_.push_back(std::move(item));
    // Announced once the row is in the list, but while its cells are still empty.
    Changed(401);
    return items_.back().get();
}

// Differs from Clear, which drops the rows without telling anyone.
void TOrvikCustomFeeList::ClearItems() {
    clearRows();
    Changed(405);
}

// The returned reference points into a vector and can dangle after the next AddColumn. No slot
// limit is checked here: an eleventh column of one storage class is accepted, but its cells read
// as empty and ignore writes.
TColDef& TOrvikCustomFeeList::AddColumn(const QString& name, const QString& caption,
                                        quint8 dataKind, bool visible, bool highlight,
                                        qint32 width, quint8 alignment,
                                        const QString& expression, bool key, bool sumChildren,
                                        bool total, quint8 role, const QString& extra,
                                        qint32 decimals) {
    TColDef c;
    c.Name = name.left(20);
    c.Caption = caption.left(50);
    c.DataKind = dataKind;
    c.Visible = visible;
    c.Highlight = highlight;
    c.Width = width;
    c.Alignment = alignment;
    c.Expression = expression;
    c.IsKey = key;
    c.SumChildren = sumChildren;
    c.IsTotal = total;
    c.Role = role;
    c.Extra = extra;
    c.Decimals = decimals;
    columns_.push_back(c);
    return columns_.back();
}

int TOrvikCustomFeeList::IndexOfColumn(const QString& name) const {
    // Searching from the end makes the last of several columns with the same name win.
    for (int i = ColumnCount() - 1; i >= 0; --i)
        if (columns_[size_t(i)].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
    // A list without LineNo may call that column ROWNUM; the second name is tried only after the
    // first has failed.
    if (name.compare(QLatin1String("LINENO"), Qt::CaseInsensitive) == 0)
        for (int i = ColumnCount() - 1; i >= 0; --i)
            if (columns_[size_t(i)].Name.compare(QLatin1String("ROWNUM"), Qt::CaseInsensitive) == 0)
                return i;
    return -1;
}

int TOrvikCustomFeeList::KeyColumn() const {
    // The first marked column wins. The default set of TOrvikOtherFeeList marks both LineNo and
    // Code, so LineNo is its key.
    for (int i = 0; i < ColumnCount(); ++i)
        if (columns_[size_t(i)].IsKey) return i;
    return -1;
}

int TOrvikCustomFeeList::NameColumn() const {
    for (int i = 0; i < ColumnCount(); ++i)
        if (columns_[size_t(i)].Role == 2) return i;
    return -1;
}

int TOrvikCustomFeeList::LookupKeyColumn() const {
    // No column set built in this file uses role 8, so without such a column from a stream or
    // another AddColumn call, LookupCell finds nothing.
    for (int i = 0; i < ColumnCount(); ++i)
        if (columns_[size_t(i)].Role == 8) return i;
    return -1;
}

int TOrvikCustomFeeList::VisibleColumn(int n) const {
    // The counter drops only on visible columns. In TOrvikAudioList the first three columns are
    // hidden, so n = 0 gives index 3 (Code), and n = 4 skips the hidden costs and gives index 10
    // (Amount).
    for (int i = 0; i < ColumnCount(); ++i)
        if (columns_[size_t(i)].Visible && n-- == 0) return i;
    return -1;
}

// Counts the earlier columns of the same class. In TOrvikFeeList, LineNo, Name and Expression take
// text slots 0 to 2, Amount takes number slot 0 and Explain text slot 3. Inserting, moving or
// retyping a column therefore makes filled rows show other cells.
int TOrvikCustomFeeList::SlotOf(int column) const {
    const TColDef* col = Column(column);
    if (!col) return -1;
    const StorageClass cls = storageClass(col->DataKind);
    if (cls == scNone) return -1;
    int slot = 0;
    for (int i = 0; i < column; ++i)
        if (storageClass(columns_[size_t(i)].DataKind) == cls) ++slot;
    return slot;
}

bool TOrvikCustomFeeList::OwnedByBudget() const {
    return Owner && Owner->fFactoryType == 7;
}

Extended TOrvikCustomFeeList::GetListTotal() const {
    Extended sum = 0;
    // Adds top-level rows only; nested rows count as far as the total column sums its children.
    for (const auto& item : items_) sum += item->GetTotal();
    if (OwnedByBudget())
        sum = RoundDigits(static_cast<TOrvikBudget*>(Owner)->Rule->Precision.TopTotalDigits, sum);
    return sum;
}

int TOrvikCustomFeeList::TotalItemIndex() const {
    if (fFeeType != 2 || items_.empty()) return -1;
    // A stored index outside the list falls back to the last row: with five rows, -1 gives 4.
    return ftotalindex >= 0 && ftotalindex < ItemCount() ? ftotalindex : ItemCount() - 1;
}

Extended TOrvikCustomFeeList::GetTotalItemValue() const {
    // Item answers null for -1, so a list without a total row yields 0. This is the value of one
    // row, while GetListTotal adds up all top-level rows.
    const TOrvikFeeItem* item = Item(TotalItemIndex());
    return item ? item->GetTotal() : 0;
}

// Reads in stream order: identity, list settings, columns, rows, extension. False means the base
// refused or a storage class has too many columns; in the latter case the columns read so far
// remain and no row has been read.
bool TOrvikCustomFeeList::ReadFields(TOrvikReader& r, qint32& version, bool skipIdentity) {
    if (!TOrvikFieldFactory::ReadFields(r, version, skipIdentity)) return false;
    fFeeType = r.ReadInteger();
    ffeestyle = r.ReadInteger();
    freadonly = r.ReadBoolean();
    ftotalindex = r.ReadInteger();
    columns_.clear();
    const qint32 n = r.ReadCount();
    // The item counter stands between the column count and the column records, so it must be read
    // before the loop.
    fItemMaxCount = r.ReadInteger();
    int perClass[3] = {0, 0, 0};
    for (qint32 i = 0; i < n; ++i) {
        TColDef c;
        c.Name = r.ReadString().left(20);
        c.Caption = r.ReadString().left(50);
        c.DataKind = quint8(r.ReadInteger());
        c.Visible = r.ReadBoolean();
        c.Highlight = r.ReadBoolean();
        c.Width = r.ReadInteger();
        c.Alignment = quint8(r.ReadInteger());
        c.Expression = r.ReadString();
        c.IsKey = r.ReadBoolean();
        c.SumChildren = r.ReadBoolean();
        c.IsTotal = r.ReadBoolean();
        c.Role = quint8(r.ReadInteger());
        c.Extra = r.ReadString();
        // Streams below version 5 carry no decimals; reading the field there would swallow the
        // start of the next record.
        c.Decimals = version >= 5 ? r.ReadInteger() : 2;
        // A row holds ten slots of each storage class: a set with more has no place for them.
        const StorageClass cls = storageClass(c.DataKind);
        if (cls != scNone && ++perClass[cls] > TOrvikFeeItem::kSlots) return false;
        columns_.push_back(c);
    }
    const qint32 m = r.ReadCount();
    for (qint32 i = 0; i < m; ++i) {
        auto item = std::make_unique<TOrvikFeeItem>(this, nullptr);
        item->Read(r, version, 1);
        items_.push_back(std::move(item));
    }
    // Up to version 11 the field is absent and ListExtension keeps its value.
    if (version > 11) ListExtension = r.ReadString();
    return true;
}

// Rebuilds the published variables from scratch: the list total first, then one entry per row. A
// row with key 1 and name X in list L gets a label of the padded key, X and 合计, and the reference
// [L.X], which GetFieldValue resolves.
void TOrvikCustomFeeList::RegisterFields() {
    ClearVariables();
    AddVariable(QStringLiteral("合计"), QStringLiteral("[%1.%2]").arg(fFactoryName, QStringLiteral("合计")));
    const int nameCol = NameColumn();
    if (nameCol < 0) return;
    const int keyCol = KeyColumn();
    auto add = [&](const TOrvikFeeItem* row) {
        const QString key = keyCol >= 0 ? row->GetValue(keyCol).toText() : QString();
        const QString name = row->GetValue(nameCol).toText();
        AddVariable(PadRightText(key, 8, QLatin1Char(' ')) + name + QStringLiteral(" 合计"),
                    QStringLiteral("[%1.%2]").arg(fFactoryName, name));
    };
    for (const auto& item : items_) {
        add(item.get());
        // Goes one level down, the same reach as the name search in GetFieldValue; deeper rows are
        // found by key only.
        for (int i = 0; i < item->ChildCount(); ++i) add(item->Child(i));
    }
}

bool TOrvikCustomFeeList::GetVariableValue(TOrvikFieldFactory*, const QString& reference,
                                           QString& value) {
    return GetFieldValue(reference, value);
}

// Tries the forms in a fixed order: the list total, a row by name, a cell by key and column
// letter, and last a row by key. The first match decides, so a new form must be placed with the
// earlier ones in mind.
bool TOrvikCustomFeeList::GetFieldValue(const QString& r, QString& value) {
    if (r.isEmpty()) return false;
    QString bare = r;
    bare.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const QString rest = AfterFirstDot(bare);
    const QString upper = AnsiUpper(r);
    if (upper.contains(QLatin1Char('[') + AnsiUpper(fFactoryName) + QLatin1Char('.'))) {
        // Tested before the row names, so a row that is itself called 合计 cannot be reached by this
        // reference.
        if (rest == QStringLiteral("合计")) {
            value = rtl::FloatToStr(double(GetListTotal()));
            return true;
        }
        const int nameCol = NameColumn();
        if (nameCol >= 0) {
            for (const auto& item : items_) {
                const TOrvikFeeItem* rows[1] = {item.get()};
                for (const TOrvikFeeItem* row : rows) {
                    if (row->GetValue(nameCol).toText() == rest) {
                        value = rtl::FloatToStr(double(row->GetTotal()));
                        return true;
                    }
                }
                for (int i = 0; i < item->ChildCount(); ++i) {
                    if (item->Child(i)->GetValue(nameCol).toText() == rest) {
                        value = rtl::FloatToStr(double(item->Child(i)->GetTotal()));
                        return true;
                    }
                }
            }
        }
    }
    QString key, letter;
    if (upper.contains(QLatin1Char('[') + AnsiUpper(fFactoryId) + QLatin1Char('.')) &&
        SplitReference(rest, key, letter) && LookupCell(key, letter, value))
        return true;
    if (SplitReference(rest, key, letter) && LookupCell(key, letter, value)) return true;
    // The whole reference without its brackets is taken as a key, and the answer is the row's
    // total.
    if (const TOrvikFeeItem* row = FindByKey(AnsiUpper(bare))) {
        value = rtl::FloatToStr(double(row->GetTotal()));
        return true;
    }
    return false;
}

TOrvikFeeItem* TOrvikCustomFeeList::FindByKey(const QString& key) const {
    const int keyCol = KeyColumn();
    if (keyCol < 0) return nullptr;
    // Searches every depth; with duplicate keys the first row in tree order wins.
    for (TOrvikFeeItem* row = FirstItem(); row; row = row->NextInTree())
        if (row->GetValue(keyCol).toText() == key) return row;
    return nullptr;
}

bool TOrvikCustomFeeList::LookupCell(const QString& key, const QString& letter,
                                     QString& value) const {
    const int lookup = LookupKeyColumn();
    if (lookup < 0 || letter.isEmpty()) return false;
    for (TOrvikFeeItem* row = FirstItem(); row; row = row->NextInTree()) {
        if (row->GetValue(lookup).toText() != key) continue;
        // Letters count visible columns: A is the first, C the third. Only the first character is
        // used, in either case.
        const int col = VisibleColumn(AnsiUpper(letter)[0].unicode() - 'A');
        value = col >= 0 ? row->GetValue(col).toText() : QString();
        // Once the key is found the answer is true even if the letter fits no column. The value is
        // then empty, and GetFieldValue tries no further form.
        return true;
    }
    return false;
}

void TOrvikCustomFeeList::Changed(int code) {
    if (!NotifyEnabled) return;
    NotifyAll(this, code, fFactoryType);
}

// ---- the column sets ------------------------------------------------------------------

TOrvikFeeList::TOrvikFeeList(TOrvikFieldFactory* owner, const QString& name, qint32 feeStyle)
    : TOrvikCustomFeeList(owner, name, feeStyle) {
    InitColumns();
    NotifyEnabled = true;
}

void TOrvikFeeList::InitColumns() {
    ClearColumns();
    fFeeType = 2;
    AddColumn("LineNo", "序号", 2, true, false, 80, 2, {}, true, false, false, 0);
    AddColumn("Name", "项目名称", 2, true, false, 280, 0, {}, false, false, false, 2);
    AddColumn("Expression", "表达式/数量", 2, true, false, 200, 0, {}, false, false, false, 0);
    // The amount evaluates the text in the Expression cell: 100*2 becomes "(100*2)" and gives 200.
    AddColumn("Amount", "合计", 4, true, true, 80, 1, "Expression", false, false, true, 0);
    AddColumn("Explain", "说明", 2, true, false, 200, 0, {}, false, false, false, 0);
}

void TOrvikFeeList::Changed(int code) {
    TOrvikCustomFeeList::Changed(code);
    if (!NotifyEnabled) return;
    // 401 is left out because AddItem sends it for a row that is still empty. 402 and 404 are not
    // raised in this file; they can come in through NotifyChange.
    if (code != 400 && code != 402 && code != 404 && code != 405) return;
    // The cast gives null for a missing owner or one of another class, and then no recalculation
    // runs.
    auto* owner = dynamic_cast<TOrvikObject*>(Owner);
    if (owner && owner->GetBudget()) TOrvikObject::RecalcUpward(owner, owner);
}

TOrvikOtherFeeList::TOrvikOtherFeeList(TOrvikFieldFactory* owner, const QString& name,
                                       qint32 feeStyle)
    : TOrvikCustomFeeList(owner, name, feeStyle) {
    InitColumns();
    NotifyEnabled = true;
}

void TOrvikOtherFeeList::InitColumns() {
    ClearColumns();
    // Relies on ffeestyle, which the base constructor sets before InitColumns runs. Only style 1
    // gets fee type 2 and with it a total row; for the others GetTotal is 0 and GetListTotal gives
    // the sum.
    if (ffeestyle == 1) {
        fFeeType = 2;
        AddColumn("LineNo", "序号", 2, true, false, 80, 2, {}, true, false, false, 0);
        AddColumn("Name", "名称", 2, true, false, 280, 0, {}, false, false, false, 2);
        AddColumn("Expression", "表达式", 2, true, false, 200, 0, {}, false, false, false, 0);
        AddColumn("Amount", "合计", 4, true, true, 80, 1, "Expression", false, false, true, 0);
        AddColumn("Explain", "说明", 2, true, false, 200, 0, {}, false, false, false, 0);
    } else if (ffeestyle >= 2 && ffeestyle <= 4) {
        fFeeType = 1;
        AddColumn("LineNo", "序号", 2, true, false, 80, 2, {}, true, false, false, 0);
        AddColumn("Name", "名称", 2, true, false, 280, 0, {}, false, false, false, 2);
        AddColumn("Units", "单位", 2, true, false, 50, 2, {}, false, false, false, 0);
        AddColumn("Expression", "数量", 3, true, false, 200, 0, {}, false, false, false, 0);
        AddColumn("Price", "单价", 3, true, false, 80, 1, {}, false, false, false, 0);
        // A leaf with quantity 3 and price 2.5 gives 7.5; a row with children shows the sum of
        // their amounts instead.
        AddColumn("Amount", "合价", 4, true, true, 80, 1, "Expression * Price", false, true, true, 0);
        AddColumn("Explain", "备注", 2, true, false, 200, 0, {}, false, false, false, 0);
    } else {
        fFeeType = 1;
        AddColumn("LineNo", "标志", 2, true, true, 80, 2, {}, true, false, false, 0);
        AddColumn("Code", "序号", 2, true, false, 80, 2, {}, true, false, false, 0);
        AddColumn("Name", "名称", 2, true, false, 200, 0, {}, false, false, false, 2);
        AddColumn("Units", "单位", 2, true, false, 50, 2, {}, false, false, false, 0);
        AddColumn("Expression", "数量", 3, true, false, 80, 0, {}, false, false, false, 0);
        AddColumn("Price", "单价", 3, true, false, 80, 1, {}, false, false, false, 0);
        AddColumn("Amount", "合价", 4, true, true, 80, 1, "Expression * Price", false, true, true, 0);
        AddColumn("Explain", "备注", 2, true, false, 200, 0, {}, false, false, false, 0);
    }
}

TOrvikProjectStru::TOrvikProjectStru(TOrvikFieldFactory* owner, const QString& name,
                                     qint32 feeStyle)
    : TOrvikCustomFeeList(owner, name, feeStyle) {
    InitColumns();
    NotifyEnabled = true;
}

void TOrvikProjectStru::InitColumns() {
    ClearColumns();
    fFeeType = 0;
    // The key is an integer here, but FindByKey compares its text form, so 3 is looked up as "3".
    AddColumn("Id", "标志", 0, true, false, 80, 2, {}, true, false, false, 0);
    AddColumn("Name", "工程名称", 2, true, false, 150, 0, {}, false, false, false, 2);
    AddColumn("RelationFactoryName", "关联", 2, true, false, 10, 0, {}, false, false, false, 0);
    AddColumn("Explain", "说明", 2, true, false, 200, 0, {}, false, false, false, 0);
    // The sums are plain stored numbers, not computed ones, and no column is marked as total, so
    // GetListTotal is 0 with this set.
    AddColumn("DTXMBillSum", "单体项目汇总值", 1, true, false, 200, 0, {}, false, false, false, 0);
    AddColumn("DTXMMethodSum", "单体项目措施汇总值", 1, true, false, 200, 0, {}, false, false, false, 0);
    AddColumn("DTXMOtherSum", "单体项目其他项目汇总值", 1, true, false, 200, 0, {}, false, false, false, 0);
    AddColumn("DtxmSum", "单体项目汇总值", 1, true, false, 200, 0, {}, false, false, false, 0);
    AddColumn("DtxmCSum", "单体项目汇总值大写金额", 2, true, false, 200, 0, {}, false, false, false, 0);
}

TOrvikAudioList::TOrvikAudioList(TOrvikFieldFactory* owner, const QString& name, qint32 feeStyle)
    : TOrvikCustomFeeList(owner, name, feeStyle) {
    InitColumns();
    NotifyEnabled = true;
}

void TOrvikAudioList::InitColumns() {
    ClearColumns();
    fFeeType = 0;
    // The empty extra text is passed only to reach the last argument, four decimals instead of the
    // default two. No column has the key or name role, so RegisterFields publishes just the list
    // total.
    AddColumn("RelaId", "审定标志位", 0, false, false, 80, 2, {}, false, false, false, 0, {}, 4);
    AddColumn("AudioId", "送审标志位", 0, false, false, 80, 2, {}, false, false, false, 0, {}, 4);
    AddColumn("OriginCode", "原始编号", 2, false, false, 80, 0, {}, false, false, false, 0, {}, 4);
    AddColumn("Code", "编号", 2, true, false, 80, 0, {}, false, false, false, 0, {}, 4);
    AddColumn("Name", "名称", 2, true, false, 180, 0, {}, false, false, false, 0, {}, 4);
    AddColumn("Units", "单位", 2, true, false, 50, 2, {}, false, false, false, 0, {}, 4);
    AddColumn("Price", "单价", 1, true, false, 70, 1, {}, false, false, false, 0, {}, 4);
    AddColumn("Rgf", "人工费", 1, false, false, 70, 1, {}, false, false, false, 0, {}, 4);
    AddColumn("Clf", "材料费", 1, false, false, 70, 1, {}, false, false, false, 0, {}, 4);
    AddColumn("Jxf", "机械费", 1, false, false, 70, 1, {}, false, false, false, 0, {}, 4);
    AddColumn("Amount", "数量", 1, true, false, 70, 1, {}, false, false, false, 0, {}, 4);
    AddColumn("Attrib", "属性", 2, false, false, 70, 1, {}, false, false, false, 0, {}, 4);
}

}  // namespace qv::edition2003
