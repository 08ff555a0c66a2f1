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
    // The case fold of the code's first character, so that a scan of the dynamic lines
    // passes over lines of another first letter without folding the code again; Lead
    // says whether there is one (not for an empty code or one that begins with a surrogate).
    char16_t LeadFold = 0;
    bool Lead = false;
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

// ViewCodeValue of each of ACount codes that all name a number field (Field set), into
// AValues: the values a formula reads from one node in one call. True when every value is
// +0 or lies within [1e-300, 1e300] in magnitude, which the caller takes as they are; false
// where one may not (not finite, or far from 1), where the caller has more to do.
bool ViewFieldValues(const TObjectNode& ANode, const TViewCode* ACodes, int ACount, double* AValues);

}  // namespace qv::model
