#pragma once
// What the node kinds (bills, divisions, norm items, resource lines, machine details) need of
// their document beyond TModelDocument: the file rule's carry and rounding settings, the
// resource summary's lines, fee calculation, script calculation, library searches and the
// calculation events. A document class derives from INodeKindHost beside TModelDocument;
// a document that does not gets the defaults (nothing found, no rounding, no events).

#include "model/core/model_types.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qv::model {

class TModelDocument;
class TObjectNode;
class TNodeFee;
class ICalcNode;
class ICalcStep;

// The prices of a resource summary line that a resource node takes over.
struct TSummaryLinePrices {
    double RealPrice = 0;    // 实际价
    double NormPrice = 0;    // 定额价
    double MarketPrice = 0;  // 市场价
    bool HasZanguNode = false;
    double FloatRate = 0;
};

// Column kind of OnRefreshNodeCell for the quantity column.
inline constexpr int refc_amount = 1;

class INodeKindHost {
public:
    virtual ~INodeKindHost() = default;

    // ---- file rule -------------------------------------------------------------------------
    // 0 plain sums, 1 parts rounded as they are added, 2 totals rounded.
    virtual int CarryMode() const { return 0; }
    virtual int PricePos(int /*AAttrib*/) const { return 2; }
    virtual int TotalPos(int /*AAttrib*/) const { return 2; }
    // The quantity-rounding switch and the decimals of quantities by kind.
    virtual bool UseAmountPos() const { return false; }
    virtual int AmountPos(int /*AAttrib*/) const { return 2; }
    // The project option that rounds norm-item quantities through OnGetBillAmountPos.
    virtual bool RationAmountPos() const { return false; }
    // The automatic calculation, switched off around work that must not trigger it.
    virtual void SetHasAutoCalc(bool /*AValue*/) {}
    // The document's modified mark.
    virtual void SetModified(bool /*AValue*/) {}
    // Where linked norm items go when a link names no position.
    virtual QString DefaultUnDataPosition() const { return {}; }
    // The machine-detail formula lines ("name=expression") of a resource library.
    virtual QStringList MachineDetailFormulas() const { return {}; }

    // ---- resource summary -------------------------------------------------------------------
    // The summary line of key AGLJGUID in AStructNode's summary; false when there is none or
    // its consumption is 0. The defaults work on the structure node's TBasicList.
    virtual bool FindSummaryLine(TObjectNode* AStructNode, const QString& AGLJGUID,
                                 TSummaryLinePrices& ALine);
    virtual void SetSummaryLinePrice(TObjectNode* AStructNode, const QString& AGLJGUID,
                                     double ANormPrice);
    virtual void SetSummaryLineNewPrice(TObjectNode* AStructNode, const QString& AGLJGUID,
                                        double AMarketPrice);
    // The machine-analysis and mix-analysis switches of a summary.
    virtual bool HasJxSplit(TObjectNode* AStructNode) const;
    virtual bool HasTongSplit(TObjectNode* AStructNode) const;

    // ---- node calculation -------------------------------------------------------------------
    // The node's fee values (TObjectNode::CalcFeeValues by default).
    virtual void CalcFeeValues(TObjectNode* ANode);
    // Runs the selected conversions of a line's conversion data (TObjExData::DoExchangeItems
    // by default).
    virtual void DoExchangeItems(TObjectNode* ALine);
    // Runs the node's script lines (ScriptCode) against it (TObjectNode::RunScriptCalc by
    // default).
    virtual void RunScriptCalc(TObjectNode* ANode);

    // ---- node calculation: parser contexts, calc-list steps, fee records ---------------------
    // The document's parser in any calculation context (a node, a calc-list step, a summary
    // line); false on a parser error. By default a node context goes to
    // TModelDocument::EvalExpression and other contexts find nothing.
    virtual bool EvalInContext(const QString& AText, ICalcNode* AContext, double& AValue);
    // The parser's ExpandText in the context; false when the parser reported an error.
    virtual bool ExpandInContext(QString& /*AText*/, ICalcNode* /*AContext*/) { return false; }
    // The step of the document's calc list with that id; nullptr when none.
    virtual ICalcStep* FindCalcStep(int /*AId*/) { return nullptr; }
    // The fee record of a structure node (the fee list's record of its BidStr, "@" when that
    // is empty); nullptr without a fee list.
    virtual TNodeFee* StructFee(TObjectNode* /*AStructNode*/) { return nullptr; }

    // ---- libraries --------------------------------------------------------------------------
    // A fetched copy of the first library hit for AText among the libraries of ABid.
    virtual std::unique_ptr<TObjectNode> SearchLibraryNode(const QString& AText,
                                                           const QString& ABid);
    // A fetched copy of the bill ABillCode of bill library ALibId.
    virtual std::unique_ptr<TObjectNode> SearchBillNode(const QString& ABillCode,
                                                        const QString& ALibId);
    // Whether a child of kind AChild may go under a node of kind AParent.
    virtual bool CanAddChild(int /*AParent*/, int /*AChild*/) const { return true; }

    // ---- events (fired while the document's HasActionEvent is set) --------------------------
    std::function<void(TObjectNode*)> OnBeforeCalcNode;
    std::function<void(TObjectNode*)> OnAfterCalcNode;
    // Asked with a flag (true) and decimals (2); the quantity is rounded when the flag stays.
    std::function<void(TObjectNode*, bool& ARound, int& ADecimals)> OnGetBillAmountPos;
    std::function<void(TObjectNode*, int ACol)> OnRefreshNodeCell;
};

// Switches the document's automatic calculation off for a scope and puts it back on every
// exit, exceptions included.
class TAutoCalcOff {
public:
    explicit TAutoCalcOff(TModelDocument* ADocument);
    ~TAutoCalcOff();
    TAutoCalcOff(const TAutoCalcOff&) = delete;
    TAutoCalcOff& operator=(const TAutoCalcOff&) = delete;

private:
    INodeKindHost& fHost;
    bool fWasOn;
};

// The host side of ADocument; the shared defaults when it has none (or for nullptr).
INodeKindHost& KindHost(TModelDocument* ADocument);

// Fires a calculation event of the host when the document's events are on.
void FireCalcEvent(TModelDocument* ADocument,
                   std::function<void(TObjectNode*)> INodeKindHost::*AEvent, TObjectNode* ANode);

// Whether a line of ADocument calculates its own price: not without a document, nor in a
// ration or resource library whose automatic calculation is off. ALibrary tells where the
// line works: a library line on its record, any other line on its view.
bool LineCalculates(TModelDocument* ADocument, bool& ALibrary);

}  // namespace qv::model
