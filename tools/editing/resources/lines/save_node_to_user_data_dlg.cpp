/*
 * Lets the user pick a page of an enterprise library and saves one row or a list of rows into it.
 * BuildUserLibraryTree loads the libraries into FTree and mirrors them as a two-level tree, in
 * which items carry the library's index and, for pages, a raw page pointer. SelectedLibrary and
 * SelectedPage read these back from the current item. The two free functions at the end set up the
 * dialog, run it and save after OK; they must save while the dialog still exists, because the
 * selected page belongs to a library file held by its tree.
 */
#include "tools/editing/resources/lines/save_node_to_user_data_dlg.h"

#include "app/windows/base_dlg.h"
#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/base_file.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

namespace {

// Library and page items both carry the index under kLibraryRole; kPageRole is set on page items
// alone, which is how the two levels are told apart.
constexpr int kLibraryRole = Qt::UserRole;
constexpr int kPageRole = Qt::UserRole + 1;

documents::TBudgetDataBase* libraryDataBase() {
    app::TShareData* data = app::ShareData();
    // Null when there is no shared data; Build then yields an empty list and OK can find no page.
    return data ? data->BudgetDataBase.get() : nullptr;
}

}  // namespace

TSaveDENodeToUserData::TSaveDENodeToUserData(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("保存到企业定额"));
    setObjectName(QStringLiteral("TSaveDENodeToUserData"));
    resize(560, 460);
    auto* layout = new QHBoxLayout(this);
    tv1 = new QTreeWidget(this);
    tv1->setHeaderHidden(true);
    tv1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With this policy the tree shows its own actions as the context menu, so the two actions
    // created below must be added to tv1 to appear there.
    tv1->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(tv1, 1);
    auto* right = new QVBoxLayout;
    auto* grid = new QGridLayout;
    edtCode = new QLineEdit(this);
    cbbUnit = new QComboBox(this);
    cbbUnit->setEditable(true);
    for (const char* u : {"m", "m2", "m3", "t", "kg", "工日", "台班", "组", "个", "台", "付", "套", "座", "处", "块",
                          "只", "项"})
        cbbUnit->addItem(QString::fromUtf8(u));
    mmoName = new QPlainTextEdit(this);
    grid->addWidget(new QLabel(QStringLiteral("编号：   "), this), 0, 0);
    grid->addWidget(edtCode, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("单位：  "), this), 1, 0);
    grid->addWidget(cbbUnit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("名称：  "), this), 2, 0, Qt::AlignTop);
    grid->addWidget(mmoName, 2, 1);
    right->addLayout(grid, 1);
    chknotSaveDE = new QCheckBox(QStringLiteral("不保存清单组价"), this);
    right->addWidget(chknotSaveDE);
    buttonrefresh = new QPushButton(QStringLiteral("重新加载"), this);
    buttonAddFB = new QPushButton(QStringLiteral("添加分部"), this);
    buttonOk = new QPushButton(QStringLiteral("确定"), this);
    buttonCancel = new QPushButton(QStringLiteral("取消"), this);
    auto* tools = new QHBoxLayout;
    tools->addWidget(buttonrefresh);
    tools->addWidget(buttonAddFB);
    right->addLayout(tools);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(buttonOk);
    buttons->addWidget(buttonCancel);
    right->addLayout(buttons);
    layout->addLayout(right, 1);
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter in the code field
    // could press one of them, such as the reload button.
    for (QPushButton* b : {buttonrefresh, buttonAddFB, buttonOk, buttonCancel})
        b->setAutoDefault(false);

    auto* reload = new QAction(QStringLiteral("重新加载"), tv1);
    auto* addPart = new QAction(QStringLiteral("添加分部"), tv1);
    tv1->addAction(reload);
    tv1->addAction(addPart);
    // Reads FDataBase and FAttrib at the moment of the click, so a reload repeats the last build
    // with the same filter.
    auto rebuild = [this] { BuildUserLibraryTree(FDataBase, FAttrib); };
    connect(reload, &QAction::triggered, this, rebuild);
    connect(buttonrefresh, &QPushButton::clicked, this, rebuild);
    connect(addPart, &QAction::triggered, this, &TSaveDENodeToUserData::AddPart);
    connect(buttonAddFB, &QPushButton::clicked, this, &TSaveDENodeToUserData::AddPart);
    // The signal also fires when the tree is cleared or rebuilt, which keeps the button and the
    // menu action in step with whether a library is selected.
    connect(tv1, &QTreeWidget::currentItemChanged, this,
            [this, addPart] {
                buttonAddFB->setEnabled(SelectedLibrary() >= 0);
                addPart->setEnabled(SelectedLibrary() >= 0);
            });
    connect(buttonOk, &QPushButton::clicked, this, &TSaveDENodeToUserData::okClick);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    buttonAddFB->setEnabled(false);
}

void TSaveDENodeToUserData::addPageItem(QTreeWidgetItem* ARoot, model::TSheetNode* APage) {
    auto* item = new QTreeWidgetItem(ARoot, QStringList{APage->GetTitle()});
    // The index is copied from the library item, so SelectedLibrary gives the same answer on a
    // page as on its library.
    item->setData(0, kLibraryRole, ARoot->data(0, kLibraryRole));
    item->setData(0, kPageRole, QVariant::fromValue<void*>(APage));
    item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
}

