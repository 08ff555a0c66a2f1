#pragma once
// "设置快捷键": the actions of one window's list by category, and for the selected action its
// shortcut, hint, caption and visibility. Edits go into the actions at once; keeping them
// (hotkey.xml) or undoing them is the opener's task.

#include "app/windows/base_dlg.h"

class QAction;
class QCheckBox;
class QKeySequenceEdit;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::app {

class TActionList;

class TSetActionListShortCutDlg : public TBaseDlg {
    Q_OBJECT
public:
    TSetActionListShortCutDlg(TActionList& list, QWidget* parent = nullptr);

    // The action a tree node refers to; null for "所有" and the category nodes.
    static QAction* ActionOf(const QTreeWidgetItem* node);

    QTreeWidget* tvAction;
    QKeySequenceEdit* hk1;
    QPlainTextEdit* mmo1;
    QLineEdit* edtCapton;
    QCheckBox* chkVisible;
    QPushButton *btnOK, *btnCancel;

private:
    void buildTree();
    void tvActionChange();
    QAction* selectedAction() const;

    TActionList& FList;
    bool FFilling = false;
};

// Runs the dialog over the list; true when closed with "确定(&O)".
bool ShowActionShortCutDlg(TActionList& list);

}  // namespace qv::app
