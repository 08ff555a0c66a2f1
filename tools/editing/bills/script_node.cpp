/*
 * Maps the script kind choices to node attributes and back, creates script nodes and writes the
 * edited fields into them.
 */
#include "tools/editing/bills/script_node.h"

#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"

namespace qv::tools::editing {

using model::TObjectNode;

namespace {
// Indexed by TScriptKind, so the order must match the enum.
const int kAttribs[skKindCount] = {model::saRation, model::saRG, model::saCL, model::saJX, model::saBasic};
}

int ScriptKindOf(int attrib) {
    for (int k = 0; k < skKindCount; ++k)
        if (kAttribs[k] == attrib)
            return k;
    return skRation;
}

std::unique_ptr<TObjectNode> CreateScriptNode(int k) {
    // Choices outside the enum count as skRation, which also keeps k a valid index into kAttribs
    // below.
    const bool ration = k <= skRation || k >= skKindCount;
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(ration ? model::ntRation : model::ntBasic);
    if (!n)
        return nullptr;
    n->Attrib = model::TAttrib(ration ? model::saRation : kAttribs[k]);
    n->CalcType = model::cat_Script;
    return n;
}

int EditedScriptAttrib(const TObjectNode* n, int k) {
    if (n->NodeType != model::ntBasic)
        return n->Attrib;
    // An ntBasic node cannot become a norm item, so choice 0 gives saCL here, whereas
    // CreateScriptNode makes an ntRation node of it.
    return k <= skRation || k >= skKindCount ? model::saCL : kAttribs[k];
}

void ApplyScriptFields(TObjectNode* n, const QString& code, const QString& name, const QString& units,
                       const QStringList& script) {
    model::TObjView* v = n->View.get();
    v->SetCode(code);
    v->SetName(name);
    v->SetUnits(units);
    n->AssignScriptCode(model::TtheStringList(script));
    // A resource computed by its script is no library resource any more.
    if (n->NodeType == model::ntBasic)
        n->GLJGUID.clear();
    // The same three texts go into the node's own data record as well, so that view and record
    // agree.
    model::TObjData* d = n->OwnData();
    d->Code = code;
    d->Name = name;
    d->Units = units;
}

}  // namespace qv::tools::editing
