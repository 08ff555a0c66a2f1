#pragma once
// The fee lists of the 2003 edition: column definitions and a tree of rows whose cells are
// typed by their column, computed columns evaluated through the registry, and the references
// every list publishes ("[name.合计]", "[name.row name]").

#include "exchange/edition2003/reader/field_factory.h"

#include <array>
#include <memory>
#include <vector>

namespace qv::edition2003 {

class TOrvikCustomFeeList;

struct TColDef {
    QString Name;       // at most 20 characters
    QString Caption;    // at most 50 characters
    quint8 DataKind = 2;  // 0 integer, 1 number, 2 text, 3 expression text, 4 computed, 5 Boolean, 6 memo
    bool Visible = true;
    bool Highlight = false;
    qint32 Width = 80;
    quint8 Alignment = 0;
    qint32 Decimals = 2;
    QString Expression;
    bool IsKey = false;
    bool SumChildren = false;
    bool IsTotal = false;
    quint8 Role = 0;    // 2 the name column, 8 the lookup-key column
    QString Extra;
};

// A cell value: empty, an integer, a number, a text or a Boolean.
struct TFeeValue {
    enum Kind { Empty, Integer, Number, Text, Boolean } kind = Empty;
    qint64 integer = 0;
    Extended number = 0;
    QString text;
    bool boolean = false;

    static TFeeValue ofInt(qint64 v) { TFeeValue r; r.kind = Integer; r.integer = v; return r; }
    static TFeeValue ofNumber(Extended v) { TFeeValue r; r.kind = Number; r.number = v; return r; }
    static TFeeValue ofText(const QString& v) { TFeeValue r; r.kind = Text; r.text = v; return r; }
    static TFeeValue ofBool(bool v) { TFeeValue r; r.kind = Boolean; r.boolean = v; return r; }
    QString toText() const;
    // False for an empty value and for a text that is no number.
    bool toNumber(Extended& value) const;
};

class TOrvikFeeItem {
public:
    static constexpr int kSlots = 10;

    TOrvikFeeItem(TOrvikCustomFeeList* list, TOrvikFeeItem* parent) : List(list), Parent(parent) {}

    TOrvikCustomFeeList* List;
    TOrvikFeeItem* Parent;
    qint32 fitemid = -1;
    bool EvalError = false;
    std::array<qint32, kSlots> IntSlots{};
    std::array<Extended, kSlots> FloatSlots{};
    std::array<QString, kSlots> TextSlots;

    int ChildCount() const { return int(children_.size()); }
    TOrvikFeeItem* Child(int i) const {
        return i >= 0 && i < ChildCount() ? children_[size_t(i)].get() : nullptr;
    }
    bool HasChildren() const { return !children_.empty(); }
    TOrvikFeeItem* AddChild();
    int Index() const;
    int Level() const;
    TOrvikFeeItem* NextInTree() const;

    TFeeValue GetValue(int column) const;
    void SetValue(int column, const TFeeValue& value);
    // A name no column has answers an empty value and changes nothing.
    TFeeValue GetValueByName(const QString& name) const;
    void SetValueByName(const QString& name, const TFeeValue& value);
    TFeeValue GetRoleValue(int role) const;
    Extended GetTotal() const;
    Extended ComputeColumn(int column) const;

    void Read(TOrvikReader& reader, qint32 version, int depth);

private:
    friend class TOrvikCustomFeeList;
    std::vector<std::unique_ptr<TOrvikFeeItem>> children_;
};

class TOrvikCustomFeeList : public TOrvikFieldFactory {
public:
    ~TOrvikCustomFeeList() override;

    qint32 ffeestyle = 0;
    qint32 ftotalindex = -1;
    qint32 fFeeType = 0;
    qint32 fItemMaxCount = 0;
    bool freadonly = false;
    bool NotifyEnabled = false;
    QString ListExtension = QStringLiteral(".fot");

    int ItemCount() const { return int(items_.size()); }
    TOrvikFeeItem* Item(int i) const {
        return i >= 0 && i < ItemCount() ? items_[size_t(i)].get() : nullptr;
    }
    TOrvikFeeItem* FirstItem() const { return Item(0); }
    int ColumnCount() const { return int(columns_.size()); }
    const TColDef* Column(int i) const {
        return i >= 0 && i < ColumnCount() ? &columns_[size_t(i)] : nullptr;
    }

    TOrvikFeeItem* AddItem();
    void ClearItems();
    TColDef& AddColumn(const QString& name, const QString& caption, quint8 dataKind, bool visible,
                       bool highlight, qint32 width, quint8 alignment, const QString& expression,
                       bool key, bool sumChildren, bool total, quint8 role,
                       const QString& extra = QString(), qint32 decimals = 2);
    void ClearColumns() { columns_.clear(); }
    int IndexOfColumn(const QString& name) const;
    int KeyColumn() const;
    int NameColumn() const;
    int LookupKeyColumn() const;
    int VisibleColumn(int n) const;
    // The slot of a column among the columns of its storage class, -1 when it has none.
    int SlotOf(int column) const;

    Extended GetListTotal() const;
    Extended GetItemsTotal() const { return GetListTotal(); }
    int TotalItemIndex() const;
    Extended GetTotalItemValue() const;
    Extended GetTotal() const { return GetTotalItemValue(); }

    void Clear() override { clearRows(); }
    bool ReadFields(TOrvikReader& reader, qint32& version, bool skipIdentity) override;
    void BuildVariables() override { RegisterFields(); }
    void RegisterFields();
    bool GetVariableValue(TOrvikFieldFactory* context, const QString& reference,
                          QString& value) override;
    bool GetFieldValue(const QString& reference, QString& value);
    TOrvikFeeItem* FindByKey(const QString& key) const;
    bool LookupCell(const QString& key, const QString& letter, QString& value) const;
    virtual void Changed(int code);
    void NotifyChange(int code) { Changed(code); }
    TOrvikFieldControl* EvaluationControl() const { return FieldControl; }
    bool OwnedByBudget() const;

protected:
    TOrvikCustomFeeList(TOrvikFieldFactory* owner, const QString& name, qint32 feeStyle);
    // Each class builds its own column set; the constructors call it.
    virtual void InitColumns();

private:
    void clearRows() { items_.clear(); }
    std::vector<std::unique_ptr<TOrvikFeeItem>> items_;
    std::vector<TColDef> columns_;
};

// The fee table of an object ("费用表", "工程费用表"): a summary list with a total row.
class TOrvikFeeList : public TOrvikCustomFeeList {
public:
    TOrvikFeeList(TOrvikFieldFactory* owner, const QString& name, qint32 feeStyle);
    void Changed(int code) override;

protected:
    void InitColumns() override;
};

class TOrvikOtherFeeList : public TOrvikCustomFeeList {
public:
    TOrvikOtherFeeList(TOrvikFieldFactory* owner, const QString& name, qint32 feeStyle);

protected:
    void InitColumns() override;
};

class TOrvikProjectStru : public TOrvikCustomFeeList {
public:
    TOrvikProjectStru(TOrvikFieldFactory* owner, const QString& name, qint32 feeStyle);

protected:
    void InitColumns() override;
};

class TOrvikAudioList : public TOrvikCustomFeeList {
public:
    TOrvikAudioList(TOrvikFieldFactory* owner, const QString& name, qint32 feeStyle);

protected:
    void InitColumns() override;
};

}  // namespace qv::edition2003
