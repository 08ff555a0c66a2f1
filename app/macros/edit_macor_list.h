#pragma once
// "编辑/创建扩展功能": the entries of one macro list (names, order, menu placement) and the
// exchange of single entries (.mac) and whole lists (.macs). Changes go straight into the
// list; the opener marks its window modified afterwards.

#include "app/windows/base_dlg.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace qv::documents {
class TMacroItem;
class TMacroList;
}  // namespace qv::documents

namespace qv::app {

// "编辑扩展": an entry's name, first-level flag and display position.
class TEditMacorItemDlg : public TBaseDlg {
    Q_OBJECT
public:
    explicit TEditMacorItemDlg(QWidget* parent = nullptr);
    QLineEdit* edtName;
    QCheckBox* chkFirstLevel;
    QLineEdit* edtPos;
    QPushButton *btnOK, *btnCancel;
};

class TEditMacorList : public TBaseDlg {
    Q_OBJECT
public:
    TEditMacorList(documents::TMacroList& list, QWidget* parent = nullptr);

    // The buttons' work once the file is chosen; each names a file it cannot read.
    void NewEntry();
    void InsertEntry();
    void DeleteEntry();
    void RenameEntry();
    bool OpenEntryFile(const QString& path);
    bool SaveEntryFile(const QString& path);
    bool OpenSchemeFile(const QString& path);
    bool SaveSchemeFile(const QString& path);

    QLineEdit* edtCaption;
    QListWidget* lvList;
    QPushButton *btnNew, *btnInsert, *btnDelete, *btnRename, *btnOpen, *btnSaveAs, *btnSaveScheme, *btnOpenScheme,
        *btnClose;

private:
    void fillRows();
    documents::TMacroItem* selectedItem() const;

    documents::TMacroList& FList;
};

// Runs the dialog over the list; afterwards the list's menu caption is the caption box's text.
void ShowEditMacorList(documents::TMacroList& list);

}  // namespace qv::app
