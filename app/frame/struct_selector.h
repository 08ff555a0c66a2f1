#pragma once
// The structure selector of the main window's toolbar "项目结构": the drop-down list of the
// active project's structure nodes with "上一个" and "下一个". Choosing an entry selects
// its node in the project window; the project window's message 1230 keeps the list in step.

#include "app/frame/struct_selector_list.h"

#include <QObject>

class QComboBox;

namespace qv::app {

class TMainDlg;

class TStructSelector : public QObject {
    Q_OBJECT
public:
    explicit TStructSelector(TMainDlg& main);

    // Rebuilds the list for the active window.
    void FillStructureCombo();
    // Message 1230 by its WParam: 1 the structure panel's check mark, 2 the current node's
    // entry, anything else a new list.
    void StructureMessage(quintptr wParam);
    void tbxcmbxtmStructListChange(int index);
    void act_MoveNextExecute();
    void act_MovePrevExecute();
    const TStructList& List() const { return FList; }

private:
    documents::TProjectFile* activeProject() const;
    void selectSilently(int index);
    void updateCheckMark();

    TMainDlg& FMain;
    QComboBox* FCombo;
    TStructList FList;
};

// The selector of the main window, made with it by InstallStructSelector.
TStructSelector* StructSelectorOf(TMainDlg& main);
// Makes the main window's selector (its list, its actions) and fills the hooks that refill it.
void InstallStructSelector(TMainDlg& main);
void InstallStructSelectorHooks();

}  // namespace qv::app
