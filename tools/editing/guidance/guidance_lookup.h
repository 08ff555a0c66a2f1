#pragma once
// Fetching the norm item a guidance entry names from the ration libraries of the library
// database, for the guidance tools of the bill grid.

#include <QString>

#include <memory>

namespace qv::documents {
class TBudgetDataBase;
class TFileRule;
}  // namespace qv::documents
namespace qv::model {
class TObjectNode;
}

namespace qv::tools::editing {

struct TRationSearch {
    QString Code;
    QString Index;          // library index text of the first search
    QString FallbackIndex;  // of the second search when the first finds nothing (may be empty)
    QString LoadClass;      // the document's load class
    // The unit's index text: the fetched code keeps its library's prefix character exactly when
    // the hit's library is not among it. Empty with Prefix false: never a prefix.
    QString UnitIndex;
    bool Prefix = false;
};
// The first hit as a new node the caller owns; null when nothing is found.
std::unique_ptr<model::TObjectNode> FetchGuidanceRation(documents::TBudgetDataBase& ADb,
                                                        const documents::TFileRule* ARule,
                                                        const TRationSearch& ASearch);

}  // namespace qv::tools::editing
