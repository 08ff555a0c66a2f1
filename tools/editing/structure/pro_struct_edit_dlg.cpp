/*
 * Shows a project's structure as an editable tree grid in a modal dialog, while TProStructEdit
 * holds the rules and changes the model. Each row carries the pointer of its node and FItems leads
 * from node to row, so the two must be kept in step whenever rows are built or removed. Moves and
 * additions reach the model at once and the grid follows; deletions are listed, and cell texts not
 * written at once wait in the rows until OK. FFilling marks writes made by the code itself, so
 * that the change handlers do not take them for user edits. ShowProStructEditDlg builds the
 * dialog, settles the manager right, runs it, then applies or reverts.
 */
#include "tools/editing/structure/pro_struct_edit_dlg.h"

#include "app/windows/base_childwin.h"
#include "app/system/client_system.h"
#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "app/system/skin_source.h"
#include "app/system/user_class.h"
#include "cloud/coop_project_requests.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/structure/joint_class.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tools/editing/dialog_helpers.h"
#include "tools/editing/structure/pro_struct_edit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace qv::tools::editing {

using model::TStructNode;

namespace {
// The row's node is kept as a void pointer under this role in column 0, apart from the display
// text of that column.
constexpr int kNodeRole = Qt::UserRole + 1;

// The order must match TStructColumn, because the header labels are assigned by position: entry 4,
// "专业类型", heads scType. There are 21 entries, as many as scColumnCount.
const QStringList& captions() {
    static const QStringList c = {
        QStringLiteral("图示"), QStringLiteral("特征"), QStringLiteral("代码"), QStringLiteral("名称"),
        QStringLiteral("专业类型"), QStringLiteral("专业符"), QStringLiteral("取费"), QStringLiteral("建筑面积"),
        QStringLiteral("清单号"), QStringLiteral("定额库索引"), QStringLiteral("清单库索引"), QStringLiteral("A文本"),
        QStringLiteral("B文本"), QStringLiteral("C文本"), QStringLiteral("D文本"), QStringLiteral("A单价"),
        QStringLiteral("B单价"), QStringLiteral("C单价"), QStringLiteral("D单价"), QStringLiteral("页面"),
        QStringLiteral("国标清单补充前缀符,列如AA,AB")};
    return c;
}

// A null item gives null, and so does an item whose role was never set, so callers can pass the
// current item without testing it first.
TStructNode* nodeOf(QTreeWidgetItem* item) {
    return item ? static_cast<TStructNode*>(item->data(0, kNodeRole).value<void*>()) : nullptr;
}

// Counts the structure nodes that stand before n under its parent. Children of other types have no
// row and are left out: for the children structure, other, n, the model index of n is 2 but the
// result is 1. A node without a parent gives 0.
int structRowIndex(const TStructNode* n) {
    int index = 0;
    const model::TObjectNode* p = n->ParentNode();
    for (int i = 0; p && i < p->IndexOf(n); ++i)
        if (p->Nodes(i)->NodeType == model::ntStruct)
            ++index;
    return index;
}

}  // namespace

