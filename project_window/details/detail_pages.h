#pragma once
// The detail tabs below the bill grid that edit the focused row's own data: "统筹工程量" (the
// quantity details), "工作内容、附注" (two memos), the handlers of "项目特征" that go beyond the
// feature grid (row names as features, the value pick, the default-value option, Enter in the
// memo, the feature value store), the own-fee edits of "查看单价构成", and the memory of the
// bottom tab chosen for each kind of row. Joins the bottom page control it is made for.

#include "project_window/details/node_texts.h"

#include <QObject>

class QPlainTextEdit;
class QPushButton;
class QTreeWidgetItem;
class QWidget;

namespace qv::model {
class TNameValues;
class TObjectNode;
}  // namespace qv::model

namespace qv::project_window {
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

    TAmountDetailPage* pgAmountExp;
    QWidget* tsWorkContent;
    QPlainTextEdit* mmoWorkCentext;
    QPlainTextEdit* mmoCalcRule;
    QPushButton* BtnBillInd_GetRationName;
    TBottomPageMemory BottomPageByKind;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void mmoWorkCentextChange();
    void mmoCalcRuleChange();
    void pgcBudgetBottomChange(int AIndex);
    model::TNameValues* featureOfRow(QTreeWidgetItem* ARow) const;

    TProjectChildwin* FWindow;
    fees::TBudgetBottomPages* FPages;
};

}  // namespace qv::project_window::details
