#include "platform/dataset/client_data_set.h"

#include <unordered_set>

#include <cmath>

#include "platform/filer/byte_cursor.h"
#include "platform/rtl/rtl.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

// Packet form (all integers little-endian):
//   "QVDS", format byte 1,
//   u16 field count; per field: u16 byte length + UTF-8 name, u8 kind (TFieldType), i32 size,
//   u32 record count; per record and field: u8 0 for null or 1 for a value, then the value:
//     string, memo and wide string: u32 byte length + UTF-8; blob and graphic: u32 + bytes;
//     integer kinds: i64; Boolean: u8; float, currency, date and time kinds: IEEE double.
// Every count and length is checked against the bytes left before anything is allocated.

namespace qv::dataset {

namespace {

constexpr char kMagic[4] = {'Q', 'V', 'D', 'S'};
constexpr quint8 kPacketFormat = 1;

enum class TKindClass { Text, Integer, Boolean, Number, Bytes };

TKindClass kindClass(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return TKindClass::Integer;
    case ftBoolean:
        return TKindClass::Boolean;
    case ftFloat:
    case ftCurrency:
    case ftDate:
    case ftTime:
    case ftDateTime:
        return TKindClass::Number;
    case ftBlob:
    case ftGraphic:
        return TKindClass::Bytes;
    default:
        return TKindClass::Text;
    }
}

bool knownType(int type) {
    switch (type) {
    case ftString: case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat:
    case ftCurrency: case ftDate: case ftTime: case ftDateTime: case ftAutoInc: case ftBlob:
    case ftMemo: case ftGraphic: case ftWideString: case ftLargeint:
        return true;
    default:
        return false;
    }
}

bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Text of a value for comparisons and AsString: numbers through the runtime library so the
// result never depends on the locale.
QString textOf(const QVariant& v) {
    if (v.isNull()) return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return qv::rtl::FloatToStr(v.toDouble());
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return qv::rtl::IntToStr(v.toLongLong());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray());
    default:
        return v.toString();
    }
}

