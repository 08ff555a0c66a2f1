/*
 * Builds the dialog that edits one macro list in place, together with the small dialog that edits
 * a single entry. Buttons that need a file ask ShareData for a path and pass it to the matching
 * Open or Save method, which does the reading or writing and reports failure. Row i of lvList
 * stands for entry i of FList, so whatever adds, inserts or removes an entry does the same to the
 * rows, or refills them. Entry changes reach the caller's list at once, while the menu caption
 * stays in its edit box until a scheme is saved or the dialog closes.
 */
#include "app/macros/edit_macor_list.h"

#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/records/macro_list.h"
#include "model/core/budget_exception.h"
#include "model/core/model_types.h"
#include "platform/rtl/rtl.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace qv::app {

using documents::TMacroItem;
using documents::TMacroList;

namespace {

const QString kMacFilter = QStringLiteral("扩展功能(*.mac)|*.mac");
const QString kMacsFilter = QStringLiteral("扩展功能方案(*.macs)|*.macs");

// Names the file without its folder, so a long path doesn't swamp the message.
QString damagedText(const QString& path) {
    return QStringLiteral("文件“%1”已损坏或不是扩展功能文件，未能读入。").arg(QFileInfo(path).fileName());
}

// The parent owns the button; the object name is how it can be found from outside the class.
QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

// Only lays out the fields. RenameEntry fills them before the dialog runs and copies them back
// after OK, so Cancel leaves the entry untouched.
TEditMacorItemDlg::TEditMacorItemDlg(QWidget* parent) : TBaseDlg(parent) {
    setObjectName(QStringLiteral("EditMacorItemDlg"));
    setWindowTitle(QStringLiteral("编辑扩展"));
    auto* form = new QFormLayout(this);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    chkFirstLevel = new QCheckBox(QStringLiteral("是否一级菜单显示"), this);
    chkFirstLevel->setObjectName(QStringLiteral("chkFirstLevel"));
    edtPos = new QLineEdit(this);
    edtPos->setObjectName(QStringLiteral("edtPos"));
    form->addRow(QStringLiteral("名称："), edtName);
    form->addRow(chkFirstLevel);
    form->addRow(QStringLiteral("显示位置："), edtPos);
    auto* buttons = new QHBoxLayout;
    btnOK = button("btnOK", QStringLiteral("确定(&O)"), this);
    btnCancel = button("btnCancel", QStringLiteral("取消(&C)"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    form->addRow(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps a reference to the caller's list, not a copy: the list must outlive the dialog.
TEditMacorList::TEditMacorList(TMacroList& list, QWidget* parent) : TBaseDlg(parent), FList(list) {
    setObjectName(QStringLiteral("EditMacorList"));
    setWindowTitle(QStringLiteral("编辑/创建扩展功能"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("上级菜单名称"), this));
    edtCaption = new QLineEdit(this);
    edtCaption->setObjectName(QStringLiteral("edtCaption"));
    top->addWidget(edtCaption, 1);
    root->addLayout(top);
    auto* middle = new QHBoxLayout;
    lvList = new QListWidget(this);
    lvList->setObjectName(QStringLiteral("lvList"));
    lvList->setMinimumSize(280, 300);
    middle->addWidget(lvList, 1);
    auto* side = new QVBoxLayout;
    btnNew = button("btnNew", QStringLiteral("新建..."), this);
    btnInsert = button("btnInsert", QStringLiteral("插入"), this);
    btnDelete = button("btnDelete", QStringLiteral("删除"), this);
    btnRename = button("btnRename", QStringLiteral("重命名..."), this);
    btnOpen = button("btnOpen", QStringLiteral("打开..."), this);
    btnSaveAs = button("btnSaveAs", QStringLiteral("另存为..."), this);
    btnSaveScheme = button("btnSaveScheme", QStringLiteral("另存方案..."), this);
    btnOpenScheme = button("btnOpenScheme", QStringLiteral("打开方案..."), this);
    btnClose = button("btnClose", QStringLiteral("关闭(&C)"), this);
    for (QPushButton* b : {btnNew, btnInsert, btnDelete, btnRename, btnOpen, btnSaveAs, btnSaveScheme, btnOpenScheme})
        side->addWidget(b);
    // The stretch pushes btnClose to the bottom, apart from the buttons that work on entries.
    side->addStretch(1);
    side->addWidget(btnClose);
    middle->addLayout(side);
    root->addLayout(middle, 1);

    connect(btnNew, &QPushButton::clicked, this, &TEditMacorList::NewEntry);
    connect(btnInsert, &QPushButton::clicked, this, &TEditMacorList::InsertEntry);
    connect(btnDelete, &QPushButton::clicked, this, &TEditMacorList::DeleteEntry);
    connect(btnRename, &QPushButton::clicked, this, &TEditMacorList::RenameEntry);
    // Closing accepts, as there is nothing to confirm: entry edits are already in the list.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOpen, &QPushButton::clicked, this, [this] {
        TShareData* data = ShareData();
        // No share data and a cancelled file box end alike: an empty path, and nothing is opened.
        const QString path = data ? data->AskOpenFileName(QStringLiteral("mac"), kMacFilter, QString()) : QString();
        if (!path.isEmpty())
            OpenEntryFile(path);
    });
    connect(btnSaveAs, &QPushButton::clicked, this, [this] {
        TMacroItem* item = selectedItem();
        TShareData* data = ShareData();
        // Checked before the file box opens, so the user isn't asked for a name when no entry is
        // selected. SaveEntryFile looks the selection up again.
        if (!item || !data)
            return;
        const QString path = data->AskSaveFileName(QStringLiteral("mac"), kMacFilter, item->Caption, QString());
        if (!path.isEmpty())
            SaveEntryFile(path);
    });
    connect(btnSaveScheme, &QPushButton::clicked, this, [this] {
        TShareData* data = ShareData();
        const QString path = data ? data->AskSaveFileName(QStringLiteral("macs"), kMacsFilter,
                                                          QStringLiteral("扩展方案"), QString())
                                  : QString();
        if (!path.isEmpty())
            SaveSchemeFile(path);
    });
    connect(btnOpenScheme, &QPushButton::clicked, this, [this] {
        TShareData* data = ShareData();
        const QString path = data ? data->AskOpenFileName(QStringLiteral("macs"), kMacsFilter, QString()) : QString();
        if (!path.isEmpty())
            OpenSchemeFile(path);
    });
    // Filled from the list only after the widgets exist; both steps write into them.
    edtCaption->setText(FList.MenuCaption);
    fillRows();
    ApplyFontSize(true);
}

// Rebuilds all rows in list order, which restores the match of row and entry index after the whole
// list is replaced. The selection is lost with the old rows.
void TEditMacorList::fillRows() {
    lvList->clear();
    for (int i = 0; i < FList.ItemCount(); ++i)
        lvList->addItem(FList.Items(i)->Caption);
}

// A current row alone isn't enough: Qt can keep a current item that is not selected, and then the
// result is nullptr. With a selected row 2 it is FList.Items(2).
TMacroItem* TEditMacorList::selectedItem() const {
    const int row = lvList->currentRow();
    return row >= 0 && lvList->currentItem() && lvList->currentItem()->isSelected() ? FList.Items(row) : nullptr;
}

// Appends at the end of both the list and the rows, so the new indexes agree. A cancelled query
// changes nothing.
void TEditMacorList::NewEntry() {
    QString name;
    if (!ShowInputQuery(QStringLiteral("新建"), QStringLiteral("扩展功能名称:"), name))
        return;
    FList.AddItem()->Caption = name;
    lvList->addItem(name);
}

// Inserts a blank entry in front of the selected one and makes it current, ready for RenameEntry.
// With row 1 of A, B, C selected the rows become A, blank, B, C. Without a selection there is no
// place to insert at, so the user is told to choose a row.
void TEditMacorList::InsertEntry() {
    const int row = selectedItem() ? lvList->currentRow() : -1;
    if (row < 0) {
        ShowWarning(QStringLiteral("请选择当前行."));
        return;
    }
    FList.InsertItem(row);
    lvList->insertItem(row, QString());
    lvList->setCurrentRow(row);
}

void TEditMacorList::DeleteEntry() {
    if (!selectedItem())
        return;
    // Taken once, so the entry and the widget row removed below have the same index.
    const int row = lvList->currentRow();
    if (!ShowMessage(TMessageKind::mkYesNo, QStringLiteral("提示"), QStringLiteral("删除扩展功能?")))
        return;
    FList.DeleteItem(row);
    // takeItem gives up ownership of the row, so it has to be deleted here.
    delete lvList->takeItem(row);
}

// Edits all three properties of the selected entry, not just its name, through a dialog that works
// on copies of them.
void TEditMacorList::RenameEntry() {
    TMacroItem* item = selectedItem();
    if (!item)
        return;
    TEditMacorItemDlg dlg(this);
    dlg.edtName->setText(item->Caption);
    dlg.chkFirstLevel->setChecked(item->ShowInMainMenu);
    dlg.edtPos->setText(rtl::IntToStr(item->MenuPos));
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return;
    item->Caption = dlg.edtName->text();
    item->ShowInMainMenu = dlg.chkFirstLevel->isChecked();
    // Text that is no integer keeps the old position: with 3 stored, "5 " gives 5 and "abc" leaves
    // 3.
    item->MenuPos = rtl::StrToIntDef(dlg.edtPos->text().trimmed(), item->MenuPos);
    // The row shows its own copy of the caption and must be updated with the entry.
    lvList->currentItem()->setText(item->Caption);
}

// Appends the entry of a single file. The result is false, with a message shown, when the file
// can't be opened or read.
bool TEditMacorList::OpenEntryFile(const QString& path) {
    // Read into an entry of its own: a file that fails adds nothing.
    TMacroItem read;
    bool ok = false;
    try {
        QFile file(path);
        ok = file.open(QIODevice::ReadOnly) && read.LoadfromStream(&file);
    } catch (const model::TBudgetException& e) {
        // The exception carries its own message, shown in place of the general one for damaged
        // files.
        ShowError(e.Message());
        return false;
    }
    if (!ok) {
        ShowError(damagedText(path));
        return false;
    }
    // Reached only after a complete read; list and rows grow together at the end.
    FList.AddItem()->Assign(read);
    lvList->addItem(read.Caption);
    return true;
}

// False without a message when no entry is selected, and false with one when writing fails.
bool TEditMacorList::SaveEntryFile(const QString& path) {
    TMacroItem* item = selectedItem();
    if (!item)
        return false;
    // Written beside the target and renamed over it once complete.
    QSaveFile file(path);
    // The order matters: commit runs only if opening and writing both succeeded. Otherwise the
    // QSaveFile is destroyed uncommitted and an existing target keeps its content.
    if (!file.open(QIODevice::WriteOnly) || !item->SavetoStream(&file, model::CurrentFileVersion) || !file.commit()) {
        ShowError(QStringLiteral("无法写入文件“%1”。").arg(path));
        return false;
    }
    return true;
}

// Replaces the whole list, menu caption included, with the one in the file; the present entries
// are not merged.
bool TEditMacorList::OpenSchemeFile(const QString& path) {
    // Read into a list of its own: a damaged or too new file leaves the list as it was.
    TMacroList read;
    bool ok = false;
    try {
        ok = read.Loadfromfile(path);
    } catch (const model::TBudgetException& e) {
        ShowError(e.Message());
        return false;
    }
    if (!ok) {
        ShowError(damagedText(path));
        return false;
    }
    FList.Assign(read);
    // The box must follow the list, since its text is written back into MenuCaption on saving a
    // scheme and on closing.
    edtCaption->setText(FList.MenuCaption);
    fillRows();
    return true;
}

bool TEditMacorList::SaveSchemeFile(const QString& path) {
    // Typing in the box doesn't touch the list, so the caption is brought over before writing. It
    // stays in the list even if the write fails.
    FList.MenuCaption = edtCaption->text();
    if (!FList.Savetofile(path)) {
        ShowError(QStringLiteral("无法写入文件“%1”。").arg(path));
        return false;
    }
    return true;
}

void ShowEditMacorList(TMacroList& list) {
    TEditMacorList dlg(list, QApplication::activeWindow());
    ExecDialog(&dlg);
    // Done whatever way the dialog was closed: its result is not looked at, in line with entry
    // edits that can't be cancelled either.
    list.MenuCaption = dlg.edtCaption->text();
}

}  // namespace qv::app
