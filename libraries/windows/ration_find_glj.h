#pragma once
// "人才机查找": finds an item of the ration window's resource tree by a keyword, upwards or
// downwards from the current item in the tree's full display order; stays on top.

#include "app/windows/base_dlg.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::libraries {

// The next item after (forward) or before current, in the tree's full display order, whose
// text holds the keyword (letter case counts); null when none does.
QTreeWidgetItem* FindTreeItem(QTreeWidget* tree, QTreeWidgetItem* current, const QString& key, bool forward);

class TRationDataFindGLJ : public app::TBaseDlg {
    Q_OBJECT
public:
    TRationDataFindGLJ(QTreeWidget* tree, QWidget* parent = nullptr);

    QTreeWidgetItem* Current = nullptr;
    QLineEdit* edtKey;
    QPushButton* btnFind;
    QRadioButton* rbPrev;
    QRadioButton* rbNext;

    // "查找": selects the found item, or says "没有找到!".
    bool btnFindClick();

private:
    QTreeWidget* FTree;
};

}  // namespace qv::libraries