int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive) {
    if (a.isNull() || b.isNull()) return int(!a.isNull()) - int(!b.isNull());
    if (isNumeric(a) && isNumeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray)
        return a.toByteArray().compare(b.toByteArray());
    return textOf(a).compare(textOf(b),
                             caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

QStringList splitFields(const QString& fields) {
    QStringList out;
    for (const QString& part : fields.split(QLatin1Char(';'))) {
        const QString f = part.trimmed();
        if (!f.isEmpty()) out << f;
    }
    return out;
}

// ---- packet bytes ------------------------------------------------------------------------
class TPacketWriter {
public:
    QByteArray bytes;
    void u8(quint8 v) { bytes.append(char(v)); }
    template <typename T> void le(T v) {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        bytes.append(b, sizeof(T));
    }
    void blob32(const QByteArray& b) {
        le<quint32>(quint32(b.size()));
        bytes.append(b);
    }
};

// Packet reads own their position; damage of any kind reads as one message.
class TPacketReader : public qv::filer::TByteCursor<EDatabaseError> {
public:
    explicit TPacketReader(const QByteArray& b)
        : TByteCursor(b, pos_, "数据包已损坏。") {}

private:
    qsizetype pos_ = 0;
};

}  // namespace

// ---- TRecordRef -----------------------------------------------------------------------------
QVariant TRecordRef::Value(const QString& fieldName) const {
    const int i = owner_->FieldIndex(fieldName);
    if (i < 0) throw EDatabaseError(QStringLiteral("字段 %1 不存在。").arg(fieldName).toStdString());
    return Value(i);
}

QVariant TRecordRef::Value(int fieldIndex) const {
    if (!values_ || fieldIndex < 0 || fieldIndex >= values_->size()) return QVariant();
    return values_->at(fieldIndex);
}

// ---- TClientDataSet -----------------------------------------------------------------------
TClientDataSet::TClientDataSet(const QString& name) : name_(name) {}

TClientDataSet::~TClientDataSet() {
    SetMasterSource(nullptr, QString());
    for (TClientDataSet* d : details_) d->master_ = nullptr;
}

void TClientDataSet::AddFieldDef(const QString& name, TFieldType type, int size) {
    if (Active()) throw EDatabaseError("数据集已打开，不能修改字段定义。");
    if (name.trimmed().isEmpty()) throw EDatabaseError("字段名不能为空。");
    if (FieldIndex(name) >= 0)
        throw EDatabaseError(QStringLiteral("字段 %1 重复。").arg(name).toStdString());
    TFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = (type == ftString || type == ftWideString) ? std::max(size, 0) : 0;
    fieldDefs_.append(def);
}

void TClientDataSet::ClearFieldDefs() {
    if (Active()) Close();
    fieldDefs_.clear();
}

int TClientDataSet::FieldIndex(const QString& name) const {
    for (int i = 0; i < fieldDefs_.size(); ++i)
        if (fieldDefs_[i].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TClientDataSet::CreateDataSet() {
    if (fieldDefs_.isEmpty()) throw EDatabaseError("数据集没有字段定义。");
    rows_.clear();
    state_ = TDataSetState::dsBrowse;
    rebuildView();
}

void TClientDataSet::Close() {
    rows_.clear();
    view_.clear();
    buffer_.clear();
    cursor_ = -1;
    eof_ = bof_ = true;
    state_ = TDataSetState::dsInactive;
    notifyDetails();
}

void TClientDataSet::EmptyDataSet() {
    requireActive();
    if (state_ != TDataSetState::dsBrowse) Cancel();
    rows_.clear();
    rebuildView();
}

void TClientDataSet::requireActive() const {
    if (!Active()) throw EDatabaseError("数据集未打开。");
}

// Navigation and changes of structure post a pending edit first, as a user expects of a
// grid: leaving a record keeps what was typed into it.
void TClientDataSet::requireBrowse(const char*) {
    requireActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) Post();
}

int TClientDataSet::RecordCount() const { return Active() ? int(view_.size()) : 0; }

int TClientDataSet::RecNo() const {
    if (!Active() || view_.empty() || cursor_ < 0) return 0;
    return cursor_ + 1;
}

void TClientDataSet::SetRecNo(int recNo) {
    requireBrowse("RecNo");
    if (recNo >= 1 && recNo <= int(view_.size())) {
        setCursor(recNo - 1);
        eof_ = bof_ = false;
    }
}

void TClientDataSet::setCursor(int position) {
    const int old = cursor_;
    cursor_ = view_.empty() ? -1 : std::clamp(position, 0, int(view_.size()) - 1);
    if (old != cursor_ || !details_.empty()) notifyDetails();
}

void TClientDataSet::First() {
    requireBrowse("First");
    setCursor(0);
    bof_ = true;
    eof_ = view_.empty();
}

void TClientDataSet::Last() {
    requireBrowse("Last");
    setCursor(int(view_.size()) - 1);
    eof_ = true;
    bof_ = view_.empty();
}

void TClientDataSet::Next() {
    requireBrowse("Next");
    if (cursor_ + 1 < int(view_.size())) {
        setCursor(cursor_ + 1);
        bof_ = eof_ = false;
    } else {
        eof_ = true;
    }
}

void TClientDataSet::Prior() {
    requireBrowse("Prior");
    if (cursor_ > 0) {
        setCursor(cursor_ - 1);
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
}

void TClientDataSet::MoveBy(int distance) {
    for (; distance > 0 && !eof_; --distance) Next();
    for (; distance < 0 && !bof_; ++distance) Prior();
}

void TClientDataSet::Append() {
    requireBrowse("Append");
    buffer_ = QList<QVariant>(fieldDefs_.size());
    insertAt_ = int(rows_.size());
    state_ = TDataSetState::dsInsert;
    if (master_ && master_->Active()) {
        const QStringList mine = detailKeyFields();
        const QStringList theirs = splitFields(masterFields_);
        for (int i = 0; i < mine.size() && i < theirs.size(); ++i) {
            const int f = FieldIndex(mine[i]);
            if (f >= 0 && master_->RecordCount() > 0) buffer_[f] = coerce(f, master_->Value(theirs[i]));
        }
    }
}

void TClientDataSet::Insert() {
    requireBrowse("Insert");
    int at = int(rows_.size());
    if (cursor_ >= 0 && cursor_ < int(view_.size())) {
        const Row* current = view_[cursor_];
        for (size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i].get() == current) at = int(i);
    }
    Append();
    insertAt_ = at;
}

void TClientDataSet::Edit() {
    requireActive();
    if (state_ != TDataSetState::dsBrowse) return;
    if (view_.empty()) {
        Append();
        return;
    }
    buffer_ = view_[cursor_]->values;
    state_ = TDataSetState::dsEdit;
}

void TClientDataSet::Post() {
    requireActive();
    if (state_ == TDataSetState::dsInsert) {
        auto row = std::make_unique<Row>();
        row->values = buffer_;
        Row* keep = row.get();
        insertAt_ = std::clamp(insertAt_, 0, int(rows_.size()));
        const bool atEnd = insertAt_ == int(rows_.size());
        rows_.insert(rows_.begin() + insertAt_, std::move(row));
        state_ = TDataSetState::dsBrowse;
        // Builders append many thousands of records: a record added at the end of a view in
        // record order joins the view at its end without rebuilding it.
        if (atEnd && plainView()) {
            view_.push_back(keep);
            cursor_ = -2;
            setCursor(int(view_.size()) - 1);
            eof_ = bof_ = false;
        } else {
            rebuildView(keep);
        }
    } else if (state_ == TDataSetState::dsEdit) {
        Row* row = view_[cursor_];
        row->values = buffer_;
        state_ = TDataSetState::dsBrowse;
        if (plainView()) {
            const int position = cursor_;
            cursor_ = -2;
            setCursor(position);
        } else {
            rebuildView(row);
        }
    }
    buffer_.clear();
}

void TClientDataSet::Cancel() {
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
        state_ = TDataSetState::dsBrowse;
        buffer_.clear();
    }
}

void TClientDataSet::Delete() {
    requireActive();
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    Cancel();
    if (view_.empty()) throw EDatabaseError("数据集为空，不能删除。");
    const Row* victim = view_[cursor_];
    const int position = cursor_;
    rows_.erase(std::find_if(rows_.begin(), rows_.end(),
                             [victim](const auto& r) { return r.get() == victim; }));
    rebuildView();
    setCursor(position);
    eof_ = view_.empty() || position >= int(view_.size());
    bof_ = view_.empty();
}

bool TClientDataSet::plainView() const {
    return !(filtered_ && filter_) && !master_ && indexFieldNames_.isEmpty() && indexName_.isEmpty();
}

int TClientDataSet::DeleteViewRecords() {
    requireActive();
    Cancel();
    if (view_.empty()) return 0;
    std::unordered_set<const Row*> doomed(view_.begin(), view_.end());
    const int count = int(view_.size());
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                               [&](const auto& r) { return doomed.count(r.get()) > 0; }),
                rows_.end());
    view_.clear();
    rebuildView();
    setCursor(0);
    return count;
}

