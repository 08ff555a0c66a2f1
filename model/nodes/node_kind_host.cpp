#include "model/nodes/node_kind_host.h"

#include "model/core/model_document.h"
#include "model/content/obj_ex_data.h"
#include "model/nodes/object_node.h"

#include <typeinfo>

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

bool INodeKindHost::EvalInContext(const QString& AText, ICalcNode* AContext, double& AValue) {
    auto* doc = dynamic_cast<TModelDocument*>(this);
    auto* node = dynamic_cast<TObjectNode*>(AContext);
    return doc && node && doc->EvalExpression(AText, node, AValue);
}

INodeKindHost& KindHost(TModelDocument* ADocument) {
    static INodeKindHost defaults;
    if (!ADocument)
        return defaults;
    // The class the document has now (its own while it is built and freed, when the cast
    // answers differently): the cast is made again only when that changes.
    const void* type = &typeid(*ADocument);
    if (ADocument->fKindHostClass.load(std::memory_order_acquire) != type) {
        ADocument->fKindHost.store(dynamic_cast<INodeKindHost*>(ADocument), std::memory_order_relaxed);
        ADocument->fKindHostClass.store(type, std::memory_order_release);
    }
    INodeKindHost* host = ADocument->fKindHost.load(std::memory_order_relaxed);
    return host ? *host : defaults;
}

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
    if (const auto& event = host.*AEvent)
        event(ANode);
}

bool LineCalculates(TModelDocument* ADocument, bool& ALibrary) {
    ALibrary = false;
    if (!ADocument)
        return false;
    ALibrary = ADocument->FileType == ftRation || ADocument->FileType == ftBasic;
    return !ALibrary || ADocument->HasAutoCalc();
}

}  // namespace qv::model
