#pragma once
// The actions and events of the resource-line list "人材机明细" (category "4、定额换算", on
// the list's popup menu): new, replace, send the name to the norm item, copy, paste, save to
// the enterprise quota, batch coefficients, script materials and the X, Y, Z parameters of a
// script norm item, the double-click tools, the kind of the blank row, the expanded state of
// mix materials and the unit-price panel toggle. The steps are the plain line actions
// (resource_lines.h); this class only binds them to the window's widgets and dialogs.

#include "project_window/resources/lines/resource_lines.h"

#include <QObject>

class QAction;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::project_window {
class TBillDragData;
class TProjectChildwin;
namespace fees {
class TBudgetBottomPages;
}
}  // namespace qv::project_window

namespace qv::project_window::lines {

class TScriptPanel;
struct TLineDropFacts;

class TResourceLineActions : public QObject {
    Q_OBJECT
public:
    TResourceLineActions(TProjectChildwin* AWindow, fees::TBudgetBottomPages* APages);

    void actExChange_NewBasicExecute();
    void actExChange_ReplaceBasicExecute();
    void actExchange_SendNameToRationNodeExecute();
    void actExChange_CopyExecute();
    void actExChange_PasteExecute();
    void actExChange_SaveGLJExecute();
    void actExChange_RateBasicExecute();
    // "查找并定位": the first resource library frame becomes the active tab and shows the line.
    void actExChange_LocalBasicExecute();
    void actExChange_AddfxScriptExecute();
    void actExchange_editfxScriptExecute();
    // "X参数", "Y参数", "Z参数" (ALetter 0, 1, 2): the node picker over the selected structure
    // node with the norm item's definition; a changed definition is stored.
    void ScriptParamButtonClick(int ALetter);
    // "显示/关闭脚本内容": the script panel or the line list for the analysis-tree node.
    void actExChange_ShowScriptExecute(bool AShow);
    // The bill grid's focused row changed and the list was filled for it: a script node
    // shows its script in place of the lines, any other node the lines.
    void FollowFocusedRow(model::TObjectNode* ANode);
    // "保存" of the script panel: the node takes the script and the parameter texts.
    void actBudgetScript_SaveScriptExecute();
    // The submitted copy's lines of the analysis-tree node under the list; hidden without any.
    void FillAuditResourceList(model::TObjectNode* ANode);
    // The double-click on a cell of the list.
    void lstBudgetExChangeDblClick(int ARow, int AColumn);
    // The "类型" column took a kind caption.
    void dxlstclmnExChangeTypeChange(int ARow, const QString& AText);
    // "显示/关闭单价窗口": the unit-price panel follows the project's stored flag.
    void tbxvsbltytgltmExchangeRightVisibleClick(bool AVisible);

    // Library entries and resource nodes dropped onto the list (line_drop.h): what the drop
    // sees of the window, and the drop itself; false when the list refuses it.
    TLineDropFacts DropFacts() const;
    bool DropOnList(const TBillDragData& AData);
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

    // What the line actions see of the window.
    TLineScope Scope() const;
    bool CanNewBasic() const;
    bool CanReplaceBasic() const;

    QAction* actExChange_NewBasic = nullptr;
    QAction* actExChange_ReplaceBasic = nullptr;
    QAction* actExchange_SendNameToRationNode = nullptr;
    QAction* actExChange_Copy = nullptr;
    QAction* actExChange_Paste = nullptr;
    QAction* actExChange_SaveGLJ = nullptr;
    QAction* actExChange_RateBasic = nullptr;
    QAction* actExChange_LocalBasic = nullptr;
    QAction* actExChange_AddfxScript = nullptr;
    QAction* actExchange_editfxScript = nullptr;
    QAction* actBudgetScript_XParam = nullptr;
    QAction* actBudgetScript_YParam = nullptr;
    QAction* actBudgetScript_ZParam = nullptr;
    QAction* tbxvsbltytgltmExchangeRightVisible = nullptr;
    QAction* actExChange_ShowScript = nullptr;
    QAction* actBudgetScript_SaveScript = nullptr;
    // The script panel and the submitted copy's list, each made on the first ask.
    TScriptPanel* pnlScript();
    QTreeWidget* lstVsBudgetExChange();
    // The submitted copy's list when made (null before).
    QTreeWidget* MadeAuditList() const { return FAudit; }

private:
    void buildActions();
    // The script panel for ANode, or the line list (filled again when ARefill).
    void switchPanel(model::TObjectNode* ANode, bool AShow, bool ARefill);
    // The list filled again from the model and the row at AIndex focused (when it exists).
    void refill(int AIndex);
    int focusedRow() const;
    model::TObjectNode* lineAt(int ARow) const;
    bool autoCalc() const;

    bool scriptShown() const;

    TProjectChildwin* FWindow;
    fees::TBudgetBottomPages* FPages;
    QSplitter* FArea = nullptr;    // the page's splitter: column, script panel, price panel
    QSplitter* FColumn = nullptr;  // the line list over the submitted copy's list
    TScriptPanel* FScript = nullptr;
    QTreeWidget* FAudit = nullptr;
};

}  // namespace qv::project_window::lines