void TClientDataSet::AppendRecord(const QVariantList& values) {
    Append();
    for (int i = 0; i < values.size() && i < fieldDefs_.size(); ++i) SetValue(i, values[i]);
    Post();
}

const QList<QVariant>* TClientDataSet::currentValues() const {
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return &buffer_;
    if (!Active() || cursor_ < 0 || cursor_ >= int(view_.size())) return nullptr;
    return &view_[cursor_]->values;
}

QVariant TClientDataSet::Value(const QString& fieldName) const {
    const int i = FieldIndex(fieldName);
    if (i < 0) throw EDatabaseError(QStringLiteral("字段 %1 不存在。").arg(fieldName).toStdString());
    return Value(i);
}

QVariant TClientDataSet::Value(int fieldIndex) const {
    const QList<QVariant>* values = currentValues();
    if (!values || fieldIndex < 0 || fieldIndex >= values->size()) return QVariant();
    return values->at(fieldIndex);
}

void TClientDataSet::SetValue(const QString& fieldName, const QVariant& value) {
    const int i = FieldIndex(fieldName);
    if (i < 0) throw EDatabaseError(QStringLiteral("字段 %1 不存在。").arg(fieldName).toStdString());
    SetValue(i, value);
}

void TClientDataSet::SetValue(int fieldIndex, const QVariant& value) {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        throw EDatabaseError("数据集不在编辑或插入状态。");
    if (fieldIndex < 0 || fieldIndex >= fieldDefs_.size()) throw EDatabaseError("字段序号越界。");
    buffer_[fieldIndex] = coerce(fieldIndex, value);
}

