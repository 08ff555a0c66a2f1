#pragma once
// One line of a resource summary: one resource at one price, with the consumption of the
// nodes filed under it, its prices, the user's texts and choices, and the totals derived
// from them. Price setters carry the line's consumption between the enclosing summaries and
// push the new prices into the resource nodes and lower summaries that use the line.

#include "model/interfaces/basic_list_intf.h"
#include "model/calc/calc_node.h"
#include "model/core/model_fwd.h"
#include "model/summary/basic_list_index.h"

#include <QString>

namespace qv::model {

class TBasicList;
class TObjectNode;

enum TInputType : uint8_t { int_None = 0, int_Hand = 1, int_MarkPack = 2, int_Tender = 3 };

// The values of a line, kept apart from its calculation base so that a line copies as a
// whole. The stored record has its own order (SavetoWriter); here the values that the
// registration of every resource line reads and writes come last, next to the line's
// owner, so that a line costs a few cache lines instead of one per value.
struct TBasicItemValues {
    // Codeid is the base node's.
    QString FastCode, SimpleName;
    double BudgetPrice = 0, OtherPrice = 0;
    QString Indentity;
    int ReservedInt = 0;
    bool MainBasic = false, Primary = false;
    QString Makein, Remark, SelfIndentity;
    double ReservedFloat = 0;
    double D_dj = 0, E_dj = 0;
    QString A_wb, B_wb, C_wb, D_wb, E_wb;
    bool HasZanguItem = false;
    QString PriceSource;
    bool A_XZ = false, B_XZ = false, C_XZ = false;
    int TenderMaterialType = 0;
    double VsRealPrice = 0, VsAmount = 0;  // extended in the stored form
    QString NewPriceExpression, Brand, Supplier;
    double ProTaxPrice = 0, TaxRate = 0, LossRate = 0, BusinessTaxRate = 0;
    QString TempStr;  // never stored
    // ---- what a line is matched on ---------------------------------------------------------
    QString Code, Name, SpecName, Units, MaterialCategory;
    // ---- what registration reads and writes at every level ---------------------------------
    QString GLJGUID, TenderGUID, dcCode;
    double Price = 0, NewPrice = 0, RealPrice = 0, FloatRate = 0, IncTaxPrice = 0;
    double Amount = 0, JGAmount = 0, A_dj = 0, B_dj = 0, C_dj = 0, dcxs = 1;
    int Attrib = 0;
    int InputType = int_None;
    int Origin = 0;
    int CalcType = 0;
    bool Split = true, AllJG = false;
};

class TBasicItem final : public TCalcNode, public TBasicItemValues, public TBasicItemIntf {
public:
    explicit TBasicItem(TBasicList* AOwner) : fOwner(AOwner) {}
    TBasicList* Owner() const { return fOwner; }



    // A_dj, B_dj, C_dj from the consumption, the owner-supplied quantity and the prices.
    void RecomputeTotals() {
        A_dj = Amount * (RealPrice - Price);
        B_dj = RealPrice * JGAmount;
        C_dj = RealPrice * Amount;
    }

    // ---- setters that recompute, announce and reach the nodes -----------------------------
    void SetA_dj(double AValue) { SetAnnounced(A_dj, AValue); }
    void SetB_dj(double AValue) { SetAnnounced(B_dj, AValue); }
    void SetC_dj(double AValue) { SetAnnounced(C_dj, AValue); }
    void SetD_dj(double AValue) { SetAnnounced(D_dj, AValue); }
    void SetE_dj(double AValue) { SetAnnounced(E_dj, AValue); }
    void SetOtherPrice(double AValue) { SetAnnounced(OtherPrice, AValue); }
    void SetJGAmount(double AValue);
    void SetBudgetPrice(double AValue);
    void SetPrice(double AValue);
    void SetA_XZ(bool AValue) { SetChoice(A_XZ, AValue); }
    void SetB_XZ(bool AValue) { SetChoice(B_XZ, AValue); }
    void SetC_XZ(bool AValue) { SetChoice(C_XZ, AValue); }
    // Stored, then copied into the nodes, also when unchanged.
    void SetA_wb(const QString& AValue) { SetToNodes(A_wb, AValue); }
    void SetB_wb(const QString& AValue) { SetToNodes(B_wb, AValue); }
    void SetC_wb(const QString& AValue) { SetToNodes(C_wb, AValue); }
    void SetD_wb(const QString& AValue) { SetToNodes(D_wb, AValue); }
    void SetE_wb(const QString& AValue) { SetToNodes(E_wb, AValue); }
    void SetMakein(const QString& AValue) { SetToNodes(Makein, AValue); }
    void SetSelfIndentity(const QString& AValue) { SetToNodes(SelfIndentity, AValue); }
    void SetRemark(const QString& AValue) { SetToNodes(Remark, AValue); }
    void SetProTaxPrice(double AValue) { SetToNodes(ProTaxPrice, AValue); }
    void SetTaxRate(double AValue) { SetToNodes(TaxRate, AValue); }
    void SetLossRate(double AValue) { SetToNodes(LossRate, AValue); }
    void SetIncTaxPrice(double AValue) { SetToNodes(IncTaxPrice, AValue); }
    void SetHasZanguItem(bool AValue);
    void SetFloatRate(double AValue);
    void SetNewPrice(double AValue);
    void SetFloatRateAndNewPrice(double ARate, double APrice);
    void SetRealPrice(double AValue);
    void SetSplit(bool AValue);

    // Every stored field and TempStr; not the owner.
    void Assign(const TBasicItem& ASource);
    // Copies the line's values into one resource node that uses it.
    void AssignToNode(TObjectNode* ANode) const;
    bool SetValueByName(const QString& AName, double AValue);
    // The document's OnBasicItemChanged, when its events are on.
    void Announce(int AAction);

    void Calculate() override;
    void Recalc() override;
    bool GetValueByCode(const QString& ACode, double& AValue) override;
    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    ICalcNode* GetParentCalcObject() override;

    // The record inside a summary stream of version AVer.
    void SavetoWriter(filer::TWriter& AWriter, int AVer) const;
    void LoadfromReader(filer::TReader& AReader, int AVer);

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;

private:
    bool ValueByName(const QString& AName, double& AValue) const;
    void SetAnnounced(double& AField, double AValue);
    void SetChoice(bool& AField, bool AValue);
    void SetToNodes(double& AField, double AValue);
    void SetToNodes(QString& AField, const QString& AValue);
    void UpdateNodes(bool ARecalc);

    TBasicList* fOwner = nullptr;
    // The lines the enclosing summary holds under this line's key, as its key index gave them
    // when the line's consumption last went there: good while that index keeps the
    // generation and this line keeps the key text (Key holds its storage, so that equal
    // storage is the same text). Not a value of the line: copies start without it.
    friend class TBasicList;
    struct TUpEntry {
        uint64_t Generation = 0;
        const TSummaryKeyIndex::TLines* Lines = nullptr;
        QString Key;
    };
    mutable TUpEntry fUp;
};

}  // namespace qv::model
