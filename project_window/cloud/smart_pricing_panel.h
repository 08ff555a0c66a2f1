#pragma once
// The bottom page "智能组价" of the project window (page 6 of the pages under the bill grid):
// the similar bills the cloud proposes for the focused bill, their compositions on a double
// click, and "确认组价" taking one over ("覆盖" or "追加"). Shown only for cloud projects of
// signed-in users of kind 1 or 2.

#include "cloud/coop_share.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::model {
class TObjectNode;
}

namespace qv::project_window {
class TProjectChildwin;
}

namespace qv::project_window::cloud_panels {

class TSmartPricingPanel : public QWidget {
    Q_OBJECT
public:
    TSmartPricingPanel(TProjectChildwin& AWindow, QWidget* AParent);
    ~TSmartPricingPanel() override;

    // Adds the page to the pages under the bill grid, hidden until ShowSmartPricingTab.
    void Attach();
    void ShowSmartPricingTab(bool AShow);
    bool TabShown() const;
    bool TabActive() const;

    // The focused bill-grid row changed: the stored answer for the bill, or (page active, none
    // stored) a new query.
    void FocusedRowChanged(model::TObjectNode* ANode);
    void actBillGroupPrice_FindPTBillExecute();
    void actBillGroupPrice_ConfirmExecute();
    void FillSmartPricingSources();
    void LoadSimilarBillDetail(QTreeWidgetItem* ARow, bool AShow);
    void ShowSimilarBillRations(QTreeWidgetItem* ARow, model::TObjectNode& ABill);
    void SetBillGroupPriceColumnWidths();

    QComboBox* cbbSource;
    QCheckBox* chkUseNrvData;
    QCheckBox* chkUseFussy;
    QRadioButton* rbBudget_Cover;
    QRadioButton* rbBudget_Append;
    QTreeWidget* lstbillgrouppricelist;
    QAction* actBillGroupPrice_FindPTBill;
    QAction* actBillGroupPrice_Confirm;
    QAction* actBillGroupPrice_RefreshList;

    cloud::TBillGroupPriceJsonData SimilarBillReplies;
    std::unique_ptr<model::TObjectNode> SimilarBillDetail;

private:
    void fillList(const QString& AReply);
    QTreeWidgetItem* topRow(QTreeWidgetItem* ARow) const;
    TProjectChildwin& W;
    bool FFilling = false;
};

}  // namespace qv::project_window::cloud_panels
