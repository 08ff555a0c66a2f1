#pragma once
// The fields that the ration and resource imports both read from a TB_CLK row, the user
// columns A to E of rations and resources, and the script of a percentage resource.

#include "libraries/import/import_table.h"
#include "model/core/model_types.h"

namespace qv::model {
class TObjectNode;
class TBasicNode;
class TObjView;
}  // namespace qv::model

namespace qv::libraries {

struct TUserColumns {
    TCol dj[5];
    TCol wb[5];
    static TUserColumns Of(const TImportTable& ATable);
    void Load(const TImportTable& ATable, int ARow, model::TObjView& AView) const;
};

class TResourceFields {
public:
    explicit TResourceFields(const TImportTable& AClk);
    // Codes, names, units, prices and the user columns: the fields of a division heading.
    void LoadCommon(int ARow, model::TObjectNode& ANode) const;
    // The common fields, the big-material code and coefficient, and the kind from ZLX (Null
    // counts as 1). AOtherAsMaterial: a kind outside 0..3 makes a material (the ration
    // import) instead of leaving the kind (the resource import).
    void LoadBasicFields(int ARow, model::TBasicNode& ANode, bool AOtherAsMaterial) const;

private:
    const TImportTable& fTable;
    TCol fFast, fInd, fCode, fName, fSimple, fSpec, fUnits, fPrice, fBudget, fDc, fDcxs, fLx;
    TUserColumns fUser;
};

// The four script lines of a percentage resource of the kind (saRG, saCL, saJX); none for
// any other kind.
QStringList PercentScriptLines(model::TAttrib AKind);
// Prices the node by the percentage script of the kind.
void SetPercentScript(model::TObjectNode& ANode, model::TAttrib AKind);

}  // namespace qv::libraries
