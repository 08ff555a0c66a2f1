/*
 * Holds the brief as a list of owned items behind one base class, where a virtual read lets the
 * loader treat documents and tables alike. Code that needs the rows of a table casts the item back
 * to the table type and checks its kind byte as well.
 */
#pragma once
// The project brief "工程概况": documents and tables of named values.

#include "exchange/edition2003/reader/field_factory.h"

#include <memory>
#include <vector>

namespace qv::edition2003 {

class TBriefObject {
public:
    // The list deletes its items through this base, so the destructor has to be virtual.
    virtual ~TBriefObject() = default;
    QString fBriefName;
    // Read from the item itself, apart from the marker that picks the class; lookups use a table
    // only when this is 1.
    quint8 fBriefType = 0;
    bool freserve = false;
    bool freadonly = false;
    virtual void ReadItem(TOrvikReader& reader, qint32 version);
};

class TBriefDoc : public TBriefObject {
public:
    QByteArray Document;
    void ReadItem(TOrvikReader& reader, qint32 version) override;
};

struct TBriefValueRec {
    QString Name, Value, CodeId;
};

class TBriefValues : public TBriefObject {
public:
    int GetCount() const { return int(values_.size()); }
    const TBriefValueRec* GetValue(int index) const {
        return index >= 0 && index < GetCount() ? &values_[size_t(index)] : nullptr;
    }
    // The reference, like a pointer from GetValue, lasts until the next row is added, since the
    // vector may move its rows.
    TBriefValueRec& AddValue() { return values_.emplace_back(); }
    void ReadItem(TOrvikReader& reader, qint32 version) override;

private:
    std::vector<TBriefValueRec> values_;
};

class TOrvikBrief : public TOrvikFieldFactory {
public:
    explicit TOrvikBrief(TOrvikFieldFactory* owner = nullptr);
    int GetItemCount() const { return int(items_.size()); }
    TBriefObject* GetItem(int index) const {
        return index >= 0 && index < GetItemCount() ? items_[size_t(index)].get() : nullptr;
    }
    void DeleteItem(int index);
    void Clear() override { items_.clear(); }
    bool ReadFields(TOrvikReader& reader, qint32& version, bool skipIdentity) override;
    bool GetVariableValue(TOrvikFieldFactory* context, const QString& reference,
                          QString& value) override;

private:
    std::vector<std::unique_ptr<TBriefObject>> items_;
};

}  // namespace qv::edition2003
