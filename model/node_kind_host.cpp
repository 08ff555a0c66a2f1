/*
 * Gives node kinds one way to reach their document's services. KindHost finds the host behind a
 * document, the member functions supply default behaviour, and TAutoCalcOff and FireCalcEvent go
 * through the same lookup, so callers need no null test on the host.
 */
#include "model/node_kind_host.h"

#include "model/model_document.h"
#include "model/obj_ex_data.h"
#include "model/object_node.h"

namespace qv::model {

std::unique_ptr<TObjectNode> INodeKindHost::SearchLibraryNode(const QString&, const QString&) {
    return nullptr;
}

std::unique_ptr<TObjectNode> INodeKindHost::SearchBillNode(const QString&, const QString&) {
    return nullptr;
}

void INodeKindHost::CalcFeeValues(TObjectNode* ANode) { ANode->CalcFeeValues(); }

void INodeKindHost::RunScriptCalc(TObjectNode* ANode) { ANode->RunScriptCalc(); }

void INodeKindHost::DoExchangeItems(TObjectNode* ALine) { ALine->ExData->DoExchangeItems(); }

// AValue is left untouched when either cast fails: this host must itself be a document and the
// context an object node.
bool INodeKindHost::EvalInContext(const QString& AText, ICalcNode* AContext, double& AValue) {
    auto* doc = dynamic_cast<TModelDocument*>(this);
    auto* node = dynamic_cast<TObjectNode*>(AContext);
    return doc && node && doc->EvalExpression(AText, node, AValue);
}

INodeKindHost& KindHost(TModelDocument* ADocument) {
    if (auto* host = dynamic_cast<INodeKindHost*>(ADocument))
        return *host;
    static INodeKindHost defaults;
    return defaults;
}

// Remembers the state before switching it off, so a nested guard restores "off" and only the
// outermost turns calculation on again.
TAutoCalcOff::TAutoCalcOff(TModelDocument* ADocument)
    : fHost(KindHost(ADocument)), fWasOn(ADocument && ADocument->HasAutoCalc()) {
    fHost.SetHasAutoCalc(false);
}

TAutoCalcOff::~TAutoCalcOff() { fHost.SetHasAutoCalc(fWasOn); }

void FireCalcEvent(TModelDocument* ADocument,
                   std::function<void(TObjectNode*)> INodeKindHost::*AEvent, TObjectNode* ANode) {
    if (!ADocument || !ADocument->HasActionEvent)
        return;
    INodeKindHost& host = KindHost(ADocument);
    // An empty std::function would throw when called.
    if (const auto& event = host.*AEvent)
        event(ANode);
}

}  // namespace qv::model