// The pick list of "专业类型": the template names of the row's kind; choosing writes the
// template's fee code and pages at once.
class TStructTypeDelegate : public QStyledItemDelegate {
public:
    explicit TStructTypeDelegate(TProStructEditDlg* dlg) : QStyledItemDelegate(dlg), FDlg(dlg) {}
    // Returning null keeps the cell closed, so mayEdit decides here for all columns. The type
    // column gets a pick list, the others the standard editor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
        QTreeWidgetItem* item = FDlg->lstProStruct->itemFromIndex(index);
        if (!FDlg->mayEdit(item, index.column()))
            return nullptr;
        if (index.column() != scType)
            return QStyledItemDelegate::createEditor(parent, o, index);
        auto* box = new QComboBox(parent);
        // The blank entry comes first, so a row can be set back to no type. The entries are added
        // before the signal is connected, since the first one added becomes current and would
        // otherwise count as a choice.
        box->addItem(QString());
        box->addItems(FDlg->FEdit->TemplateNames(nodeOf(item)));
        box->setMaxVisibleItems(20);
        // Reacts while the list is still open, before the editor commits: TypeChanged works on a
        // copy of the row's cells and setCells puts the result back without triggering
        // cellChanged.
        connect(box, &QComboBox::currentTextChanged, FDlg, [dlg = FDlg, item](const QString& text) {
            if (dlg->FFilling)
                return;
            QStringList cells = dlg->cellsOf(item);
            dlg->FEdit->TypeChanged(nodeOf(item), text, cells);
            dlg->setCells(item, cells);
        });
        return box;
    }
    // Showing the present value changes the box's current text. FFilling is raised meanwhile, or
    // merely opening the editor would run TypeChanged and write to the model.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const bool was = FDlg->FFilling;
            FDlg->FFilling = true;
            box->setCurrentText(index.data().toString());
            FDlg->FFilling = was;
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    // This write raises itemChanged, so the chosen name also passes through cellChanged and
    // CellEdited. The cells that depend on the type were already updated when the choice was made.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, box->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // Also the delegate's QObject parent: the dialog owns the delegate, not the other way round.
    TProStructEditDlg* FDlg;
};

