#pragma once
// "选择大材号": a list of big-material entries (大材号, 单位, 数量, 横单). Picking from the
// project's table it edits that table in place through its pop-up menu and .dcb files; over
// an index table's computed list it shows the quantities, with or without the "横单" boxes.

#include "app/windows/base_dlg.h"
#include "documents/files/project_file.h"

#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::tools::pricing {

class TSelectdcItemDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    enum TMode {
        dmSelect,      // the project's table: editable, no "数量"
        dmFlags,       // computed list with "横单" boxes
        dmQuantities,  // computed list without "横单"
    };
    enum { colCode, colUnit, colQuantity, colCross, colCount };

    TSelectdcItemDlg(std::vector<documents::TdcItem>& AItems, TMode AMode, QWidget* parent = nullptr);

    QTreeWidget* lstItems;
    QMenu* mnuPopup;
    QAction* actAdd;
    QAction* actDelete;
    QAction* actOpen;
    QAction* actSave;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void Fill();
    void AddItem();
    void DeleteItem();
    void OpenFile();
    void SaveFile();
    // The focused entry, -1 when none.
    int FocusedIndex() const;
    void UpdateActions();

private:
    void itemChanged(QTreeWidgetItem* AItem, int AColumn);

    std::vector<documents::TdcItem>& FItems;
    TMode FMode;
    bool FFilling = false;
};

}  // namespace qv::tools::pricing
