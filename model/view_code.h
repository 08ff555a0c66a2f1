#pragma once
// A code that expressions read from the node they are evaluated against, worked out once
// from its text: whether it names a number field of the view, so that reading it is a
// field read after a quick test for a dynamic line of that name, as GetValueByCode reads it.

#include <QString>

namespace qv::model {

class ICalcNode;
class TObjView;
class TObjectNode;

struct TViewCode {
    QString Code;  // as written
    // The number field of that name; nullptr for every other code (they take the node's
    // GetValueByCode).
    double TObjView::*Field = nullptr;
    quint64 NameBit = 0;  // TtheStringList::NameBit of the code
    // A name the view lookup may answer from a dynamic line: not empty, no "!" first, no
    // "=", "." or "#" in it, not GCLMX.
    bool LineName = false;
};

// The code with what can be worked out from its text alone.
TViewCode ResolveViewCode(const QString& ACode);

// The node behind a calculation object when its class reads codes as TObjectNode does (the
// model's node classes); nullptr for every other object.
TObjectNode* ViewCodeNode(ICalcNode* AObject);

// The number the view lookup finds for ACode before it goes through text: a dynamic line of
// that name, else the number field; false for a LineName code without such a line and
// for every code that is no LineName.
bool ViewCodeRaw(const TObjectNode& ANode, const TViewCode& ACode, double& ARaw);

// ANode->GetValueByCode(ACode.Code, AValue) for a node ViewCodeNode gave.
bool ViewCodeValue(TObjectNode& ANode, const TViewCode& ACode, double& AValue);

}  // namespace qv::model