// AFile must not be null, because its Version is read below. The signals are connected before the
// grid is filled, so the filling has to run under FFilling.
TProStructEditDlg::TProStructEditDlg(documents::TProjectFile* AFile, bool ANewProject, QWidget* AParent)
    : TBaseDlg(AParent), FEdit(std::make_unique<TProStructEdit>(AFile, ANewProject)), FFile(AFile) {
    setWindowTitle(QStringLiteral("项目结构设置"));
    setObjectName(QStringLiteral("TProStructEditDlg"));
    resize(980, 560);
    auto* layout = new QVBoxLayout(this);
    tbStruct = new QToolBar(this);
    tbStruct->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    actMoveUp = tbStruct->addAction(style()->standardIcon(QStyle::SP_ArrowUp), QStringLiteral("上移"));
    actMoveDown = tbStruct->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("下移"));
    actNewDW = tbStruct->addAction(style()->standardIcon(QStyle::SP_DirIcon), QStringLiteral("单位工程"));
    actNewZY = tbStruct->addAction(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("专业工程"));
    actDel = tbStruct->addAction(style()->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("删除工程"));
    // Offered in the context menu but not on the toolbar. Checked means that more columns are
    // shown, see SetStructColumns.
    act_SimpleView = new QAction(QStringLiteral("显示更多列"), this);
    act_SimpleView->setCheckable(true);
    layout->addWidget(tbStruct);

    lstProStruct = new QTreeWidget(this);
    lstProStruct->setObjectName(QStringLiteral("lstProStruct"));
    lstProStruct->setColumnCount(scColumnCount);
    lstProStruct->setHeaderLabels(captions());
    lstProStruct->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::SelectedClicked);
    lstProStruct->setItemDelegate(new TStructTypeDelegate(this));
    lstProStruct->setContextMenuPolicy(Qt::CustomContextMenu);
    lstProStruct->header()->setStretchLastSection(false);
    lstProStruct->setColumnWidth(scPicture, 60);
    lstProStruct->setColumnWidth(scName, 220);
    lstProStruct->setColumnWidth(scType, 160);
    lstProStruct->setColumnWidth(scPrefix, 220);
    layout->addWidget(lstProStruct, 1);

    auto* bottom = new QHBoxLayout;
    chkProInRoot = new QCheckBox(QStringLiteral("允许整体可建专业工程"), this);
    btnLockCloud = new QPushButton(QStringLiteral("云工程解锁"), this);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    bottom->addWidget(chkProInRoot);
    bottom->addSpacing(30);
    bottom->addWidget(btnLockCloud);
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    layout->addLayout(bottom);

    auto* menu = new QMenu(this);
    menu->addAction(actNewDW);
    menu->addAction(actNewZY);
    menu->addAction(actDel);
    menu->addAction(act_SimpleView);
    connect(lstProStruct, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(lstProStruct->viewport()->mapToGlobal(p)); });
    connect(actMoveUp, &QAction::triggered, this, [this] { actMoveExecute(true); });
    connect(actMoveDown, &QAction::triggered, this, [this] { actMoveExecute(false); });
    connect(actNewDW, &QAction::triggered, this, &TProStructEditDlg::actNewDWExecute);
    connect(actNewZY, &QAction::triggered, this, &TProStructEditDlg::actNewZYExecute);
    connect(actDel, &QAction::triggered, this, &TProStructEditDlg::actDelExecute);
    connect(act_SimpleView, &QAction::toggled, this, [this] { SetStructColumns(); });
    connect(btnLockCloud, &QPushButton::clicked, this, &TProStructEditDlg::actLockCloudProExecute);
    connect(btnOK, &QPushButton::clicked, this, &TProStructEditDlg::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TProStructEditDlg::reject);
    connect(lstProStruct, &QTreeWidget::itemChanged, this, &TProStructEditDlg::cellChanged);
    // Not guarded by FFilling: the actions are refreshed for focus changes made by code too,
    // including the first one during filling.
    connect(lstProStruct, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
    connect(chkProInRoot, &QCheckBox::toggled, this, [this](bool on) {
        if (FFilling)
            return;
        // When the change is refused, the box has already toggled, so it is set back to the
        // model's value. FFilling keeps that from calling this handler again.
        if (!FEdit->SetTradesUnderRoot(IsAdminMode(), on)) {
            const bool was = FFilling;
            FFilling = true;
            chkProInRoot->setChecked(FEdit->TradesUnderRoot());
            FFilling = was;
        }
    });

    // The icons must exist before FillStructRows, which copies them into the rows. Without a skin
    // source the image list is null, and a standard icon is passed along for each kind.
    const app::TImageList* images = app::SkinSource() ? &app::SkinSource()->ImageListStructTree : nullptr;
    FRootIcon = ListIcon(images, 0, QStyle::SP_DirIcon);
    FUnitIcon = ListIcon(images, 2, QStyle::SP_DirIcon);
    FTradeIcon = ListIcon(images, 4, QStyle::SP_FileIcon);
    ApplyResourceTexts();
    {
        // Without the guard, setting the check box would be taken for a click and go to
        // SetTradesUnderRoot. The old value is restored instead of false, so that guarded blocks
        // can be nested.
        const bool was = FFilling;
        FFilling = true;
        FillStructRows();
        chkProInRoot->setChecked(FEdit->TradesUnderRoot());
        SetStructColumns();
        FFilling = was;
    }
    const bool cloud = FFile->Version->IsCloudProject;
    const app::TClientSystem* system = app::ClientSystem();
    auto* window = qobject_cast<app::TBaseChildwin*>(GetActiveChildwin());
    const QString tempFolder = system ? system->GetTempDir() : QString();
    // Unlocking is offered for cloud projects, except when the active window's file lies under the
    // temporary folder. The isEmpty test is needed because every string contains the empty string:
    // an unknown folder would hide the button for any window.
    btnLockCloud->setVisible(cloud && !(window && !tempFolder.isEmpty() && window->FileName.contains(tempFolder)));
    btnLockCloud->setEnabled(FFile->FileStatusMod() == 0);
    ApplyFontSize(true);
    UpdateActions();
}

// Defined here, where TProStructEdit is a complete type, as the unique_ptr needs that to delete
// it.
TProStructEditDlg::~TProStructEditDlg() = default;

// Combines the base dialog's answer with the cloud state. FIsProjectManager is set after
// construction by ShowProStructEditDlg, so action states worked out before that must be refreshed.
bool TProStructEditDlg::IsReadOnly() const {
    return StructEditReadOnly(TBaseDlg::IsReadOnly(), FFile->Version->IsCloudProject, FFile->FileStatusMod(),
                              FIsProjectManager);
}

