#pragma once
// A builder's columns as one table: name, field type, size, label flag and caption with the
// value each row takes, so that declaration order and fill order cannot drift apart.

#include "reports/build_context.h"
#include "platform/dataset/client_data_set.h"

#include <QVariant>
#include <functional>
#include <vector>

namespace qv::reports {

template <class TRow>
class TColumnTable {
public:
    using TValue = std::function<QVariant(const TRow&)>;
    struct TSpec {
        QString Name;
        dataset::TFieldType Type;
        int Size;
        int Flag;
        QString Caption;
        TValue Value;
        bool Label = true;
    };

    void Text(const QString& AName, int ASize, TValue AValue, int AFlag = 0) {
        fSpecs.push_back({AName, dataset::ftString, ASize, AFlag, QString(), std::move(AValue)});
    }
    void Memo(const QString& AName, TValue AValue) {
        fSpecs.push_back({AName, dataset::ftMemo, 0, 0, QString(), std::move(AValue)});
    }
    void Int(const QString& AName, TValue AValue, int AFlag = 1) {
        fSpecs.push_back({AName, dataset::ftInteger, 0, AFlag, QString(), std::move(AValue)});
    }
    void Float(const QString& AName, TValue AValue, int AFlag = 1, const QString& ACaption = QString()) {
        fSpecs.push_back({AName, dataset::ftFloat, 0, AFlag, ACaption, std::move(AValue)});
    }
    void Bool(const QString& AName, TValue AValue, int AFlag = 1) {
        fSpecs.push_back({AName, dataset::ftBoolean, 0, AFlag, QString(), std::move(AValue)});
    }
    // A float column the engine's field list does not show.
    void HiddenFloat(const QString& AName, TValue AValue) {
        fSpecs.push_back({AName, dataset::ftFloat, 0, 1, QString(), std::move(AValue), false});
    }
    bool Has(const QString& AName) const {
        for (const TSpec& s : fSpecs)
            if (s.Name.compare(AName, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    // The columns, then the spare columns, then the set is created.
    void Declare(TBuildContext& AContext) const {
        DeclareColumns(AContext);
        AddSpareFields(AContext);
        AContext.Set->CreateDataSet();
    }
    // The columns alone, for a set made of several tables side by side.
    void DeclareColumns(TBuildContext& AContext) const {
        for (const TSpec& s : fSpecs) {
            if (s.Label)
                AddColumn(AContext, s.Name, s.Type, s.Size, s.Flag, s.Caption);
            else
                AContext.Set->AddFieldDef(s.Name, s.Type, s.Size);
        }
    }
    int Count() const { return int(fSpecs.size()); }
    // Sets this table's values of ARow into the current record from field AFirst on.
    void Fill(dataset::TClientDataSet& ASet, const TRow& ARow, int AFirst) const {
        for (int i = 0; i < int(fSpecs.size()); ++i)
            if (fSpecs[size_t(i)].Value) {
                QVariant v = fSpecs[size_t(i)].Value(ARow);
                if (v.isValid())
                    ASet.SetValue(AFirst + i, v);
            }
    }
    // Appends and posts one row.
    void Append(dataset::TClientDataSet& ASet, const TRow& ARow) const {
        ASet.Append();
        Fill(ASet, ARow, 0);
        ASet.Post();
    }
    int IndexOf(const QString& AName) const {
        for (int i = 0; i < int(fSpecs.size()); ++i)
            if (fSpecs[size_t(i)].Name == AName)
                return i;
        return -1;
    }

private:
    std::vector<TSpec> fSpecs;
};

}  // namespace qv::reports
