#pragma once
// The detail tabs below the bill grid that edit the focused row's own data: "统筹工程量" (the
// quantity details), "工作内容、附注" (two memos), the handlers of "项目特征" that go beyond the
// feature grid (row names as features, the value pick, the default-value option, Enter in the
// memo, the feature value store), the own-fee edits of "查看单价构成", and the memory of the
// bottom tab chosen for each kind of row. Joins the bottom page control it is made for.

#include "project_window/details/amount_detail_actions.h"
#include "project_window/details/node_texts.h"

#include <QObject>

class QAction;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qv::model {
class TNameValues;
class TObjectNode;
}  // namespace qv::model

namespace qv::project_window {
class TLazyTabPage;
class TLeavingNode;
class TProjectChildwin;
namespace fees {
class TBudgetBottomPages;
}
}  // namespace qv::project_window

namespace qv::project_window::details {

class TAmountDetailPage;

class TDetailPages : public QObject {
    Q_OBJECT
public:
    TDetailPages(TProjectChildwin* AWindow, fees::TBudgetBottomPages* APages);
    void BuildActions();

    // The focused row of the bill grid changed: details, texts and the kind's bottom tab.
    void FocusedRowChanged(model::TObjectNode* ANode);
    void FillTexts(model::TObjectNode* ANode);

    void actBillInd_GetRationNameExecute();
    void actBudget_fee_ClearExecute();
    void actBudget_CalcNodeExecute();
    // The typed expression or rate of lstFee's row ARow (the row's shown item and rate text).
    void lstFeeEdited(int ARow, int ACol);
    // A feature row got the focus / a value was picked for it.
    void LoadFeatureValues(model::TNameValues* AFeature);
    void dxtrlstpckclmnBillNameValuesColumn3Change(QTreeWidgetItem* ARow);
    // Where "项目特征.txt" lies; empty without an enterprise-quota folder.
    static QString FeatureStoreFile();

    // "统筹工程量", made on the first ask (filled for the last focused row).
    TAmountDetailPage* pgAmountExp();
    // The page "项目特征" was made: the row-name button, the value pick, Enter in the memo.
    void FeaturesMade(QTreeWidget* AList, QPlainTextEdit* AMemo, QCheckBox* AOption);
    // The list of "查看单价构成" was made: its typed cells and popup commands.
    void FeeListMade(QTreeWidget* AList);
    // A node leaves the tree: what waits to be shown lets go of it.
    void NodeLeaving(const TLeavingNode& ANode);
    // "工作内容、附注" and its memos, made on the first ask (filled for the last focused row).
    QWidget* tsWorkContent();
    QPlainTextEdit* mmoWorkCentext();
    QPlainTextEdit* mmoCalcRule();
    TBottomPageMemory BottomPageByKind;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void mmoWorkCentextChange();
    void mmoCalcRuleChange();
    void pgcBudgetBottomChange(int AIndex);
    model::TNameValues* featureOfRow(QTreeWidgetItem* ARow) const;
    QWidget* makeTexts(QTabWidget* ATabs);
    void madeAmountPage(TAmountDetailPage* APage);
    void attachFeeActions();
    // The texts waiting for the memos go in (when the page is made).
    void showTexts();

    TProjectChildwin* FWindow;
    fees::TBudgetBottomPages* FPages;
    TLazyTabPage* FAmountPage = nullptr;
    TAmountDetailPage* FAmount = nullptr;  // once made
    TAmountDetailActions FAmountActions;
    bool FAmountActionsBuilt = false;
    // The row the page not made yet is to be filled for.
    model::TObjectNode* FAmountNode = nullptr;
    QPushButton* FRationNameButton = nullptr;
    QAction* FRationNameAction = nullptr;
    bool FRationNameChanged = false;
    QPlainTextEdit* FFeatureMemo = nullptr;
    QTreeWidget* FFeeList = nullptr;
    QAction* FFeeClear = nullptr;
    QAction* FFeeCalc = nullptr;
    TLazyTabPage* FTextsPage = nullptr;
    QPlainTextEdit* FWorkContent = nullptr;
    QPlainTextEdit* FCalcRule = nullptr;
    // The texts of the row the memos show (or will show once made).
    struct {
        QString Work, Rule;
        bool ReadOnly = false;
        bool Waiting = false;
    } FTexts;
};

}  // namespace qv::project_window::details