void TProStructEditDlg::ApplyResourceTexts() {
    actNewDW->setText(EditionString(0));
    actNewZY->setText(EditionString(1));
}

// Rebuilds the whole grid from the edited root, which must not be null. Clearing the grid destroys
// its items, so FItems is emptied with it and holds no pointers to dead rows. The root row ends up
// focused.
void TProStructEditDlg::FillStructRows() {
    lstProStruct->setUpdatesEnabled(false);
    lstProStruct->clear();
    FItems.clear();
    addRow(nullptr, FEdit->Root());
    lstProStruct->expandAll();
    lstProStruct->setUpdatesEnabled(true);
    if (lstProStruct->topLevelItemCount() > 0)
        lstProStruct->setCurrentItem(lstProStruct->topLevelItem(0));
}

// A null parent makes a top-level row. The new row goes behind the existing ones, and the grid
// owns it from then on.
QTreeWidgetItem* TProStructEditDlg::addRow(QTreeWidgetItem* parent, TStructNode* n) {
    // The rows are built apart and join the grid whole: one insertion instead of one per cell.
    QTreeWidgetItem* item = buildRow(n);
    if (parent)
        parent->addChild(item);
    else
        lstProStruct->addTopLevelItem(item);
    return item;
}

// Builds the row and, by recursion, the rows of its structure children, and enters each in FItems.
// Children of other types are passed over. Until the finished row joins the grid it belongs to no
// widget, so its changes raise no itemChanged.
QTreeWidgetItem* TProStructEditDlg::buildRow(TStructNode* n) {
    auto* item = new QTreeWidgetItem(FEdit->RowCells(n));
    FItems.insert(n, item);
    item->setText(scPicture, QString());
    FillStructRow(item, n);
    for (int i = 0; i < n->NodeCount(); ++i)
        if (n->Nodes(i)->NodeType == model::ntStruct)
            item->addChild(buildRow(static_cast<TStructNode*>(n->Nodes(i))));
    return item;
}

// Sets the node pointer, the edit flag and the icon. These also raise itemChanged on a row already
// in the grid, hence the guard.
void TProStructEditDlg::FillStructRow(QTreeWidgetItem* item, TStructNode* n) {
    const bool was = FFilling;
    FFilling = true;
    item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(n)));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // The numbers are the image indexes used in the constructor: 0 for the root, 4 for a trade, 2
    // for everything else, which gets the unit icon.
    const int picture = n->Attrib == model::saRoot ? 0 : n->Attrib == model::saPro ? 4 : 2;
    item->setIcon(scPicture, n->Attrib == model::saPro ? FTradeIcon : picture == 0 ? FRootIcon : FUnitIcon);
    // A row still being built has no tree widget and already got its texts from the
    // QTreeWidgetItem constructor, so RowCells is not asked twice.
    if (item->treeWidget())
        setCells(item, FEdit->RowCells(n));
    FFilling = was;
}

// The list is indexed by column number and always has scColumnCount entries, so cells[scType] is
// valid for any row.
QStringList TProStructEditDlg::cellsOf(QTreeWidgetItem* item) const {
    QStringList c;
    for (int i = 0; i < scColumnCount; ++i)
        c << item->text(i);
    return c;
}

// Column 0 is skipped because it shows just an icon. A list shorter than the grid leaves the
// remaining cells as they are, and equal texts are not written again. The guard stops cellChanged
// from answering its own updates.
void TProStructEditDlg::setCells(QTreeWidgetItem* item, const QStringList& cells) {
    const bool was = FFilling;
    FFilling = true;
    for (int i = 1; i < scColumnCount && i < cells.size(); ++i)
        if (item->text(i) != cells[i])
            item->setText(i, cells[i]);
    FFilling = was;
}

