#pragma once
// A resource line as the summary files it: its quantity and features set before it joins the
// norm item, so that its consumption is counted from the start.

#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"

#include <QString>
#include <memory>

namespace qv::tools::editing::test {

inline model::TObjectNode* addResource(model::TObjectNode* ARation, model::TAttrib AKind, const QString& ACode,
                                       const QString& AName, const QString& AUnits, double AAmount,
                                       const QString& AFeatures) {
    std::unique_ptr<model::TObjectNode> n = model::CreateObjectNode(model::ntBasic);
    n->Attrib = AKind;
    n->View->Code = n->FData->Code = ACode;
    n->View->Name = n->FData->Name = AName;
    n->View->Units = n->FData->Units = AUnits;
    n->View->Amount = AAmount;
    n->View->IndContent = AFeatures;
    model::TObjectNode* raw = n.get();
    ARation->AddNode(std::move(n));
    return raw;
}

}  // namespace qv::tools::editing::test
