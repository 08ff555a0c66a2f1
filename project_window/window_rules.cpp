/*
 * Answers the project window's questions from plain values and model objects, without touching a
 * widget. For page tabs, PageTabsOf lists the visible items and ChooseActiveTab picks one of them,
 * which needs the list made from the same group. UserOwnsAnyStructNode can supply the ownership
 * flag that CanSelectStructNode takes. ChooseActiveTab may write to the group it is given; the
 * other functions change nothing they receive.
 */
#include "project_window/window_rules.h"

#include "model/structure/budget_tab_set.h"
#include "model/structure/joint_class.h"
#include "model/core/model_types.h"
#include "model/structure/struct_node.h"

namespace qv::project_window {

std::vector<TPageTab> PageTabsOf(const model::TBudgetTabSetGroup& g) {
    std::vector<TPageTab> tabs;
    // Hidden items still advance i. If item 1 of three is hidden, the second tab carries Tag 2. An
    // item of kind 4 with Tag 2 gets group index 42.
    for (int i = 0; i < g.GetItemCount(); ++i) {
        const model::TBudgetTabSetItem* item = g.GetItems(i);
        if (!item || !item->Visible)
            continue;
        // The item's Tag is the page number (the page class of bill pages, the cost table of
        // cost-table pages); SubIndex the remembered position inside the page.
        tabs.push_back({item->Caption, i, item->Kind * 10 + item->Tag, item->Kind});
    }
    return tabs;
}

// The kinds are single bits, and a combination such as 3 matches no page.
QString NotebookPageOfKind(int AKind) {
    switch (AKind) {
    case 1: return QStringLiteral("FileInfo");
    case 2: return QStringLiteral("Fee");
    case 4: return QStringLiteral("BudgetNode");
    case 8: return QStringLiteral("BasicList");
    case 16: return QStringLiteral("CostTableList");
    case 32: return QStringLiteral("Report");
    case 64: return QStringLiteral("IndexTable");
    default: return {};
    }
}

int ChooseActiveTab(model::TBudgetTabSetGroup& g, const std::vector<TPageTab>& tabs,
                    int remembered) {
    // The group is left unchanged on this path.
    if (g.ItemIndex < 0 || g.ItemIndex >= g.GetItemCount() || tabs.empty())
        return -1;
    // The group index is compared because a tab's position shifts when items are hidden or shown.
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].GroupIndex == remembered)
            return int(i);
    // LastIndex counts visible tabs, so it is checked against the tab list and not against the
    // group's items.
    if (g.LastIndex >= 0 && g.LastIndex < int(tabs.size()))
        return g.LastIndex;
    g.ItemIndex = 0;
    g.LastIndex = 0;
    return 0;
}

// Gaps are reused: with P1 and p3 taken the answer is P2. A null node gives P1. The loop ends
// because a node has finitely many children.
QString NextFreeSheetCode(const model::TStructNode* node) {
    for (int n = 1;; ++n) {
        const QString code = QStringLiteral("P%1").arg(n);
        bool taken = false;
        for (int i = 0; node && i < node->NodeCount() && !taken; ++i)
            taken = node->Nodes(i)->Codeid.compare(code, Qt::CaseInsensitive) == 0;
        if (!taken)
            return code;
    }
}

bool CanSelectStructNode(bool hasNode, bool admin, bool cloud, const model::TJointClass* record,
                         bool isRoot, bool userOwnsAny) {
    if (!hasNode)
        return false;
    if (admin || !cloud)
        return true;
    // In a cloud project a node is open to selection unless it has a record with a 36-character
    // id, the length of a GUID with hyphens, and that record grants neither jpEdit nor jpThird.
    if (!record || record->NodeGUID.size() != 36 ||
        (record->Powers & (model::jpEdit | model::jpThird)))
        return true;
    // The root stays selectable for a user who owns some node, even when its own record grants
    // nothing.
    return isRoot && userOwnsAny;
}

bool UserOwnsAnyStructNode(const model::TStructNode* n, const QString& login) {
    // Without the test for an empty login, a record with no editor would compare equal and count
    // as owned.
    if (!n || login.isEmpty())
        return false;
    if (const model::TJointClass* r = n->GetJointClass();
        r && r->Editor.User.compare(login, Qt::CaseInsensitive) == 0)
        return true;
    // The search goes depth first and stops at the first owned node.
    for (int i = 0; i < n->GetStructCount(); ++i)
        if (UserOwnsAnyStructNode(n->GetStructNodes(i), login))
            return true;
    return false;
}