// Columns fall into three groups: some follow the "显示更多列" switch, columns 11 to 19 (scTextA to
// scVisiblePage) follow template mode, and the rest stay visible. The check box for trades under
// the root follows the switch as well.
void TProStructEditDlg::SetStructColumns() {
    const bool more = act_SimpleView->isChecked();
    for (int c : {scIndStr, scCodeid, scBidStr, scFeeCode, scRationIndex, scBillIndex})
        lstProStruct->setColumnHidden(c, !more);
    for (int c = scTextA; c <= scVisiblePage; ++c)
        lstProStruct->setColumnHidden(c, !FEdit->TemplateMode());
    lstProStruct->setColumnHidden(scPrefix, false);
    chkProInRoot->setVisible(more);
}

TStructNode* TProStructEditDlg::FocusedNode() const { return nodeOf(lstProStruct->currentItem()); }

// Gives null for a node without a row, for example one whose row was removed when it was listed
// for deletion.
QTreeWidgetItem* TProStructEditDlg::ItemOf(const TStructNode* n) const { return FItems.value(n); }

// Deleting an item deletes its child items too, so the whole subtree has to leave FItems first,
// while the node pointers can still be read from the rows. The model is not touched.
void TProStructEditDlg::removeRow(QTreeWidgetItem* item) {
    std::function<void(QTreeWidgetItem*)> forget = [&](QTreeWidgetItem* i) {
        FItems.remove(nodeOf(i));
        for (int c = 0; c < i->childCount(); ++c)
            forget(i->child(c));
    };
    forget(item);
    delete item;
}

void TProStructEditDlg::FocusNode(TStructNode* n) {
    if (QTreeWidgetItem* item = ItemOf(n))
        lstProStruct->setCurrentItem(item);
}

// The gate for the delegate and for EditCell. A missing node is tested first, since the later
// tests need one. The picture and page columns are never edited.
bool TProStructEditDlg::mayEdit(QTreeWidgetItem* item, int col) const {
    TStructNode* n = nodeOf(item);
    if (!n || !FEdit->Editable(IsReadOnly()) || col == scPicture || col == scVisiblePage || !FEdit->CanEditNode(n))
        return false;
    // A node with a joint class can be edited by its own editor alone: Editor.User must equal the
    // login name. Without a user object the answer is no.
    if (model::TJointClass* joint = n->GetJointClass()) {
        const app::TUserClass* user = app::UserClass();
        return user && joint->Editor.User == user->JointLoginName;
    }
    return true;
}

// Does from code what the pick list does for a user: a type is passed to TypeChanged first, then
// the text is set. setText runs outside the guard on purpose, so that cellChanged handles it like
// a typed value.
void TProStructEditDlg::EditCell(TStructNode* n, int col, const QString& text) {
    QTreeWidgetItem* item = ItemOf(n);
    if (!item || !mayEdit(item, col))
        return;
    if (col == scType) {
        QStringList cells = cellsOf(item);
        FEdit->TypeChanged(n, text, cells);
        setCells(item, cells);
    }
    item->setText(col, text);
}

// Passes a user's edit to the model. When CellEdited returns false, the text simply stays in the
// row until ShowProStructEditDlg reads the rows on OK. When it returns true, the cells it may have
// changed are put back into the row.
void TProStructEditDlg::cellChanged(QTreeWidgetItem* item, int col) {
    if (FFilling)
        return;
    TStructNode* n = nodeOf(item);
    if (!n)
        return;
    QStringList cells = cellsOf(item);
    if (FEdit->CellEdited(n, col, cells))
        setCells(item, cells);
}

void TProStructEditDlg::UpdateActions() {
    TStructNode* n = FocusedNode();
    const bool readOnly = IsReadOnly();
    const bool editable = FEdit->Editable(readOnly);
    // A read-only structure shows its cells on the info-tip colour.
    QPalette look = palette();
    if (!editable)
        look.setColor(QPalette::Base, look.color(QPalette::ToolTipBase));
    // This method runs on each focus change, so the palette is set only when the base colour
    // really differs. As look starts from the dialog's palette, an editable structure gets the
    // normal colour back.
    if (lstProStruct->palette().color(QPalette::Base) != look.color(QPalette::Base))
        lstProStruct->setPalette(look);
    actMoveUp->setEnabled(editable && FEdit->CanMoveUp(n));
    actMoveDown->setEnabled(editable && FEdit->CanMoveDown(n));
    actNewDW->setEnabled(editable && FEdit->CanAddUnit(n));
    actNewZY->setEnabled(editable && FEdit->CanAddTrade(n));
    actDel->setEnabled(editable && FEdit->CanDelete(n));
}

