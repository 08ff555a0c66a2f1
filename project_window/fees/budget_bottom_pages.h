#pragma once
// The bottom page control under the bill grid (pgcBudgetBottom): "人材机明细" with the analysis
// tree, the conversion grid and the unit-price panel, "查看单价构成" with the unit's scheme and
// the focused line's values, and "项目特征" with the bill's feature pairs and text. The
// conversion commands of the bill grid ("定额换算", "撤消换算", "修改取费号") live here too.

#include <QString>
#include <QTabWidget>

#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QMenu;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TFeeItem;
}
namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::project_window {
class TLazyTabPage;
class TLeavingNode;
class TProjectChildwin;
namespace details {
class TDetailPages;
}
namespace lines {
class TResourceLineActions;
}
}  // namespace qv::project_window

namespace qv::project_window::fees {

struct TFeeRow;

class TBudgetBottomPages : public QTabWidget {
    Q_OBJECT
public:
    TBudgetBottomPages(TProjectChildwin* AWindow, QWidget* AParent);
    ~TBudgetBottomPages() override;
    void BuildActions();

    // The focused row of the bill grid changed.
    void LoadExchangeTree(model::TObjectNode* ANode);
    void ShowNodeDetail(model::TObjectNode* ANode);
    void FillBasePricePanel(model::TObjectNode* ANode);
    void FillFeeList(model::TObjectNode* ANode);
    void LoadBillNameValues(model::TObjectNode* ANode);
    // What a node leaving the tree took from the pages, and so what is filled again once the
    // model call is over: nothing, the line lists of the analysis-tree node, or every page.
    enum class TDropped { None, Lines, All };
    // Every row of the analysis tree and of the lists that shows the leaving node or a node
    // below it goes at once, so that nothing paints or edits a freed node.
    TDropped NodeLeaving(const TLeavingNode& ANode);
    // The document's conversion event.
    void ProFileAfterExchange(model::TObjectNode* ANode, int AType);
    // The fee-code submenus from the selected unit's dynamic data.
    void BuildFeeCodeMenu();
    // The debug sheet "调试窗口" shows once template administrator rights are granted; while it
    // shows, the properties of the focused node go into its memo.
    void ShowDebugPage();
    void ShowNodeProperties(model::TObjectNode* ANode);
    void FeeCodeMenuItemClick(QAction* AItem);

    model::TObjectNode* TreeNode() const;  // the node selected in the analysis tree
    model::TObjectNode* FocusedLine() const;
    // The bill whose features are shown: the focused row, its parent or grandparent.
    model::TObjectNode* FeatureBill() const;

    void actExchange_DelExecute();
    void actExChange_UndoExecute();
    void actExChange_UndoAllExecute();
    // "定额换算": the conversion window over the focused norm item.
    void actBudget_ExchangeExecute();
    void actBudget_UndoExChangeExecute();
    void actBillInd_AddExecute();
    void actBillInd_DelExecute();
    void actBillInd_CreateNameValueExecute();
    void actBillInd_CreateValueExecute();
    // Writes the typed feature text into the bill (one undo step per typing pass).
    void CommitFeatureText();

    QTreeWidget* tvExchangeTree;
    QTreeWidget* lstBudgetExChange;
    QTreeWidget* lstBudgetBaseFee;
    // "查看单价构成", made on the first ask (with the rows of the last fill).
    QTreeWidget* lstFee();
    int FeeTabIndex() const;
    // The list's fee items in row order, made or not.
    std::vector<documents::TFeeItem*> FeeListItems() const;
    // "项目特征" and its list, memo and option, made on the first ask (showing the last fill).
    QTreeWidget* lstBillNameValues();
    QPlainTextEdit* mmoBillIndStrValue();
    QCheckBox* chkBillIndOnlyValue();
    int FeatureTabIndex() const;
    // A command of the feature list: on it once the list is made.
    void AddFeatureAction(QAction* AAction);
    QMenu* tbxsbmntmFeeCode;
    // The debug sheet's memo, made on the first ask.
    QPlainTextEdit* mmoDebug();
    // "统筹工程量", "工作内容、附注" and the edits of the focused row's own data.
    details::TDetailPages* Details = nullptr;
    // The actions of the line list and the script panel that shares its place.
    lines::TResourceLineActions* LineActions = nullptr;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void lstBudgetExChangeEdited(QTreeWidgetItem* AItem, int ACol);
    void lstBudgetBaseFeeEdited(QTreeWidgetItem* AItem, int ACol);
    void lstBillNameValuesEdited(QTreeWidgetItem* AItem, int ACol);
    void typeNewLine(int ACol, const QString& AText);
    void recalcUnit();
    void afterLineChange(model::TObjectNode* ANode);
    bool autoCalc() const;
    QString featureLibraryFile() const;
    QTreeWidget* makeFeeList(QTabWidget* ATabs);
    QWidget* makeFeatures(QTabWidget* ATabs);
    void showFeatures();
    void flushFeeRows();
    void flushFeatures();
    void showFeeRows();

    TProjectChildwin* FWindow;
    TLazyTabPage* FDebugPage = nullptr;
    TLazyTabPage* FFeePage = nullptr;
    QTreeWidget* FFee = nullptr;  // once made
    // The rows of the last fill, shown by the list once made.
    std::unique_ptr<std::vector<TFeeRow>> FFeeRows;
    bool FFeeAudit = false;
    bool FFeeStale = false;       // the made list waits for the kept rows
    bool FFeaturesStale = false;  // the made page waits for the kept bill
    TLazyTabPage* FFeaturesPage = nullptr;
    QTreeWidget* FFeatureList = nullptr;  // the page's widgets once made
    QPlainTextEdit* FFeatureMemo = nullptr;
    QCheckBox* FFeatureOption = nullptr;
    std::vector<QAction*> FFeatureActions;
    // What the page shows for the bill of the last fill.
    struct TFeatureRow {
        QString Name, Value;
        bool Selected = false;
    };
    struct {
        QString Text;
        std::vector<TFeatureRow> Rows;
        bool Option = false;
        bool OptionKnown = false;
    } FFeatures;
    int FFeatureBillId = -1;  // the bill whose text the memo holds
    bool FFeatureTyped = false;
};

}  // namespace qv::project_window::fees
