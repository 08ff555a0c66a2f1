#pragma once
// Resource lines (labour, material, machine, main material, equipment): their attributes,
// their registration in the resource summary of their unit, the price build-up of an
// analysed resource and the optional machine shift-cost detail.

#include "model/nodes/object_node.h"

#include <memory>

namespace qv::model {

class TJXDetailItem;
class TBasicList;
struct TSummaryLinePrices;

// Set while a node registers in its summary: an existing summary line then imposes its
// real price on the node.
bool& BasicRegistering();

// Files the plain resource lines of one owner (a node whose lines stand for its resources)
// in its unit's summary or takes them out, each as its own AddToBasicList or
// RemoveFromBasicList would, in the same order; what each line would find again - its unit's
// summary and whether it lies among the unit's tender materials - is found once for the owner.
class TOwnerLineFiling {
public:
    TOwnerLineFiling(TObjectNode& AOwner, TModelDocument& ADoc, TObjectNode* AStructNode);
    // False, with nothing done, for a line that is not a plain resource line of the owner
    // without lines of its own: the caller files it the general way.
    bool File(TObjectNode* ALine, bool AAdd);

private:
    TObjectNode& fOwner;
    TModelDocument& fDoc;
    TObjectNode* fStructNode;
    bool fUsable = false;
    bool fOutsideTender = true;
    bool fListFound = false;
    TBasicList* fList = nullptr;
};

class TBasicNode : public TObjectNode, public TBasicNodeIntf {
public:
    TBasicNode();
    ~TBasicNode() override;

    // Flags and numbers first, so that they pack without gaps.
    bool MainBasic = false;
    bool Primary = false;
    bool NeedCalc = false;
    int TenderMaterialType = 0;
    // The place of make, the big-material code and the category are empty on most lines:
    // one word each until set.
    TNodeText MakeIn;
    TNodeText dcCode;
    double dcxs = 0;
    std::unique_ptr<TJXDetailItem> JxDetail;
    TNodeText MaterialCategory;
    double FloatRate = 0;
    double ProTaxPrice = 0, TaxRate = 0, LossRate = 0, BusinessTaxRate = 0, IncTaxPrice = 0;

    // The node's line in its unit's summary; false without key, unit or line.
    bool FindBasicItem(TSummaryLinePrices& ALine);
    bool HasJxDetail() const { return bool(JxDetail); }
    void CreateJxDetail();
    void FreeJxDetail();
    // A changed category (ignoring case) files the node under another summary line.
    void SetMaterialCategory(const QString& AValue);

    void Calculate() override;
    void Recalc() override;
    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    bool LoadSelfFromReader(filer::TReader& AReader, int AVer) override;
    bool SaveSelfToWriter(filer::TWriter& AWriter, int AVer) override;
    bool SavetoJSONObject(QJsonObject& AObject, int AVer) override;
    bool LoadfromJSONObject(const QJsonObject& AObject, int AVer) override;
    bool GetHasExchange() const override;
    void AddToBasicList() override;
    void RemoveFromBasicList() override;
    void Copyfrom(const TObjectNode* ASource, bool AOnlySelf, bool Afromtemplate,
                  bool AKeepTenderGuid) override;

private:
    // True when the line files into its structure node's summary; gives the document and
    // that node, which the filing needs next.
    bool SummaryAllowed(TModelDocument*& ADoc, TObjectNode*& AStructNode);
    // The detail total included in the node's own price by the last calculation (not stored).
    double fDetailInPrice = 0;
};

}  // namespace qv::model
