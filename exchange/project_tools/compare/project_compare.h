#pragma once
// The comparison of two projects of the same structure without its window: both trees walked
// once side by side into the document "整体工程" (units, trades, fee summaries, bill pages and
// technical measures with their divisions and bills), stopping a level's walk at its first
// structural difference.

#include "exchange/project_tools/compare/compare_document.h"

#include <QString>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::exchange {

class TProjectCompare {
public:
    TProjectCompare(documents::TProjectFile& ABase, documents::TProjectFile& ACompared);

    // The whole walk; false when the structures differ (Document then holds what was walked).
    bool Compare();
    const TCompareDocument& Document() const { return FDoc; }

    // "0.##" and the percent difference of two values ("0%" for a base of 0).
    static QString Number(double AValue);
    static QString FloatRate(double ABase, double ACompared);
    // The first row of the "FF" table whose "Total" is "1" gives its column "E"; 0 without.
    static double GetCostTableTotal(model::TStructNode* ANode);

private:
    TCompareElement* addStruct(TCompareElement& AParent, const QString& ATag, model::TStructNode* ABase,
                          model::TStructNode* ACompared);
    void addFeeSummary(TCompareElement& AElement, model::TStructNode* ABase, model::TStructNode* ACompared);
    // One page's children pair by pair; false at the first mismatch.
    bool comparePage(model::TObjectNode* ABase, model::TObjectNode* ACompared, TCompareElement& AElement,
                     bool AOtherKindsMustMatch);
    bool comparePair(model::TObjectNode* ABase, model::TObjectNode* ACompared, TCompareElement& AElement);
    bool compareChildNodes(model::TObjectNode* ACompared, model::TObjectNode* ABase, TCompareElement& AElement);
    void lineAttributes(TCompareElement& AElement, model::TObjectNode* ABase, model::TObjectNode* ACompared);

    documents::TProjectFile& FBase;
    documents::TProjectFile& FCompared;
    TCompareDocument FDoc;
    int FNo = 0;
    bool FFailed = false;
};

}  // namespace qv::exchange
