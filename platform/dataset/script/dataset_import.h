#pragma once
// The script import of data sets: TClientDataSet (structure, cursor, editing, filter text,
// indexes, master source, locate), TField and TDataSource. Hosts publish their own data
// sets and data sources by name; scripts may also create data sets of their own, which the
// engine frees after the run.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace qv::pascal {
class TScriptEngine;
class TScriptClass;
struct TValue;
}

namespace qv::dataset {

class TClientDataSet;

// A data source: the link a master source or a grid takes; its data set may be set.
struct TDataSource {
    QString Name;
    TClientDataSet* DataSet = nullptr;
};

class TDataSetImport {
public:
    // Registers the types and classes with the engine.
    explicit TDataSetImport(qv::pascal::TScriptEngine& engine);
    ~TDataSetImport();
    TDataSetImport(const TDataSetImport&) = delete;
    TDataSetImport& operator=(const TDataSetImport&) = delete;

    // A global object of the host (not owned); get runs at the start of every run, so a
    // data set that the host re-creates is found again.
    void PublishDataSet(const QString& name, std::function<TClientDataSet*()> get);
    void PublishDataSource(const QString& name, TDataSource* source);
    // Forgets cached field objects of a data set that is about to be freed.
    void Forget(const TClientDataSet* set);

    qv::pascal::TScriptClass* DataSetClass() const { return dataSetClass_; }

    struct TImpl;

private:
    qv::pascal::TScriptEngine& engine_;
    qv::pascal::TScriptClass* dataSetClass_ = nullptr;
    std::unique_ptr<TImpl> d_;
};

// A field value as scripts see it: numbers, Booleans and texts; null for none.
qv::pascal::TValue ToScriptValue(const QVariant& value);

}  // namespace qv::dataset
