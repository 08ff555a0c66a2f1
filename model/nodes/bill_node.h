#pragma once
// A bill item (清单): one item of the bill of quantities, under which the norm items and
// resource lines that price it are placed, with its work content, item features, guidance
// items and quantity details.

#include "model/core/name_values.h"
#include "model/nodes/object_node.h"
#include "model/core/the_string_list.h"

#include <memory>
#include <vector>

namespace qv::model {

class TAmmountExpression;

// A guidance item (清单指引): a norm item the bill library suggests for the bill.
struct TBillZYItemRec {
    QString fCode, fName, fUnits;
    bool fSelected = false;
    double Price = 0;
    QString LibIndex;
};
using PBillZyItemRec = TBillZYItemRec*;

class TBillNode : public TObjectNode, public TBillNodeIntf {
public:
    TBillNode();
    ~TBillNode() override;

    // Flags and numbers first, so that they pack without gaps.
    bool NeedCalc = false;
    bool IsKeyBill = false;
    bool HasGroupPrice = false;
    int TenderUpdateState = 0;
    TNameValuesList Inds;
    TtheStringList Content;
    QString CalcRate;
    TNodePart<TAmmountExpression> AmmountExpression{this};  // quantity details: made on first use
    QString IndexItem;
    double BillFactor = 1.0;

    // ---- guidance items ----------------------------------------------------------------------
    int ZyItemCount() const { return int(fZyItems.size()); }
    PBillZyItemRec ZyItems(int AIndex) const;
    void AddZY(std::unique_ptr<TBillZYItemRec> ARecord);
    // Appends when AIndex is outside 0..count-1.
    void InsertZY(int AIndex, std::unique_ptr<TBillZYItemRec> ARecord);
    void DeleteZY(int AIndex);
    int ZyIndexOf(const TBillZYItemRec* ARecord) const;
    void ClearZy() { fZyItems.clear(); }

    TAmmountExpression* GetAmmountExpression() const override { return AmmountExpression.get(); }
    // A unit such as "m3/t" asks for the conversion dialog.
    bool GetNeedExchangeDlg() const override;
    QString GetContent() const { return Content.Text(); }
    void SetContent(const QString& AText) { Content.SetText(AText); }
    bool GetHasGroupPrice() const { return HasGroupPrice; }
    void SetHasGroupPrice(bool AValue) { HasGroupPrice = AValue; }

    // The bill quantity set from outside: the lines below follow in proportion ("Q" lines
    // stay "Q"), without undo records.
    void SetAmount(double X);

    bool LoadSelfFromReader(filer::TReader& AReader, int AVer) override;
    bool SaveSelfToWriter(filer::TWriter& AWriter, int AVer) override;
    bool SavetoJSONObject(QJsonObject& AObject, int AVer) override;
    bool LoadfromJSONObject(const QJsonObject& AObject, int AVer) override;
    void Copyfrom(const TObjectNode* ASource, bool AOnlySelf, bool Afromtemplate,
                  bool AKeepTenderGuid) override;

    // Library items dropped into the tree come in as added lines.
    static void AddExchangeNew(TObjectNode* AParent, std::unique_ptr<TObjectNode> ANode);
    static void InsertExchangeNew(TObjectNode* AParent, const TObjectNode* ABefore,
                                  std::unique_ptr<TObjectNode> ANode);

private:
    std::vector<std::unique_ptr<TBillZYItemRec>> fZyItems;
};

}  // namespace qv::model