// To be called after the model has moved the node, because both the new parent and the position
// are read from it. Without a row for the node or for its parent nothing happens.
void TProStructEditDlg::placeRow(TStructNode* n) {
    // The moved row follows its node: one row taken out and put in again, no refill.
    QTreeWidgetItem* item = ItemOf(n);
    QTreeWidgetItem* parentItem = ItemOf(static_cast<TStructNode*>(n->ParentNode()));
    if (!item || !parentItem)
        return;
    const bool was = FFilling;
    FFilling = true;
    QTreeWidgetItem* oldParent = item->parent();
    // Read before the row is taken out, as the grid does not keep the expanded state of a removed
    // row.
    const bool expanded = item->isExpanded();
    oldParent->removeChild(item);
    parentItem->insertChild(structRowIndex(n), item);
    item->setExpanded(expanded);
    parentItem->setExpanded(true);
    FFilling = was;
    lstProStruct->setCurrentItem(item);
}

void TProStructEditDlg::actMoveExecute(bool up) {
    TStructNode* n = FocusedNode();
    if (!n || !FEdit->Editable(IsReadOnly()))
        return;
    // The editor on the current cell is closed before its row is taken out of the grid.
    lstProStruct->closePersistentEditor(lstProStruct->currentItem(), lstProStruct->currentColumn());
    // For Refused and None the model is unchanged, so the row stays where it is.
    if ((up ? FEdit->MoveUp(n) : FEdit->MoveDown(n)) == TStructMove::Moved)
        placeRow(n);
    UpdateActions();
}

void TProStructEditDlg::actNewDWExecute() {
    // An open cell editor loses the focus here, and the delegate's standard handling then commits
    // its text before the structure changes.
    lstProStruct->setFocus();
    if (!FEdit->Editable(IsReadOnly()) || !FEdit->CanAddUnit(FocusedNode()))
        return;
    if (TStructNode* n = FEdit->AddUnit()) {
        // AddUnit puts the unit under the edited root whatever is focused, and the root is
        // top-level row 0.
        QTreeWidgetItem* row = addRow(lstProStruct->topLevelItem(0), n);
        lstProStruct->topLevelItem(0)->setExpanded(true);
        lstProStruct->setCurrentItem(row);
    }
    UpdateActions();
}

void TProStructEditDlg::actNewZYExecute() {
    lstProStruct->setFocus();
    TStructNode* f = FocusedNode();
    if (!FEdit->Editable(IsReadOnly()) || !FEdit->CanAddTrade(f))
        return;
    if (TStructNode* n = FEdit->AddTrade(f)) {
        // AddTrade chooses the target itself, so the parent row is found through the new node and
        // not through the focused one.
        QTreeWidgetItem* parent = ItemOf(static_cast<TStructNode*>(n->ParentNode()));
        QTreeWidgetItem* row = addRow(parent, n);
        parent->setExpanded(true);
        lstProStruct->setCurrentItem(row);
    }
    UpdateActions();
}

// The node is only listed and stays in the model until OK; its row and the rows below it go at
// once. Because they are gone, neither accept nor the writing of the rows on OK meets the deleted
// nodes.
void TProStructEditDlg::actDelExecute() {
    TStructNode* n = FocusedNode();
    if (!FEdit->Editable(IsReadOnly()) || !FEdit->CanDelete(n))
        return;
    if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("询问"), QStringLiteral("确定删除?")))
        return;
    QTreeWidgetItem* item = ItemOf(n);
    FEdit->ListForDeletion(n);
    removeRow(item);
    UpdateActions();
}