void TSaveDENodeToUserData::BuildUserLibraryTree(documents::TBudgetDataBase* ADataBase, int AAttrib) {
    FDataBase = ADataBase;
    FAttrib = AAttrib;
    // The items must go before FTree.Build, which destroys the old files and with them the pages
    // the items point to. Pages added but not yet saved are lost here, as the libraries are read
    // from disk again.
    tv1->clear();
    FTree.Build(ADataBase, AAttrib);
    for (size_t i = 0; i < FTree.Libraries.size(); ++i) {
        const TUserLibrary& lib = FTree.Libraries[i];
        auto* root = new QTreeWidgetItem(tv1, QStringList{lib.Caption});
        // The index is the position in FTree.Libraries, so that vector must not be reordered or
        // shortened while the tree shows it.
        root->setData(0, kLibraryRole, int(i));
        root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        model::TStructRoot* r = lib.File->StructRoot();
        for (int p = 0; p < r->GetSheetCount(); ++p)
            addPageItem(root, r->GetSheetNodes(p));
    }
    tv1->expandAll();
    // Selecting the first library enables the add button through currentItemChanged. It is not a
    // page, so OK still asks for one.
    if (tv1->topLevelItemCount() > 0)
        tv1->setCurrentItem(tv1->topLevelItem(0));
    if (!FTree.Errors.isEmpty())
        app::ShowError(FTree.Errors.join(u'\n'));
}

int TSaveDENodeToUserData::SelectedLibrary() const {
    QTreeWidgetItem* item = tv1->currentItem();
    return item ? item->data(0, kLibraryRole).toInt() : -1;
}

model::TSheetNode* TSaveDENodeToUserData::SelectedPage() const {
    QTreeWidgetItem* item = tv1->currentItem();
    // On a library item kPageRole is unset, and the empty variant converts to a null pointer, so
    // null means either no selection or a library.
    return item ? static_cast<model::TSheetNode*>(item->data(0, kPageRole).value<void*>()) : nullptr;
}

void TSaveDENodeToUserData::AddPart() {
    const int library = SelectedLibrary();
    if (library < 0 || !tv1->currentItem())
        return;
    QString title;
    if (!app::ShowInputQuery(QStringLiteral("提示"), QStringLiteral("请输入分部名称"), title))
        return;
    model::TSheetNode* page = FTree.AddPage(library, title);
    // The tree has just two levels, so the library item is the parent of a selected page or the
    // selected item itself.
    QTreeWidgetItem* root = tv1->currentItem()->parent() ? tv1->currentItem()->parent() : tv1->currentItem();
    addPageItem(root, page);
    tv1->expandAll();
}

void TSaveDENodeToUserData::okClick() {
    // Returning without accept keeps the dialog open, with the typed fields intact, until a page
    // is chosen.
    if (!SelectedPage()) {
        app::ShowMessage(app::TMessageKind::mkWarning, QStringLiteral("提示"), QStringLiteral("请选择一个分部"));
        return;
    }
    accept();
}

TUserDataFields TSaveDENodeToUserData::Fields() const {
    // The values follow the member order of TUserDataFields: Code, Units, Name, NotSaveDE. The
    // first three are all strings, so a swap would compile unnoticed.
    return {edtCode->text(), cbbUnit->currentText(), mmoName->toPlainText(), chknotSaveDE->isChecked()};
}

bool SaveNodeToUserData(model::TObjectNode* ANode) {
    if (!ANode || !ANode->View)
        return false;
    TSaveDENodeToUserData dlg(app::MainWindow());
    dlg.edtCode->setText(ANode->View->GetCode());
    dlg.cbbUnit->setCurrentText(ANode->View->GetUnits());
    dlg.mmoName->setPlainText(ANode->View->GetName());
    dlg.BuildUserLibraryTree(libraryDataBase(), ANode->Attrib);
    dlg.ApplyFontSize(true);
    // The page test backs up okClick: a page is required here too before anything is saved. A
    // selected page also guarantees a library index, so it needs no check of its own.
    if (app::ExecDialog(&dlg) != QDialog::Accepted || !dlg.SelectedPage())
        return false;
    const int library = dlg.SelectedLibrary();
    QString error;
    if (!SaveOneNode(dlg.Tree().Libraries[size_t(library)], dlg.SelectedPage(), ANode, dlg.Fields(), &error)) {
        // SaveOneNode returns false without a text when it refuses the row's kind; no empty error
        // box is shown then.
        if (!error.isEmpty())
            app::ShowError(error);
        return false;
    }
    return true;
}

bool SaveNodesToUserData(const std::vector<model::TObjectNode*>& ANodes) {
    TSaveDENodeToUserData dlg(app::MainWindow());
    // The three fields describe a single row, so they are disabled for a list, whose rows keep
    // their own code, unit and name.
    dlg.edtCode->setEnabled(false);
    dlg.cbbUnit->setEnabled(false);
    dlg.mmoName->setEnabled(false);
    // The rows may be of different kinds, so libraries of every kind are offered; SaveNodeList
    // then takes the rows that fit the chosen one.
    dlg.BuildUserLibraryTree(libraryDataBase(), -1);
    dlg.ApplyFontSize(true);
    if (app::ExecDialog(&dlg) != QDialog::Accepted || !dlg.SelectedPage())
        return false;
    QString error;
    const int added = SaveNodeList(dlg.Tree().Libraries[size_t(dlg.SelectedLibrary())], dlg.SelectedPage(), ANodes,
                                   dlg.chknotSaveDE->isChecked(), &error);
    // Only a failed write is negative. A result of 0, when no row fitted the library, also ends in
    // true.
    if (added < 0) {
        app::ShowError(error);
        return false;
    }
    return true;
}

}  // namespace qv::tools::editing
