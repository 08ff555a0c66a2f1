// The pricing tools of the bill grid: "清单匹配组价" (F10), "定额匹配替换", "专业匹配组价",
// "清单快速引用组价", "设置匹配条件", "强制修改清单综合单价" and "批量砂浆换算功能", on the grid's
// pop-up menu and the toolbar's "功能菜单".

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "app/grid/row_kind.h"
#include "documents/files/project_file.h"
#include "model/nodes/node_services.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/project_childwin.h"
#include "model/content/obj_view.h"
#include "model/core/budget_utils.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/value_lists.h"
#include "tools/editing/mortar/batch_conversion_dlg.h"
#include "tools/editing/pricing/bill_adjust_os_price_dlg.h"
#include "tools/editing/pricing/bill_set_the_price_dlg.h"
#include "tools/editing/pricing/pricing_walk.h"
#include "tools/editing/pricing/pricing_window.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

namespace qv::project_window {

using model::TObjectNode;

namespace {

// The project window as the pricing tools see it.
class TPricingWindow : public tools::editing::IPricingWindow {
public:
    // Keeps a reference, so the adapter must not outlive the project window; the code below makes
    // one on the stack for each use.
    explicit TPricingWindow(TProjectChildwin& AWindow) : W(AWindow) {}
    documents::TProjectFile* PricingFile() const override { return W.ProFile(); }
    TObjectNode* PricingFocusedNode() const override { return W.FocusedNode(); }
    model::TStructNode* PricingUnit() const override { return W.SelectedStructNode(); }
    model::TSheetNode* PricingPage() const override { return W.ActiveSheetNode(); }
    QStringList& PricingMatchingConditions() override { return W.MatchingConditions; }
    void PricingRefresh() override { W.RefillAfterCalc(); }
    void PricingFocusPath(const std::vector<int>& APath) override {
        // The path is resolved against the page active at this moment. When it leads to no node,
        // the focus stays where it is.
        if (TObjectNode* n = tools::editing::NodeAtPath(W.ActiveSheetNode(), APath))
            W.FocusNode(n);
    }
    void PricingSetModified() override { W.SetModified(true); }
    QWidget* PricingParent() override { return &W; }

private:
    TProjectChildwin& W;
};

}  // namespace

// One table holds what differs between the tools, and the loop at the end registers its rows all
// in the same way. actlst1 and lstBudgetNode are used unchecked, so both must exist before this is
// called.
void TProjectChildwin::buildPricingActions() {
    const QString rows = QStringLiteral("3、工程量项目");
    auto editable = [this] { return !IsReadOnly(); };
    // Read again at each call, so an entry follows the row focused at that moment and not the one
    // focused while the actions were built.
    auto kind = [this] { return app::RowKind(FocusedNode()); };
    struct TEntry {
        const char* name;
        const char* caption;
        QString category;
        QKeySequence key;
        std::function<void()> run;
        std::function<bool()> enabled;
    };
    // The adapter lives just as long as this call, so nothing the frame leaves behind may hold on
    // to it.
    auto frame = [this](tools::editing::TGroupPricingTool ATool) {
        TPricingWindow window(*this);
        tools::editing::RunGroupPricingFrame(window, ATool);
    };
    // The entries capture editable, kind and frame by value because these locals are gone when an
    // action fires. Capturing them by reference would leave dangling closures; the copies need
    // just the window's this pointer.
    const std::vector<TEntry> entries = {
        {"actBudget_BillGroupPrice", "清单匹配组价", rows, QKeySequence(Qt::Key_F10),
         [=] { frame(tools::editing::TGroupPricingTool::BillGroup); },
         [=] { return editable() && (kind() == model::saBill || kind() == model::saRation); }},
        {"actBudget_RationGroupPrice", "定额匹配替换", rows, {},
         [=] { frame(tools::editing::TGroupPricingTool::RationGroup); },
         [=] { return editable() && kind() == model::saRation; }},
        // Enabled on a bill or a norm item under one, never read-only.
        {"actBillUnitPTUnitBill", "专业匹配组价", QStringLiteral("--清单智能组价"), {},
         [=] { frame(tools::editing::TGroupPricingTool::UnitBill); },
         [=, this] { return editable() && tools::editing::BillOfRow(FocusedNode()); }},
        {"actBudget_BillSetThePrice", "清单快速引用组价", rows, {},
         [this] {
             // Works with the same MatchingConditions list that "设置匹配条件" edits, so conditions set
             // there apply here too.
             TObjectNode* bill = FocusedNode();
             if (tools::editing::ShowBillSetThePriceDlg(SelectedStructNode(), bill, ProFile(), MatchingConditions,
                                                         this)) {
                 // Refill and modified mark depend on the dialog's result; when it returns false,
                 // the file's modified state is left as it was.
                 RefillAfterCalc();
                 SetModified(true);
             }
         },
         [=] { return editable() && kind() == model::saBill; }},
        {"actBudget_MatchingConditions", "设置匹配条件", rows, {},
         [this] { tools::editing::ShowMatchingConditionsDlg(MatchingConditions, this); },
         [=] { return editable() && kind() == model::saBill; }},
        {"actBudget_BillAdjustOSPrice", "强制修改清单综合单价", rows, {},
         [this] {
             TObjectNode* bill = FocusedNode();
             // The enabled test looks at the row's kind alone, so a bill whose GetOsPrice() is
             // zero still gets here. It is turned away without a message.
             if (!bill || bill->Attrib != model::saBill || model::FloatEquals(bill->View->GetOsPrice(), 0))
                 return;
             // The unit-price composition's top rows, in list order, with their fee items.
             std::vector<documents::TFeeItem*> items;
             // Without the bottom pages the list stays empty and the dialog opens all the same.
             if (pgcBudgetBottom)
                 items = pgcBudgetBottom->FeeListItems();
             // The first way puts a copy in the bill's place.
             const std::vector<int> path = tools::editing::RowPath(bill);
             // The path has to be taken before the dialog runs: afterwards the bill pointer may
             // name a node that is no longer in the tree, while the position still leads to
             // whatever took its place.
             if (tools::editing::ShowBillAdjustOSPriceDlg(bill, items, ProFile(), this)) {
                 RefillAfterCalc();
                 // Focus is set after the refill, so that it is applied to the rows as they then
                 // stand.
                 TPricingWindow(*this).PricingFocusPath(path);
                 SetModified(true);
             }
         },
         [=] { return editable() && kind() == model::saBill; }},
        {"actBudget_BatchConversion", "批量砂浆换算功能", rows, {},
         [this] {
             // This entry is enabled by editable() alone, so a missing focus has to be caught
             // here.
             if (!FocusedNode())
                 return;
             if (tools::editing::ShowBatchConversionDlg(ProFile(), ActiveSheetNode(), FocusedNode(), this)) {
                 RefillAfterCalc();
                 SetModified(true);
             }
         },
         editable},
    };
    // The menu is found by object name and may be absent. The actions then still reach the grid
    // and keep their shortcuts, so the menu must be built earlier for the tools to appear in it.
    auto* tools = findChild<QMenu*>(QStringLiteral("mnuBudgetFunctions"));
    if (tools)
        tools->addSeparator();
    for (const TEntry& e : entries) {
        QAction* a = actlst1->Add(QString::fromLatin1(e.name), QString::fromUtf8(e.caption), e.category, e.key);
        // Limits F10 to the time when the focus is in this window or one of its children, so
        // several open project windows do not compete for the key. The addAction on the window is
        // what ties the shortcut to it.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        lstBudgetNode->addAction(a);
        if (tools)
            tools->addAction(a);
        // run and enabled are copied out of the entry, since the table is destroyed when this
        // function returns.
        actlst1->SetExecute(a->objectName(), [run = e.run](QAction*) { run(); });
        actlst1->SetUpdate(a->objectName(), [this, enabled = e.enabled](QAction* act) {
            // While a calculation thread exists the action keeps its last state, and neither the
            // document nor the focused node is consulted.
            if (!FCalcThread)
                act->setEnabled(Document() && enabled());
        });
    }
    // With this policy Qt builds the pop-up from the grid's own actions, which the loop has added.
    // A policy already chosen elsewhere is respected.
    if (lstBudgetNode->contextMenuPolicy() == Qt::DefaultContextMenu)
        lstBudgetNode->setContextMenuPolicy(Qt::ActionsContextMenu);
}

}  // namespace qv::project_window
