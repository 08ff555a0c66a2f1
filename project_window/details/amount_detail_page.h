#pragma once
// The bottom tab "统筹工程量": the quantity details of the focused bill or norm item in
// lstAmountExp, its toolbar and popup of line commands, the decimals edit "保留小数位:" and the
// total label; "回填到预算书" makes the row's quantity expression take the details' total.

#include "project_window/details/amount_detail_actions.h"

#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::model {
class TAmmountExpression;
class TObjectNode;
}  // namespace qv::model

namespace qv::project_window {
class TProjectChildwin;
}

namespace qv::project_window::details {

class TAmountDetailPage : public QWidget {
    Q_OBJECT
public:
    TAmountDetailPage(TProjectChildwin* AWindow, QWidget* AParent);
    // The commands join the window's action list (category "8、统筹工程量"). APage gives the
    // page (made when it is not), AMade the page only when made; before that the rules read
    // AWaitingRows, whether the page would show rows for the row it is to be filled for.
    static TAmountDetailActions BuildActions(TProjectChildwin* AWindow, std::function<TAmountDetailPage*()> APage,
                                             std::function<TAmountDetailPage*()> AMade,
                                             std::function<bool()> AWaitingRows);
    // The commands on the page's tool bar and popup.
    void AttachActions(const TAmountDetailActions& AActions);

    // The lines of the node (a bill or norm item) into the list; rebuilt or refreshed in place.
    void FillAmountExpressionList(model::TObjectNode* ANode, bool ARebuild = true);
    void RenumberAmountExpressionRows();

    void actBudget_ManpowerAddExecute();
    void actBudget_ManPowerInsertExecute();
    void actBudget_ManpowerDeleteExecute();
    void actBudget_ManpowerCopyExecute();
    void actBudget_ManpowerPasteExecute();
    void actBudget_ManpowerCopyOneExecute();
    void actBudget_ManpowerPasteOneExecute();
    void actBudget_ManpowerClearExecute();
    void actBudget_ManpowerRecalcExecute();
    void actBudget_ManpowerWriteExecute();
    void tbxdtmAmountExpPosAcceptText();
    void dxtrlstclmnAmountExpColumn3ButtonClick();

    QToolBar* tbxtlbr7;
    QTreeWidget* lstAmountExp;
    QMenu* tbxpmnManpower;
    QLineEdit* tbxdtmAmountExpPos;
    QLabel* LabelAmountexptotal;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    friend class TAmountExpDelegate;
    void lstAmountExpEdited(QTreeWidgetItem* AItem, int ACol);
    bool cellEditable(int ACol) const;
    bool expressionColumnReadOnly() const;
    model::TObjectNode* node() const;
    model::TAmmountExpression* expression() const;
    int focusedLine() const;  // -1 without a focused row holding a line
    bool hasRows() const;
    void recalcAndFill(bool ARebuild);
    void closeEditor();

    TProjectChildwin* FWindow;
};

}  // namespace qv::project_window::details
