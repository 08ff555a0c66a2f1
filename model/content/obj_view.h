#pragma once
// Working values of a node: the texts shown in the grid, the quantity and its expression,
// the unit price and its parts, the norm prices, user columns, conversion coefficients and
// the name=value lines of the fee calculation. Empty texts fall back on the node's own
// library record.

#include "model/core/custom_node.h"
#include "model/core/model_fwd.h"
#include "model/interfaces/object_node_intf.h"
#include "model/content/rare_values.h"
#include "model/core/the_string_list.h"

#include <QString>
#include <QVariant>

class QJsonObject;

namespace qv::model {

class TObjectNode;

// The leading decimal digits of a unit text as its multiple: "10m3" 10, "m3" 1, "" 1, "100" 1.
int ParseUnitsRate(const QString& AUnits);

// The mark appended to the code of a converted norm item.
inline const QString ExchangeMarkText = QStringLiteral("换");

class TObjView : public TCustomNode, public TObjViewIntf {
public:
    TObjView();
    ~TObjView() override;

    TObjectNode* Owner = nullptr;  // not owned
    // The numbers and flags that are not doubles side by side, so that they pack without gaps.
    int Viewid = -1;
    int UnitsRate = 1;
    bool A_XZ = false, B_XZ = false, C_XZ = false;
    QString Code, Name, SpecName, Units;
    TNodeText FastCode, SimpleName;  // empty on most lines: one word each until set
    QString AmountExpression;
    double Amount = 0;
    TNodeText IndStr, IndContent;
    double Price = 0, Rgf = 0, Clf = 0, Jxf = 0, Zcf = 0, Sbf = 0, Qtf = 0;
    double Zgf = 0;
    double DePrice = 0, DeRgf = 0, DeClf = 0, DeJxf = 0, DeZcf = 0, DeSbf = 0, DeQtf = 0;
    double Glf = 0, Lrf = 0, Fxf = 0;
    double A_dj = 0, B_dj = 0, C_dj = 0, D_dj = 0, E_dj = 0;
    TNodeText A_Wb, B_Wb, C_Wb, D_Wb, E_Wb;
    double RgRate = 1, ClRate = 1, JxRate = 1, ZcRate = 1, SbRate = 1, QtRate = 1;
    double AmountRate = 1;  // extended in the stored form
    TtheStringList DynamicValues;

    // Values by column caption. The base answers the name=value lines (numbers as numbers);
    // the quantity evaluation extends it with the named values of a line.
    virtual bool GetValueByName(const QString& AName, QVariant& AValue);
    virtual bool SetValueByName(const QString& AName, const QVariant& AValue);

    virtual void SavetoWriter(filer::TWriter& AWriter, int AVer);
    virtual bool LoadfromReader(filer::TReader& AReader, int AVer);

    // Texts with fallback on the owner's own library record; the code carries the exchange
    // mark of a converted norm item.
    virtual QString GetCode() const;
    virtual QString GetName() const;
    virtual QString GetSimpleName() const;
    virtual QString GetUnits() const;
    QString GetFastCode() const;
    QString GetIndStr() const;
    QString GetTreeName() const;

    // 1 for a fresh project, unit, trade, page or division; a bill's coefficient becomes 1.
    double GetAmount();
    double GetDePrice() const;
    double GetPriceOrDataPrice() const;
    double GetOsPrice() const;
    int GetDynamicValueCount() const { return DynamicValues.Count(); }
    QString GetDynamicName(int AIndex) const { return DynamicValues.Names(AIndex); }
    QString GetDynamicValue(const QString& AName) const;

    void SetFastCode(const QString& AValue);
    void SetSimpleName(const QString& AValue);
    void SetCode(const QString& AValue);
    void SetSpecName(const QString& AValue);
    void SetName(const QString& AValue);
    void SetUnits(const QString& AValue);
    void SetIndStr(const QString& AValue);
    void SetIndContent(const QString& AValue);
    void SetRgf(double AValue) { SetPart(Rgf, AValue); }
    void SetClf(double AValue) { SetPart(Clf, AValue); }
    void SetJxf(double AValue) { SetPart(Jxf, AValue); }
    void SetZcf(double AValue) { SetPart(Zcf, AValue); }
    void SetSbf(double AValue) { SetPart(Sbf, AValue); }
    void SetQtf(double AValue) { SetPart(Qtf, AValue); }
    void SetZgf(double AValue) { Zgf = AValue; }
    // Stores a changed expression and has the document evaluate it into the quantity.
    void SetAmountExpression(const QString& AValue);
    // SetName without an undo record.
    void SetNameOutUndo(const QString& AValue);

    void InitView();
    // Fills empty values from the owner's effective library record, then the children's
    // views. ATaxMethod is the file rule's tax method, -1 without a rule.
    void InitViewByData(int ATaxMethod = -1);
    virtual void Assign(const TObjView& ASource);
    bool IsSameValues(const TObjView& AOther) const;
    double UnitAmount(int AAttrib);
    double GetCollectAmount() { return GetCollectAmountTo(nullptr); }
    double GetCollectAmountTo(const TObjectNode* AStop);

    void SavetoJSONObject(QJsonObject& AObject);
    bool LoadfromJSONObject(const QJsonObject& AObject);

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;
    // "own": the view stores its own texts and prices at that version.
    bool StoresOwnValues(int AVer) const;
    void SetPart(double& AField, double AValue);
    // Stores a changed text between the owner's edit hooks.
    void EditText(QString& AField, const QString& AValue, bool ALatinCase, bool AClearGLJGUID);
    void EditText(TNodeText& AField, const QString& AValue, bool ALatinCase, bool AClearGLJGUID);
    void BeginEdit();
    void EndEdit();
    void ClearOwnerGLJGUID();
};

}  // namespace qv::model
