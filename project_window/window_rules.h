#pragma once
// The project window's decisions that need no widget: the page tabs of a structure node,
// which structure node may be selected, where a ".nod" file goes, the next free page code,
// the read-only test, the status-bar texts and the enable table of the flow actions.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qv::model {
class TBudgetTabSetGroup;
class TJointClass;
class TStructNode;
}  // namespace qv::model

namespace qv::project_window {

// ---- page tabs ---------------------------------------------------------------------------
struct TPageTab {
    QString Caption;
    int Tag = 0;         // the item's index in the group (invisible items counted)
    int GroupIndex = 0;  // kind x 10 + number
    int Kind = 0;
};
// The tabs of a group's visible items, in order.
std::vector<TPageTab> PageTabsOf(const model::TBudgetTabSetGroup& AGroup);
// The notebook page of a page kind: "FileInfo", "Fee", "BudgetNode", "BasicList",
// "CostTableList", "Report", "IndexTable"; empty for another kind.
QString NotebookPageOfKind(int AKind);
// Which tab a rebuilt strip activates: the first whose group index is the one active before,
// else the group's stored active tab when it is in range, else tab 0 (and the group's current
// item becomes 0). -1 when the group's current item is out of range (the strip is only built).
int ChooseActiveTab(model::TBudgetTabSetGroup& AGroup, const std::vector<TPageTab>& ATabs,
                    int ARememberedGroupIndex);

// ---- structure ---------------------------------------------------------------------------
// "P%d" with the smallest n from 1 that no child of the node uses as its code.
QString NextFreeSheetCode(const model::TStructNode* ANode);

// Whether a tree item may become the selection. AIsRoot: the whole project;
// AUserOwnsAny: the signed-in user owns a structure node of the project.
bool CanSelectStructNode(bool AHasNode, bool AAdmin, bool ACloudProject,
                         const model::TJointClass* ARecord, bool AIsRoot, bool AUserOwnsAny);

// Whether a user (login name, compared without regard to case) owns any structure node below
// and including ARoot by its cloud record.
bool UserOwnsAnyStructNode(const model::TStructNode* ARoot, const QString& ALogin);

// Where a loaded ".nod" file of node kind AFileKind goes when a node of kind ASelectedKind is
// selected.
enum class TNodTarget { Refused, UnderSelected, BesideSelected };
struct TNodPlacement {
    TNodTarget Target = TNodTarget::Refused;
    QString Warning;
};
TNodPlacement PlaceNodFile(int ASelectedKind, int AFileKind, bool ATradeUnderRootAllowed);

// The project window's read-only answer: the base answer, or a cloud node whose record has a
// 36-character id and no edit power.
bool ProjectReadOnly(bool ABaseReadOnly, bool ACloudProject, const model::TJointClass* ARecord);

// ---- library box ("定额库:") ------------------------------------------------------------
// The entry a page's library letter selects: the group name at its position, else the group
// code equal to it (without regard to case), else the first entry ("全部").
int LibraryBoxIndex(const QStringList& AGroupNames, const QStringList& AGroupCodes, const QString& APageLetter);

// ---- status bar --------------------------------------------------------------------------
QString BillLockStatusText(bool ATenderRoot, bool ALockBill);
QString FontSizeStatusText(int ASize);
QString TemplateStatusText(const QString& ATemplateName);
// The point size at which a text fits: one point smaller at a time, never below AMinimum.
int ShrinkFontToFit(int APointSize, int AMinimum, const std::function<int(int)>& AWidthAt,
                    int AMaxWidth);

// ---- flow actions ------------------------------------------------------------------------
enum class TFlowAction { Edit, Calc, CalcOption, Check, CheckView, F5 };
// AKind: the active window's kind (0 none or start page); AStatus its status mode.
bool FlowActionEnabled(TFlowAction AAction, int AKind, bool AHasDocument, int AStatus,
                       bool AAutoCalc);

}  // namespace qv::project_window
