#pragma once
// In-memory data set: what report builders, data scripts and the report engine need of a
// client data set. Field definitions, a record cursor with edit states, indexes on one or
// more fields, filters the caller brings as predicates, master-detail links by fields, and
// a binary packet that carries a whole set between the program and the report library.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qv::dataset {

// Misuse of a data set (unknown field, wrong state, bad packet); the text is the message
// shown to the user.
class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Field kinds; the numbers are part of the packet form, keep them.
enum TFieldType : int {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftWideString = 24,
    ftLargeint = 25,
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftString;
    int Size = 0;          // characters of a string field; 0 elsewhere
    QString DisplayLabel;  // empty: the name
};

struct TIndexDef {
    QString Name;
    QStringList Fields;
    QStringList DescFields;  // fields of Fields sorted descending
    bool CaseInsensitive = false;
};

struct TLocateOptions {
    bool CaseInsensitive = false;
    bool PartialKey = false;  // a text value matches when the field begins with it
};

class TClientDataSet;

// Read access to one record, handed to filter predicates.
class TRecordRef {
public:
    TRecordRef(const TClientDataSet* owner, const QList<QVariant>* values)
        : owner_(owner), values_(values) {}
    QVariant Value(const QString& fieldName) const;  // EDatabaseError for an unknown field
    QVariant Value(int fieldIndex) const;

private:
    const TClientDataSet* owner_;
    const QList<QVariant>* values_;
};

using TFilterFunc = std::function<bool(const TRecordRef&)>;

class TClientDataSet {
public:
    explicit TClientDataSet(const QString& name = QString());
    ~TClientDataSet();
    TClientDataSet(const TClientDataSet&) = delete;
    TClientDataSet& operator=(const TClientDataSet&) = delete;

    QString Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    int Tag = 0;

    // ---- structure -------------------------------------------------------------------
    const QList<TFieldDef>& FieldDefs() const { return fieldDefs_; }
    // Adds a definition; the size counts for string fields only. Only while inactive.
    void AddFieldDef(const QString& name, TFieldType type, int size = 0);
    void ClearFieldDefs();
    int FieldCount() const { return int(fieldDefs_.size()); }
    int FieldIndex(const QString& name) const;  // -1 when absent; letter case ignored
    bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }

    // Opens an empty set on the field definitions (at least one).
    void CreateDataSet();
    void Close();  // drops the records; definitions stay
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    TDataSetState State() const { return state_; }
    void EmptyDataSet();

    // ---- records and cursor ----------------------------------------------------------
    int RecordCount() const;  // records in the current view (filter, range of a master)
    int RecNo() const;        // 1-based position in the view; 0 when empty
    void SetRecNo(int recNo);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return RecordCount() == 0; }
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);

    void Append();  // new record at the end (insert state)
    void Insert();  // new record before the current one (insert state)
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Deletes every record of the current view (those the filter passes) in one pass and
    // answers how many went.
    int DeleteViewRecords();
    // Append, set the values in field order, post.
    void AppendRecord(const QVariantList& values);

    QVariant Value(const QString& fieldName) const;
    QVariant Value(int fieldIndex) const;
    void SetValue(const QString& fieldName, const QVariant& value);  // edit or insert state
    void SetValue(int fieldIndex, const QVariant& value);
    QString AsString(const QString& fieldName) const;
    double AsFloat(const QString& fieldName) const;
    qint64 AsInteger(const QString& fieldName) const;
    bool AsBoolean(const QString& fieldName) const;

    // Moves to the first record of the view whose fields (";"-separated) equal the values.
    bool Locate(const QString& fieldNames, const QVariantList& values,
                TLocateOptions options = {});

    // ---- indexes ---------------------------------------------------------------------
    const QList<TIndexDef>& IndexDefs() const { return indexDefs_; }
    void AddIndex(const QString& name, const QString& fields, const QString& descFields = {},
                  bool caseInsensitive = false);
    void DeleteIndex(const QString& name);
    void ClearIndexDefs();
    QString IndexName() const { return indexName_; }
    void SetIndexName(const QString& name);  // empty: record order; unknown: EDatabaseError
    QString IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const QString& fields);  // ascending order on these fields

    // ---- filters ---------------------------------------------------------------------
    // Applied while Filtered; text is the filter's source text when it has one
    // (SetFilterText in expression.h), kept so that it can be restored.
    void SetFilter(TFilterFunc filter, const QString& text = QString());
    const QString& FilterText() const { return filterText_; }
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool on);

    // ---- master-detail ---------------------------------------------------------------
    // The view shows the records whose detail fields equal the master's current values of
    // the master fields (paired in order). The detail fields are the index field names,
    // or the fields of the current index.
    void SetMasterSource(TClientDataSet* master, const QString& masterFields);
    TClientDataSet* MasterSource() const { return master_; }
    QString MasterFields() const { return masterFields_; }

    // ---- whole sets --------------------------------------------------------------------
    // Structure and every record of the source (not just its view); the source's indexes,
    // filter and links are not taken.
    void CopyFrom(const TClientDataSet& source);
    // The packet form (see client_data_set.cpp); LoadData throws EDatabaseError on a
    // packet that is not one of ours and leaves the set as it was.
    QByteArray Data() const;
    void SetData(const QByteArray& packet);
    static bool IsPacket(const QByteArray& bytes);

private:
    friend class TRecordRef;
    struct Row {
        QList<QVariant> values;
    };
    void requireActive() const;
    void requireBrowse(const char* what);
    void rebuildView(const Row* keep = nullptr);
    bool plainView() const;  // record order, no filter, no master range
    bool rowPasses(const Row& row) const;
    int compareRows(const Row& a, const Row& b) const;
    void setCursor(int position);
    void notifyDetails();
    QVariant coerce(int fieldIndex, const QVariant& value) const;
    QStringList detailKeyFields() const;
    const QList<QVariant>* currentValues() const;

    QString name_;
    QList<TFieldDef> fieldDefs_;
    std::vector<std::unique_ptr<Row>> rows_;  // record order
    std::vector<Row*> view_;                  // filtered, ranged and sorted
    int cursor_ = -1;                         // index into view_
    bool eof_ = true;
    bool bof_ = true;
    TDataSetState state_ = TDataSetState::dsInactive;
    QList<QVariant> buffer_;                  // the record being edited or inserted
    int insertAt_ = -1;                       // record-order position of an inserted record

    QList<TIndexDef> indexDefs_;
    QString indexName_;
    QString indexFieldNames_;
    TFilterFunc filter_;
    QString filterText_;
    bool filtered_ = false;

    TClientDataSet* master_ = nullptr;
    QString masterFields_;
    std::vector<TClientDataSet*> details_;
};

}  // namespace qv::dataset
