#pragma once
// The price, owner-supply, tax and bulk-material actions of the resource summary page's menu.
// The steps live in basic_price_rules.h; these bind them to the page's selection, refresh the
// page's rows once and mark the document modified.

#include <QObject>

#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace qv::documents {
struct TdcItem;
}
namespace qv::model {
class TBasicItem;
}

namespace qv::project_window {

class TBasicListPage;
class TPriceLoadLink;
class TProjectChildwin;

class TBasicPriceActions : public QObject {
    Q_OBJECT
public:
    TBasicPriceActions(TBasicListPage* APage, TProjectChildwin* AWindow, QMenu* AMenu);
    ~TBasicPriceActions() override;

    // Enables, checks and shows the actions by the window's state and the focused item.
    void UpdateActions();

    // "设置/取消甲供" on the selected rows.
    void actBasicList_AforExecute();
    // "批量设置打勾项": the check-flag dialog over the selected rows.
    void actBasicList_RelevanceExecute();
    // "设置大材号(整体)": the project's big-material table, then the entry on the selected rows.
    void actBasic_SelectdcItemExecute();
    // What "设置大材号(整体)" does with the entry its dialog returns; what "设置税率" does with the
    // rate its dialog returns (the wait window follows the rows).
    void SetBulkMaterialCodeOfSelection(const documents::TdcItem& AEntry);
    void SetTaxRateOfSelection(double ARate);
    // "从Excel载价" and "从工程文件载价": the price loader over this page.
    void actBasicList_LoadfromExcelExecute();
    void actBasicList_LoadfromProjectExecute();
    // "设置税率", "辅材除税(整体)", "撤销辅材除税" and "税率及计价系数调整" over the page's rows.
    void actBasicList_SetTaxRateExecute();
    void actBasicList_SetMaterialTaxExecute();
    void actBasicList_UnMaterialTaxExecute();
    void actBasicList_TaxRateAndCoefficientAdjustmentExecute();

    QAction* actBasicList_Afor;
    QAction* actBasicList_Relevance;
    QAction* actBasicList_LoadfromExcel;
    QAction* actBasicList_LoadfromProject;
    QAction* actBasic_SelectdcItem;
    QAction* actBasicList_SetTaxRate;
    QAction* actBasicList_SetMaterialTax;
    QAction* actBasicList_UnMaterialTax;
    QAction* actBasicList_TaxRateAndCoefficientAdjustment;

private:
    // The page's rows in display order, null for a row without a line.
    std::vector<model::TBasicItem*> gridItems() const;
    TBasicListPage* FPage;
    TProjectChildwin* FWindow;
    std::unique_ptr<TPriceLoadLink> FLoadLink;
};

}  // namespace qv::project_window
