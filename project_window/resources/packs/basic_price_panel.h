#pragma once
// The price panel below the resource page's grid ("价" on the page's toolbar shows it): the
// sheet "信息价格包" with the pack list, the price-kind tree with the user's price rules, the
// search-key controls and the found entries, whose double-click takes a price into the
// focused resource. The panel only binds widgets: rules, pack list, search and take-over are
// the plain classes beside it.

#include "app/grid/tree_list_rows.h"
#include "project_window/cloud/nrv_search_sheet.h"
#include "project_window/resources/zuvk/zuvk_client_link.h"
#include "tools/pricing/packs/price_pack_list.h"
#include "tools/pricing/packs/price_rules.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;

namespace qv::app {
class TBudgetTreeList;
}
namespace qv::model {
class TBasicItem;
class TPriceNode;
}  // namespace qv::model
namespace qv::documents {
class TPricePack;
}

namespace qv::project_window {

using tools::pricing::TNewPriceRuleArray;
using tools::pricing::TPricePackList;

class TProjectChildwin;
class TBasicListPage;

// The sheets' tabs of the price panel: the price-assistant sheet has a tab only beside a visible
// cloud-search tab. Without the cloud tab the pack sheet is the panel's page (the one that works
// without outside programs or a sign-in), shown without a row of tabs.
void FollowPriceSheetTabs(QTabWidget* APages);

class TBasicPricePanel : public QWidget {
    Q_OBJECT
public:
    // AZuvk and ANrv are the page's commands, made with the page (see TPricePanelSlot).
    TBasicPricePanel(TProjectChildwin* AWindow, TBasicListPage* APage, const TZuvkActions& AZuvk,
                     const cloud_panels::TNrvUploadActions& ANrv, QWidget* AParent);
    ~TBasicPricePanel() override;

    // ---- rules and kinds --------------------------------------------------------------
    void FreePriceRules();
    void LoadPriceRules(const QString& APath);
    void BuildPriceKindTree();
    const TNewPriceRuleArray& PriceRules() const { return FRules; }
    // After the price-rule dialog answered ADialogResult: above 0, the rules file of the
    // price-pack folder is read again and the kind tree rebuilt.
    void PriceRulesChanged(int ADialogResult);
    // The selected kind's number (1-based); 0 without a selection.
    int PriceKind() const;

    // "信息价格包...": the pack editor, then the pack list read again.
    void btnBtnPricePackClick();
    // "自定义价格": the rule editor, then the kinds read again when it saved.
    void btnEditPriceRuleClick();
    // Batch import over the page's lines from APack (null: without a pack); true when prices
    // changed.
    bool batchImportPrice(documents::TPricePack* APack, int AKind);

    // ---- packs ------------------------------------------------------------------------
    void FillPricePackList(const QString& AOwnDir, const QString& AAreaDir);
    void ClearPricePackList();
    documents::TPricePack* FocusedPack() const;
    bool FocusPack(const QString& AName);
    TPricePackList& Packs() { return FPacks; }

    // ---- search and take-over ---------------------------------------------------------
    double GetPeriodPrice(const model::TPriceNode& ANode) const;
    void SearchPricePack();
    int PriceNodeCount() const { return int(FFound.size()); }
    model::TPriceNode* PriceNodeOfRow(int ARow) const;
    void FocusPriceNode(int ARow);
    void actBasicList_LoadPriceByBasicItemExecute();
    void actBasicList_LoadPricePackExecute();
    void lstPriceNodeDblClick();
    void actPricePack_NextBasicItemExecute();
    void actPricePack_PrveBasicItemExecute();
    // The resource grid's focus moved.
    void lstBasicListChangeNode();
    void UpdateActions();
    // After "价" was toggled: a shown panel searches for the focused resource.
    void tbxvsbltytgltm4Click();
    // The sheets' tabs as the signed-in user is; AOpening: the panel was just made, and opens
    // on the price-assistant sheet when its tab is shown.
    void FollowSheetTabs(bool AOpening);

    QTabWidget* pgc1;
    QWidget* tsPricePack;
    // The sheet "Ostrel助手" (page 1) and its link to the price assistant.
    TZuvkClientLink* Zuvk = nullptr;
    // "Tesmor云查询": the cloud's material prices (third sheet).
    cloud_panels::TNrvSearchSheet* tsNrvSearch = nullptr;
    app::TBudgetTreeList* lstPricePack;
    QPushButton* btnBasicList_LoadPricePack;
    QPushButton* btnBtnPricePack;
    QPushButton* btnEditPriceRule;
    QTreeWidget* tvpriceselect;
    app::TBudgetTreeList* lstPriceNode;
    QToolBar* tbPricePack;
    QAction* actBasicList_LoadPricePack;
    QAction* actPricePack_batchImportPrice;
    QAction* actBasicList_btachImportPrice;
    QAction* actPricePack_PrveBasicItem;
    QAction* actPricePack_NextBasicItem;
    QAction* actBasicList_LoadPriceByBasicItem;
    QLineEdit* tbxdtmPricesearchkey;
    QRadioButton* rbPriceSimpleName;
    QRadioButton* rbPriceCode;
    QCheckBox* chkLikeSearch;
    QCheckBox* tbxchckbxAutofind;
    // "价" on the page's toolbar (the page's, set when the panel is made).
    QAction* tbxvsbltytgltm4 = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void buildSheet();
    void tbxdtmPricesearchkeyAcceptText();
    void setSearchKey(const QString& AKey);
    void fillKeyFromItem(const model::TBasicItem& AItem, bool AForRowChange);
    void clearPriceNodes();
    bool moveBasicItem(int AStep);
    model::TBasicItem* focusedItem() const;

    TProjectChildwin* FWindow;
    TBasicListPage* FPage;
    TNewPriceRuleArray FRules;
    TPricePackList FPacks;
    app::TTreeListRows FPackRows;
    app::TTreeListRows FNodeRows;
    std::vector<model::TPriceNode*> FFound;
    QString FSearchKey;
    bool FUpdating = false;
};

}  // namespace qv::project_window
