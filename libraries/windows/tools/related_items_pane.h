#pragma once
// The tab "关联子目" of the ration library window: the focused row's related items in a grid,
// the focused item's conversion lines, the item commands and the ".glzm" files.

#include "libraries/windows/tools/ration_exchange_pane.h"

#include <QWidget>

class QAction;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::model {
class TObjectNode;
}

namespace qv::libraries {

class TRelatedItemsPane : public QWidget {
    Q_OBJECT
public:
    TRelatedItemsPane(TRationPaneSite site, QWidget* parent = nullptr);

    // FillUnDataList: the node's items, the first focused.
    void FillUnDataList(model::TObjectNode* node);
    int FocusedRow() const;
    // A typed cell, as the grid's editor stores it.
    void EditCell(int row, int column, const QString& text);

    QTreeWidget* lstUnDataList;
    QPlainTextEdit* mmoUnExScript;
    QAction* actUn_Add;
    QAction* actUn_ins;
    QAction* actUn_del;
    QAction* actUn_Open;
    QAction* actUn_Saveto;

private:
    void fillRow(int row);
    void showScript();
    void cellChanged(QTreeWidgetItem* item, int column);
    TRationPaneSite FSite;
    model::TObjectNode* FNode = nullptr;
    bool FUpdating = false;
};

}  // namespace qv::libraries
