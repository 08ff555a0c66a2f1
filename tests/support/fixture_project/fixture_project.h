#pragma once
// A small project built in code, as a cost engineer would start one: the whole project with
// two unit projects, each with two pages holding bills, norm items under them and resource
// lines under the norm items; project information at the root and on the first unit; a cost
// table on the first unit; an index table on the template tree's root; an attachment; macros of the project and of the resource
// summary's menu; a stored report; a check with a finding; common variables, big-material
// numbers and fee-tracking items among the project's own lists.

#include <QString>
#include <QStringList>

namespace qv::model {
class TBasicItem;
class TBasicList;
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::documents {
class TProjectFile;
class TCostTable;
class TDynamicData;
}

namespace qv::test_support {

struct TSmallProject {
    model::TStructNode* Units[2] = {nullptr, nullptr};
    model::TObjectNode* FirstBill = nullptr;    // unit 1, page 1
    model::TObjectNode* FirstRation = nullptr;  // under FirstBill
    model::TObjectNode* FirstResource = nullptr;  // under FirstRation
    model::TObjectNode* ConvertedRation = nullptr;  // unit 1, page 1, second bill: one conversion item
    documents::TCostTable* CostTable = nullptr;  // unit 1's "F1"
    documents::TCostTable* TreeTable = nullptr;  // unit 1's "F2", rows 1, 2, 2-1, 3
    documents::TDynamicData* DynamicData = nullptr;  // the whole project's fee data
    int AttachmentIndex = -1;
    QByteArray AttachmentBytes;
};

// Registers the node and record classes the documents need (once per process).
void RegisterClassesOnce();

// Fills a new project document. Bills are numbered "0101010010<u><p><n>" so that every line
// has its own code.
TSmallProject BuildSmallProject(documents::TProjectFile& AFile);

// The project's template tree gets an index table on its root (BuildSmallProject does this):
// the eight fixed information rows with choices for 结构类型, a note, and two tree tables
// with the rows 1, 2, 2-1, 3: "FZZBQ" for every node kind and "FZZC" for trade projects only.
void AddTemplateIndexTable(documents::TProjectFile& AFile);

// The line of a code in a summary whose consumption is not 0; null when none.
model::TBasicItem* SummaryLineOf(model::TBasicList* AList, const QString& ACode);

// A mix norm item nested under ARation, with a labour line (amount 10) and a mortar line
// "M1" (amount 2) cloned from ARation's first two lines, for the mortar follow-up tests.
struct TMixRation {
    model::TObjectNode* Mix = nullptr;
    model::TObjectNode* Mortar = nullptr;
};
TMixRation AddMixRation(model::TObjectNode* ARation);

// Codes of every line of every page of the tree, pre-order, as "unit/page/code" texts; pages
// that were never read are loaded first.
QStringList LineCodes(model::TStructNode* ARoot);

}  // namespace qv::test_support