// Keeps one rule for the caller: Warning is empty exactly when Target is not Refused.
TNodPlacement PlaceNodFile(int selected, int file, bool tradeUnderRoot) {
    using model::saPro;
    using model::saRoot;
    using model::saUnit;
    TNodPlacement p;
    // A whole project is refused whatever is selected, so this is settled before the pairs are
    // compared.
    if (file == saRoot) {
        p.Warning = QStringLiteral("不能打开整体工程");
        return p;
    }
    if (selected == saRoot && file == saUnit)
        p.Target = TNodTarget::UnderSelected;
    else if (selected == saRoot && file == saPro) {
        if (tradeUnderRoot)
            p.Target = TNodTarget::UnderSelected;
        else
            p.Warning = QStringLiteral("整体下不能增加专业工程");
    } else if (selected == saUnit && file == saUnit)
        p.Target = TNodTarget::BesideSelected;
    else if (selected == saUnit && file == saPro)
        p.Target = TNodTarget::UnderSelected;
    else if (selected == saPro && file == saPro)
        p.Target = TNodTarget::BesideSelected;
    // Catches pairs with no branch above, such as a unit file on a selected saPro node. A more
    // specific warning set earlier is kept.
    if (p.Target == TNodTarget::Refused && p.Warning.isEmpty())
        p.Warning = QStringLiteral("加载类型不正确，请重新选择文件进行加载操作");
    return p;
}

bool ProjectReadOnly(bool base, bool cloud, const model::TJointClass* record) {
    if (base)
        return true;
    // A missing record or an id of another length does not make the project read-only.
    return cloud && record && record->NodeGUID.size() == 36 && !record->CanEdit();
}

QString BillLockStatusText(bool tenderRoot, bool lockBill) {
    if (tenderRoot)
        return lockBill ? QStringLiteral("投标") : QStringLiteral("投标已解锁");
    return lockBill ? QStringLiteral("锁清单") : QStringLiteral("清单编制");
}

QString FontSizeStatusText(int size) {
    switch (size) {
    case 0: return QStringLiteral("小");
    case 1: return QStringLiteral("中");
    case 2: return QStringLiteral("大");
    default: return {};
    }
}

QString TemplateStatusText(const QString& name) {
    return name.isEmpty() ? QStringLiteral("空白模板") : name;
}

int LibraryBoxIndex(const QStringList& names, const QStringList& codes, const QString& letter) {
    // Names are compared with regard to case, codes below without. A name counts only if a code
    // exists at the same position.
    if (const int i = names.indexOf(letter); i >= 0 && i < codes.size())
        return i;
    for (int i = 0; i < codes.size(); ++i)
        if (codes[i].compare(letter, Qt::CaseInsensitive) == 0)
            return i;
    // Not found and a match on the first entry give the same answer.
    return 0;
}

// With widths 120, 110 and 100 at sizes 12, 11 and 10 and a limit of 105, the answer is 10. At the
// minimum the size is returned even if the text is still too wide, and a size already below it
// comes back unchanged.
int ShrinkFontToFit(int size, int minimum, const std::function<int(int)>& widthAt, int maxWidth) {
    while (size > minimum && widthAt(size) > maxWidth)
        --size;
    return size;
}

bool FlowActionEnabled(TFlowAction a, int kind, bool hasDocument, int status, bool autoCalc) {
    // Kinds 0 and 6 count as having no document even when hasDocument is true.
    const bool document = kind != 0 && kind != 6 && hasDocument;
    switch (a) {
    case TFlowAction::Edit: return document && status != 0;
    // Status 1 allows another calculation when autoCalc is on, and Edit is then enabled as well.
    case TFlowAction::Calc: return document && (status == 0 || (autoCalc && status == 1));
    // This one depends on kind 1 and ignores the status.
    case TFlowAction::CalcOption: return kind == 1 && hasDocument;
    // A check follows a calculation; its results can be looked at any time (without a
    // document window the action does nothing).
    case TFlowAction::Check: return document && status == 1;
    case TFlowAction::CheckView: return true;
    case TFlowAction::F5: return document;
    }
    return false;
}

}  // namespace qv::project_window
