#pragma once
// Library reference data of a node: the values it carries from the library it came from.
// A record whose Dataid is 0 or more stands for a shared record of the project's data pool;
// then only Dataid and Amount are its own.

#include "model/core/custom_node.h"
#include "model/core/model_fwd.h"
#include "model/interfaces/object_node_intf.h"

#include <QString>

class QJsonObject;

namespace qv::model {

class TObjectNode;

// Equal ignoring the letter case of Latin letters only (other letters compare exactly).
bool SameLatinText(const QString& a, const QString& b);

class TObjData : public TCustomNode, public TObjDataIntf {
public:
    TObjectNode* Owner = nullptr;  // not owned
    int Dataid = -1;
    QString FastCode, Code, Name, SimpleName, Specname, Units;
    int UnitsRate = 1;
    QString IndStr;
    double Amount = 0;
    double Price = 0, BudgetPrice = 0;
    double Rgf = 0, Clf = 0, Jxf = 0, Zcf = 0, Sbf = 0, Qtf = 0;
    double Glf = 0, Lrf = 0, Fxf = 0;
    double ProTaxPrice = 0;

    // Texts compared ignoring Latin letter case; a real change runs the owner's edit hooks.
    void SetCode(const QString& AValue) { SetText(Code, AValue); }
    void SetName(const QString& AValue) { SetText(Name, AValue); }
    void SetSimpleName(const QString& AValue) { SetText(SimpleName, AValue); }
    void SetSpecname(const QString& AValue) { SetText(Specname, AValue); }
    void SetUnits(const QString& AValue) { SetText(Units, AValue); }
    void SetIndStr(const QString& AValue) { SetText(IndStr, AValue); }

    // Copies everything but Owner.
    void Assign(const TObjData& ASource);
    // Empties the texts, UnitsRate 1, zero prices and the six parts; Dataid, Amount, the
    // three fees and ProTaxPrice stay.
    void ClearValue();
    // Every value as a new record has it (numbers compared bit for bit, so that a stored -0
    // counts as a value); Owner does not count.
    bool IsFresh() const;
    // Zeroes Price and the six parts.
    void ClearPrices();
    // Amount weighted by the parent view's coefficient of resource kind AAttrib (10 to 14).
    double UnitAmount(int AAttrib) const;

    void SavetoWriter(filer::TWriter& AWriter, int AVer) const;
    bool LoadfromReader(filer::TReader& AReader, int AVer);
    void SavetoJSONObject(QJsonObject& AObject) const;
    bool LoadfromJSONObject(const QJsonObject& AObject);

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;

private:
    void SetText(QString& AField, const QString& AValue);
};

}  // namespace qv::model
