#pragma once
// "清单指引" when a bill is entered, without its window: the feature text composed from the
// selected features or the chosen guidance entries, and OK's changes to the bill (name,
// quantity expression, feature text, the chosen rations fetched from the libraries).

#include <QString>

#include <functional>
#include <memory>

namespace qv::model {
class TBillNode;
class TObjectNode;
struct TBillZYItemRec;
}  // namespace qv::model

namespace qv::tools::editing {

enum TGuidanceTextMode : int { gtmNameAndValue = 1, gtmOnlyValue = 2, gtmRationNames = 3 };

// A guidance entry whose code is "*" heads a group.
bool IsGuidanceHeading(const model::TBillZYItemRec& ARecord);

// The lines "n、name:value" (mode 1), "n、value" (mode 2) of the selected features, or
// "n、name" of the selected guidance entries (mode 3), n counting the lines from 1.
QString ComposeGuidanceText(const model::TBillNode& ABill, int AMode);

// A ration code to a new library node the caller owns; null when no library holds it.
using TGuidanceRationLookup = std::function<std::unique_ptr<model::TObjectNode>(const QString& ACode)>;

struct TBillPointToRationResult {
    QString Name, Expression, FeatureText;
};
// OK: the bill takes the texts, then every selected entry (headings aside) is fetched in order
// and goes before the bill's trailing blank row, else at its end; entries no library holds are
// skipped. The number of rations inserted.
int ApplyBillPointToRation(model::TBillNode& ABill, const TBillPointToRationResult& AValues,
                           const TGuidanceRationLookup& ALookup);

// The library index text the chosen rations are sought with: the unit's index text up to its
// first ";".
QString GuidanceLibraryIndex(const QString& ADataBaseIndexStr);

}  // namespace qv::tools::editing