// Values are stored in the form of their field's kind, so that sorting, locating and the
// packet see one representation. A text that is not a number leaves a numeric field null.
namespace {

// A number an integer field takes, rounded half away from zero; a value outside the 64-bit
// range (or not a number) has no integer form and is refused.
QVariant roundedInteger(double d) {
    const double r = std::round(d);
    if (!std::isfinite(r) || r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        throw EDatabaseError(QStringLiteral("数值 %1 超出整数范围。").arg(qv::rtl::FloatToStr(d)).toStdString());
    return QVariant(qint64(r));
}

}  // namespace

QVariant TClientDataSet::coerce(int fieldIndex, const QVariant& value) const {
    if (value.isNull() || !value.isValid()) return QVariant();
    const TFieldDef& def = fieldDefs_[fieldIndex];
    switch (kindClass(def.DataType)) {
    case TKindClass::Text: {
        QString text = textOf(value);
        if (def.Size > 0 && (def.DataType == ftString || def.DataType == ftWideString))
            text.truncate(def.Size);
        return text;
    }
    case TKindClass::Integer: {
        // A fraction is rounded half away from zero, as an integer field takes a float.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return roundedInteger(value.toDouble());
        if (isNumeric(value)) return QVariant(value.toLongLong());
        qint64 v = 0;
        if (qv::rtl::TryStrToInt64(textOf(value), v)) return QVariant(v);
        double d = 0;
        if (qv::rtl::TryStrToFloat(textOf(value), d)) return roundedInteger(d);
        return QVariant();
    }
    case TKindClass::Boolean:
        if (isNumeric(value)) return QVariant(value.toDouble() != 0);
        return QVariant(qv::rtl::SameText(textOf(value), QStringLiteral("True")));
    case TKindClass::Number: {
        if (isNumeric(value)) return QVariant(value.toDouble());
        double d = 0;
        if (qv::rtl::TryStrToFloat(textOf(value), d)) return QVariant(d);
        return QVariant();
    }
    case TKindClass::Bytes:
        if (value.typeId() == QMetaType::QByteArray) return value;
        return QVariant(value.toString().toUtf8());
    }
    return value;
}

QString TClientDataSet::AsString(const QString& fieldName) const {
    const QVariant v = Value(fieldName);
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return textOf(v);
}

double TClientDataSet::AsFloat(const QString& fieldName) const {
    const QVariant v = Value(fieldName);
    if (isNumeric(v)) return v.toDouble();
    return qv::rtl::StrToFloatDef(textOf(v), 0);
}

qint64 TClientDataSet::AsInteger(const QString& fieldName) const {
    const QVariant v = Value(fieldName);
    if (isNumeric(v)) return v.toLongLong();
    return qv::rtl::StrToInt64Def(textOf(v), 0);
}

bool TClientDataSet::AsBoolean(const QString& fieldName) const {
    const QVariant v = Value(fieldName);
    if (isNumeric(v)) return v.toDouble() != 0;
    return qv::rtl::SameText(textOf(v), QStringLiteral("True"));
}

bool TClientDataSet::Locate(const QString& fieldNames, const QVariantList& values,
                            TLocateOptions options) {
    requireBrowse("Locate");
    const QStringList fields = splitFields(fieldNames);
    if (fields.isEmpty() || fields.size() != values.size()) return false;
    QList<int> index;
    for (const QString& f : fields) {
        const int i = FieldIndex(f);
        if (i < 0) throw EDatabaseError(QStringLiteral("字段 %1 不存在。").arg(f).toStdString());
        index << i;
    }
    for (int r = 0; r < int(view_.size()); ++r) {
        bool all = true;
        for (int k = 0; k < index.size() && all; ++k) {
            const QVariant& have = view_[r]->values[index[k]];
            const QVariant want = coerce(index[k], values[k]);
            if (options.PartialKey && kindClass(fieldDefs_[index[k]].DataType) == TKindClass::Text) {
                all = textOf(have).startsWith(textOf(want), options.CaseInsensitive
                                                                ? Qt::CaseInsensitive
                                                                : Qt::CaseSensitive);
            } else {
                all = have.isNull() == want.isNull() &&
                      compareValues(have, want, options.CaseInsensitive) == 0;
            }
        }
        if (all) {
            setCursor(r);
            eof_ = bof_ = false;
            return true;
        }
    }
    return false;
}

// ---- indexes -----------------------------------------------------------------------------
void TClientDataSet::AddIndex(const QString& name, const QString& fields,
                              const QString& descFields, bool caseInsensitive) {
    for (const QString& f : splitFields(fields))
        if (FieldIndex(f) < 0)
            throw EDatabaseError(QStringLiteral("字段 %1 不存在。").arg(f).toStdString());
    DeleteIndex(name);
    TIndexDef def;
    def.Name = name;
    def.Fields = splitFields(fields);
    def.DescFields = splitFields(descFields);
    def.CaseInsensitive = caseInsensitive;
    indexDefs_.append(def);
    if (indexName_.compare(name, Qt::CaseInsensitive) == 0 && Active()) rebuildView(nullptr);
}

void TClientDataSet::DeleteIndex(const QString& name) {
    for (int i = 0; i < indexDefs_.size(); ++i)
        if (indexDefs_[i].Name.compare(name, Qt::CaseInsensitive) == 0) {
            indexDefs_.removeAt(i);
            return;
        }
}

void TClientDataSet::ClearIndexDefs() {
    indexDefs_.clear();
    indexName_.clear();
    if (Active()) rebuildView();
}

void TClientDataSet::SetIndexName(const QString& name) {
    if (!name.isEmpty()) {
        const bool known = std::any_of(indexDefs_.begin(), indexDefs_.end(), [&](const TIndexDef& d) {
            return d.Name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!known) throw EDatabaseError(QStringLiteral("索引 %1 不存在。").arg(name).toStdString());
    }
    if (Active()) requireBrowse("IndexName");
    indexName_ = name;
    indexFieldNames_.clear();
    if (Active()) {
        rebuildView();
        First();
    }
}

void TClientDataSet::SetIndexFieldNames(const QString& fields) {
    for (const QString& f : splitFields(fields))
        if (FieldIndex(f) < 0)
            throw EDatabaseError(QStringLiteral("字段 %1 不存在。").arg(f).toStdString());
    if (Active()) requireBrowse("IndexFieldNames");
    indexFieldNames_ = fields;
    indexName_.clear();
    if (Active()) {
        rebuildView();
        First();
    }
}

QStringList TClientDataSet::detailKeyFields() const {
    if (!indexFieldNames_.isEmpty()) return splitFields(indexFieldNames_);
    for (const TIndexDef& d : indexDefs_)
        if (!indexName_.isEmpty() && d.Name.compare(indexName_, Qt::CaseInsensitive) == 0)
            return d.Fields;
    return splitFields(masterFields_);
}

int TClientDataSet::compareRows(const Row& a, const Row& b) const {
    QStringList fields;
    QStringList desc;
    bool ci = false;
    if (!indexFieldNames_.isEmpty()) {
        fields = splitFields(indexFieldNames_);
    } else if (!indexName_.isEmpty()) {
        for (const TIndexDef& d : indexDefs_)
            if (d.Name.compare(indexName_, Qt::CaseInsensitive) == 0) {
                fields = d.Fields;
                desc = d.DescFields;
                ci = d.CaseInsensitive;
            }
    }
    for (const QString& f : fields) {
        const int i = FieldIndex(f);
        if (i < 0) continue;
        int c = compareValues(a.values[i], b.values[i], ci);
        if (desc.contains(f, Qt::CaseInsensitive)) c = -c;
        if (c != 0) return c;
    }
    return 0;
}

// ---- filters and links ---------------------------------------------------------------------
void TClientDataSet::SetFilter(TFilterFunc filter, const QString& text) {
    filter_ = std::move(filter);
    filterText_ = text;
    if (Active() && filtered_) {
        rebuildView();
        First();
    }
}

void TClientDataSet::SetFiltered(bool on) {
    if (Active()) requireBrowse("Filtered");
    filtered_ = on;
    if (Active()) {
        rebuildView();
        First();
    }
}

void TClientDataSet::SetMasterSource(TClientDataSet* master, const QString& masterFields) {
    for (const TClientDataSet* m = master; m; m = m->master_)
        if (m == this) throw EDatabaseError("主从关系不能循环。");
    if (master_) {
        auto& list = master_->details_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    master_ = master;
    masterFields_ = masterFields;  // kept without a master, as a script sets it first
    if (master_) master_->details_.push_back(this);
    if (Active()) {
        rebuildView();
        First();
    }
}

bool TClientDataSet::rowPasses(const Row& row) const {
    if (filtered_ && filter_ && !filter_(TRecordRef(this, &row.values))) return false;
    if (master_) {
        if (!master_->Active() || master_->RecordCount() == 0) return false;
        const QStringList mine = detailKeyFields();
        const QStringList theirs = splitFields(masterFields_);
        for (int i = 0; i < mine.size() && i < theirs.size(); ++i) {
            const int f = FieldIndex(mine[i]);
            const int m = master_->FieldIndex(theirs[i]);
            if (f < 0 || m < 0) return false;
            QVariant want;
            try {
                want = coerce(f, master_->Value(m));
            } catch (const EDatabaseError&) {
                return false;  // a master value this field cannot hold matches no record
            }
            if (row.values[f].isNull() != want.isNull() ||
                compareValues(row.values[f], want, false) != 0)
                return false;
        }
    }
    return true;
}

void TClientDataSet::rebuildView(const Row* keep) {
    const Row* current = keep;
    if (!current && cursor_ >= 0 && cursor_ < int(view_.size())) current = view_[cursor_];
    const int oldCursor = cursor_;
    view_.clear();
    if (Active())
        for (const auto& r : rows_)
            if (rowPasses(*r)) view_.push_back(r.get());
    if (!indexFieldNames_.isEmpty() || !indexName_.isEmpty())
        std::stable_sort(view_.begin(), view_.end(),
                         [this](const Row* a, const Row* b) { return compareRows(*a, *b) < 0; });
    int position = -1;
    for (int i = 0; i < int(view_.size()); ++i)
        if (view_[i] == current) position = i;
    if (position < 0) position = view_.empty() ? -1 : std::clamp(oldCursor, 0, int(view_.size()) - 1);
    cursor_ = -2;  // forces the details to follow
    setCursor(position);
    eof_ = view_.empty();
    bof_ = view_.empty();
}

void TClientDataSet::notifyDetails() {
    for (TClientDataSet* d : details_) {
        if (!d->Active()) continue;
        d->Cancel();
        d->cursor_ = -1;
        d->rebuildView();
        d->setCursor(0);
        d->bof_ = true;
        d->eof_ = d->view_.empty();
    }
}

// ---- whole sets ------------------------------------------------------------------------------
void TClientDataSet::CopyFrom(const TClientDataSet& source) {
    if (&source == this) return;
    Close();
    fieldDefs_ = source.fieldDefs_;
    if (!source.Active()) return;
    state_ = TDataSetState::dsBrowse;
    for (const auto& r : source.rows_) rows_.push_back(std::make_unique<Row>(*r));
    rebuildView();
    First();
}

bool TClientDataSet::IsPacket(const QByteArray& bytes) {
    return bytes.size() >= 5 && std::memcmp(bytes.constData(), kMagic, 4) == 0 &&
           quint8(bytes[4]) == kPacketFormat;
}

QByteArray TClientDataSet::Data() const {
    TPacketWriter w;
    w.bytes.append(kMagic, 4);
    w.u8(kPacketFormat);
    w.le<quint16>(quint16(fieldDefs_.size()));
    for (const TFieldDef& def : fieldDefs_) {
        const QByteArray name = def.Name.toUtf8();
        w.le<quint16>(quint16(name.size()));
        w.bytes.append(name);
        w.u8(quint8(def.DataType));
        w.le<qint32>(def.Size);
    }
    w.le<quint32>(quint32(Active() ? rows_.size() : 0));
    if (Active())
        for (const auto& r : rows_)
            for (int i = 0; i < fieldDefs_.size(); ++i) {
                const QVariant& v = r->values[i];
                if (v.isNull()) {
                    w.u8(0);
                    continue;
                }
                w.u8(1);
                switch (kindClass(fieldDefs_[i].DataType)) {
                case TKindClass::Text: w.blob32(v.toString().toUtf8()); break;
                case TKindClass::Bytes: w.blob32(v.toByteArray()); break;
                case TKindClass::Integer: w.le<qint64>(v.toLongLong()); break;
                case TKindClass::Boolean: w.u8(v.toBool() ? 1 : 0); break;
                case TKindClass::Number: {
                    const double d = v.toDouble();
                    quint64 bits;
                    std::memcpy(&bits, &d, 8);
                    w.le<quint64>(bits);
                    break;
                }
                }
            }
    return w.bytes;
}

void TClientDataSet::SetData(const QByteArray& packet) {
    if (!IsPacket(packet)) throw EDatabaseError("数据包格式不能识别。");
    TPacketReader r(packet);
    r.raw(5);
    const int fieldCount = r.le<quint16>();
    if (fieldCount == 0) throw EDatabaseError("数据包没有字段。");
    QList<TFieldDef> defs;
    for (int i = 0; i < fieldCount; ++i) {
        TFieldDef def;
        def.Name = QString::fromUtf8(r.raw(r.le<quint16>()));
        const int type = r.u8();
        if (!knownType(type)) throw EDatabaseError("数据包已损坏。");
        def.DataType = TFieldType(type);
        def.Size = std::max<qint32>(r.le<qint32>(), 0);
        // The packet's fields obey the rules AddFieldDef keeps: a name, and no name twice.
        if (def.Name.trimmed().isEmpty()) throw EDatabaseError("数据包已损坏：字段名为空。");
        for (const TFieldDef& other : defs)
            if (other.Name.compare(def.Name, Qt::CaseInsensitive) == 0)
                throw EDatabaseError(QStringLiteral("数据包已损坏：字段 %1 重复。").arg(def.Name).toStdString());
        defs.append(def);
    }
    const quint32 count = r.le<quint32>();
    // Each value takes at least its presence byte.
    if (qint64(count) * fieldCount > r.left()) throw EDatabaseError("数据包已损坏。");
    std::vector<std::unique_ptr<Row>> rows;
    rows.reserve(count);
    for (quint32 n = 0; n < count; ++n) {
        auto row = std::make_unique<Row>();
        row->values.resize(fieldCount);
        for (int i = 0; i < fieldCount; ++i) {
            if (r.u8() == 0) continue;
            switch (kindClass(defs[i].DataType)) {
            case TKindClass::Text: row->values[i] = QString::fromUtf8(r.blob32()); break;
            case TKindClass::Bytes: row->values[i] = r.blob32(); break;
            case TKindClass::Integer: row->values[i] = qint64(r.le<qint64>()); break;
            case TKindClass::Boolean: row->values[i] = r.u8() != 0; break;
            case TKindClass::Number: {
                const quint64 bits = r.le<quint64>();
                double d;
                std::memcpy(&d, &bits, 8);
                row->values[i] = d;
                break;
            }
            }
        }
        rows.push_back(std::move(row));
    }
    // Everything read: only now does the set change.
    Close();
    ClearIndexDefs();
    indexFieldNames_.clear();
    fieldDefs_ = defs;
    rows_ = std::move(rows);
    state_ = TDataSetState::dsBrowse;
    rebuildView();
    First();
}

}  // namespace qv::dataset