void TProStructEditDlg::actLockCloudProExecute() {
    if (!app::ConfirmYesNo(QStringLiteral("解锁后云工程变为普通工程，不可撤销，是否确认解锁")))
        return;
    // Rows are collected first and removed after the walk, since deleting one would upset the
    // running iterator. It follows that a parent whose children are all collected still counts
    // them here: it is kept and loses just its joint class.
    std::vector<QTreeWidgetItem*> drop;
    for (QTreeWidgetItemIterator it(lstProStruct); *it; ++it) {
        TStructNode* n = nodeOf(*it);
        model::TJointClass* joint = n ? n->GetJointClass() : nullptr;
        if (joint && !joint->HasPower() && (*it)->childCount() == 0)
            drop.push_back(*it);
        else if (joint)
            n->DeleteJointClass();
    }
    for (QTreeWidgetItem* item : drop) {
        FEdit->ListForDeletion(nodeOf(item));
        removeRow(item);
    }
    FFile->Version->IsCloudProject = false;
    app::ShowInfo(QStringLiteral("云工程解锁完成"));
    accept();
}

// OK needs at least one trade. The rows are searched and not the model, because nodes listed for
// deletion are still in the model: if the single trade was deleted in the dialog, the message
// appears and the dialog stays open.
void TProStructEditDlg::accept() {
    for (QTreeWidgetItemIterator it(lstProStruct); *it; ++it)
        if (TStructNode* n = nodeOf(*it); n && n->Attrib == model::saPro) {
            TBaseDlg::accept();
            return;
        }
    app::ShowError(QStringLiteral("没有专业工程."));
}

// Returns true on OK. AModelChanged is optional and is cleared first, so it is defined even when
// AFile is null and no dialog appears.
bool ShowProStructEditDlg(documents::TProjectFile* AFile, bool ANewProject, bool* AModelChanged) {
    if (AModelChanged)
        *AModelChanged = false;
    if (!AFile)
        return false;
    TProStructEditDlg dlg(AFile, ANewProject, app::MainWindow());
    // A cloud project's structure is edited by its manager only; the server answers who that is.
    dlg.FIsProjectManager = false;
    const app::TUserClass* user = app::UserClass();
    const model::TJointClass* record = AFile->StructRoot() ? AFile->StructRoot()->GetJointClass() : nullptr;
    // The server is asked only for a cloud project with a logged-in user and a joint record on the
    // root. If any of these is missing, the user does not count as manager.
    if (AFile->Version->IsCloudProject && user && user->IsJointLoggedIn() && record)
        dlg.FIsProjectManager = cloud::CoopIsProjectManager(record->ProjectKey, user->JointLoginName);
    // The constructor already set the actions, but before the manager flag was known.
    dlg.UpdateActions();
    const bool ok = app::ExecDialog(&dlg) == QDialog::Accepted;
    // The dialog is closed but still alive here, so its rows and its editor object can be read.
    TProStructEdit& e = dlg.Edit();
    if (ok) {
        // Deletions come before the rows are written. removeRow has already taken the deleted
        // subtrees out of the grid, so the loop below does not reach a freed node.
        e.ApplyDeletions();
        e.ApplyAdditions();
        // In template mode the texts left in the rows are not written back.
        if (!e.TemplateMode()) {
            // Parents before their children, in tree order.
            for (QTreeWidgetItemIterator it(dlg.lstProStruct); *it; ++it) {
                auto* n = static_cast<TStructNode*>((*it)->data(0, kNodeRole).value<void*>());
                QStringList cells;
                // Cells are gathered in column order, the empty picture cell included, so that
                // positions in the list equal the TStructColumn values.
                for (int i = 0; i < scColumnCount; ++i)
                    cells << (*it)->text(i);
                e.ApplyStructRow(n, cells);
            }
        }
    } else {
        e.RevertAdditions();
    }
    // Read after both branches: moves and immediate edits reach the model while the dialog is
    // open, so the caller is told of changes after Cancel as well.
    if (AModelChanged)
        *AModelChanged = e.ModelChanged();
    return ok;
}

}  // namespace qv::tools::editing
