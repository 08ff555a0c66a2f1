/*
 * Implements a browser panel in which a combo picks a library group, a tree shows its libraries,
 * chapters and bills as they are opened, and a list shows the entries or guidance of the opened
 * node. Tree nodes and index rows hold a reference (library, entry, reload number) that is
 * resolved against the loaded index at each use. FFilling marks filling done by the code, during
 * which the combo and tree handlers return at once, while FBusy stops node opening, library
 * queries and inserts during a reverse query. Inserting and replacing hand the focused row, the
 * ticks or the tree's bill to TLibraryPlacement together with the host window.
 */
#include "libraries/browser/data_base_view_dlg.h"

#include "app/grid/budget_tree_list.h"
#include "app/grid/tree_widget.h"
#include "app/system/client_system.h"
#include "app/windows/base_childwin.h"
#include "app/windows/standard_icons.h"
#include "app/windows/message_boxes.h"
#include "app/windows/select_dialogs.h"
#include "app/windows/share_data.h"
#include "app/system/skin_source.h"
#include "app/grid/tree_list_rows.h"
#include "documents/library/data_index.h"
#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "libraries/browser/browser_host.h"
#include "libraries/browser/library_placement.h"
#include "libraries/browser/library_queries.h"
#include "libraries/windows/row_drag.h"
#include "model/nodes/bill_node.h"
#include "model/core/budget_exception.h"
#include "model/core/model_document.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "platform/messages/messages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::libraries {

using documents::TDataBaseItem;
using documents::TDataIndexItem;

namespace {
// The kind decides what a node may be resolved to. tkPlaceholder is an empty child standing for
// children not loaded yet, and tkResult heads a group of search hits; neither names a library, so
// TreeLibrary and TreeEntry return null for them.
enum TTreeKind { tkLibrary = 0, tkEntry = 1, tkPlaceholder = 2, tkResult = 3 };
constexpr int kKindRole = Qt::UserRole + 1;
// These three roles hold the parts of a TLibraryEntryRef. addTreeNode writes them and refOf reads
// them back, so the two must change together.
constexpr int kLibraryRole = Qt::UserRole + 2;
constexpr int kEntryRole = Qt::UserRole + 3;
constexpr int kReloadRole = Qt::UserRole + 4;

// The values are at once list column positions, indexes into the row texts and the AbsoluteIndex
// of the columns, so the order must match the columns table in buildLayout.
enum TListColumn { C_NUM = 0, C_Code = 1, C_Name = 2, C_UNIT = 3, C_Price = 4 };

// Text of a ticked check cell. An unticked cell holds "False", and an empty cell belongs to a row
// that cannot be ticked.
const QString kTrue = QStringLiteral("True");

// Null gives -1, which matches no kind. An item without the role would read as 0, which is
// tkLibrary, so code that creates a tree item must set kKindRole.
int kindOf(const QTreeWidgetItem* item) { return item ? item->data(0, kKindRole).toInt() : -1; }

TLibraryEntryRef refOf(const QTreeWidgetItem* item) {
    if (!item)
        return {};
    return {item->data(0, kLibraryRole).toInt(), item->data(0, kEntryRole).toInt(),
            item->data(0, kReloadRole).toULongLong()};
}

// Maps the tree's image numbers to standard icons. A number without a case of its own falls back
// to the file icon, as the 3 passed by QuickFind does.
QIcon styleIcon(QStyle* s, int image) {
    switch (image) {
    case 2: return s->standardIcon(QStyle::SP_DirIcon);
    case 6: return s->standardIcon(QStyle::SP_DriveHDIcon);
    case 8: return s->standardIcon(QStyle::SP_MessageBoxWarning);
    case 4:
    case 5: return s->standardIcon(QStyle::SP_FileDialogDetailedView);
    default: return s->standardIcon(QStyle::SP_FileIcon);
    }
}

// The style reads its standard icons from their image files at every call, which took most
// of opening a library tree; each image is asked for once per style.
QIcon imageIcon(int image) {
    // Held by QPointer so that a destroyed style reads as null. A new style that happens to get
    // the old one's address then still clears the cached icons.
    static QPointer<QStyle> cachedFor;
    static QHash<int, QIcon> icons;
    QStyle* s = QApplication::style();
    if (cachedFor != s) {
        icons.clear();
        cachedFor = s;
    }
    auto it = icons.find(image);
    if (it == icons.end())
        it = icons.insert(image, styleIcon(s, image));
    return *it;
}
}  // namespace

// A list row's entry: an index position, or a guidance entry the frame owns.
struct TDataBaseViewDlg::TListEntry {
    // Used when Guide is null. It is resolved again at each access, so the row does not hold a
    // pointer into an index that may be reloaded.
    TLibraryEntryRef Ref;
    // Set for guidance rows, which have no position in the index; the row then owns its entry, and
    // the entry dies with the row in clearList.
    std::unique_ptr<TDataIndexItem> Guide;
    // Copied when the row is made. A guidance row gets it from the library of the bill it was
    // fetched for.
    QString LibraryBid;
};

// The list's rows: only the check cell is edited, and it is the row entry's check flag.
class TBrowserRows : public app::TTreeListRows {
public:
    // Set by the dialog to RowEntry. While it is empty, SetText refuses every edit.
    std::function<TDataIndexItem*(app::TTreeListRow)> EntryOf;
    // Returns false for another column, a row whose entry no longer resolves, or a sub-heading.
    // The entry's flag is set before the cell text, so after an accepted edit both say the same.
    bool SetText(app::TTreeListRow row, int slot, const QString& text) override {
        if (slot != C_NUM)
            return false;
        TDataIndexItem* e = EntryOf ? EntryOf(row) : nullptr;
        if (!e || IsSubHeading(*e))
            return false;
        // Anything but "True" in some letter case counts as unticked, and the cell gets the normal
        // form: "TRUE" is stored as "True", while "1" is stored as "False".
        e->Selected = text.compare(kTrue, Qt::CaseInsensitive) == 0;
        return app::TTreeListRows::SetText(row, slot, e->Selected ? kTrue : QStringLiteral("False"));
    }
};

// FRows must exist before buildLayout, which hands it to the list as its source.
TDataBaseViewDlg::TDataBaseViewDlg(QWidget* parent)
    : TBaseFrame(parent), FRows(std::make_unique<TBrowserRows>()) {
    setObjectName(QStringLiteral("DataBaseViewDlg"));
    FRows->EntryOf = [this](app::TTreeListRow row) { return RowEntry(row); };
    buildLayout();
    buildActions();
}

// FRows is a member and is destroyed right after this body, while the list is a child widget that
// QWidget's destructor deletes later. Detaching the source first keeps the list from reaching rows
// that are gone.
TDataBaseViewDlg::~TDataBaseViewDlg() {
    lstDBBasicList->SetSource(nullptr);
}

// Serves two watched objects: the query panel, whose costly setup waits for its first Show, and
// the list's viewport, whose tooltips come from the cells. The Show event is passed on, the
// tooltip event is not.
bool TDataBaseViewDlg::eventFilter(QObject* watched, QEvent* e) {
    if (watched == pnlOfQuery && e->type() == QEvent::Show) {
        queryEditable();
        if (BtnOfQuery->icon().isNull())
            BtnOfQuery->setIcon(app::StandardIcon(this, QStyle::SP_FileDialogContentsView));
    }
    // The cell under the mouse shows its text as the hint, unless the description window shows.
    if (watched == lstDBBasicList->viewport() && e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QModelIndex at = lstDBBasicList->indexAt(help->pos());
        const bool intro = app::DataBaseIntroDlg()->isVisible();
        const QString text = at.isValid() && !intro ? at.data(Qt::DisplayRole).toString() : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, lstDBBasicList->viewport());
        // The event counts as handled even when there is no text, so the base class adds no hint
        // of its own.
        return true;
    }
    return TBaseFrame::eventFilter(watched, e);
}

// A database set on the frame wins over the shared one. The result is null when neither exists, so
// callers test it before use, and it is asked for again at each call rather than stored.
documents::TBudgetDataBase* TDataBaseViewDlg::Db() const {
    if (DataBase)
        return DataBase;
    app::TShareData* data = app::ShareData();
    return data ? data->BudgetDataBase.get() : nullptr;
}

// ---- layout ------------------------------------------------------------------------------

void TDataBaseViewDlg::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    pnlGroup = new QWidget(this);
    pnlGroup->setObjectName(QStringLiteral("pnlGroup"));
    auto* group = new QHBoxLayout(pnlGroup);
    group->setContentsMargins(0, 0, 0, 0);
    group->addWidget(new QLabel(QStringLiteral("专业类型:"), pnlGroup));
    cbbSpecialtyName = new QComboBox(pnlGroup);
    cbbSpecialtyName->setObjectName(QStringLiteral("cbbSpecialtyName"));
    group->addWidget(cbbSpecialtyName, 1);
    layout->addWidget(pnlGroup);

    pnlOfQuery = new QWidget(this);
    pnlOfQuery->setObjectName(QStringLiteral("pnlOfQuery"));
    auto* query = new QHBoxLayout(pnlOfQuery);
    query->setContentsMargins(0, 0, 0, 0);
    query->addWidget(new QLabel(QStringLiteral("查询内容:"), pnlOfQuery));
    cbbOfQuery = new QComboBox(pnlOfQuery);
    cbbOfQuery->setObjectName(QStringLiteral("cbbOfQuery"));
    // Typed into only in the search frame: the edit is made when the panel first shows or the
    // frame is set up for searching (see queryEditable), so browse frames do not pay for it.
    cbbOfQuery->setInsertPolicy(QComboBox::NoInsert);
    query->addWidget(cbbOfQuery, 1);
    pb1 = new QProgressBar(pnlOfQuery);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setVisible(false);
    query->addWidget(pb1, 1);
    BtnOfQuery = new QToolButton(pnlOfQuery);
    BtnOfQuery->setObjectName(QStringLiteral("BtnOfQuery"));
    BtnOfQuery->setText(QStringLiteral("查询"));
    BtnOfQuery->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The icon is loaded when the panel first shows: only the search frame shows it, and the
    // style's first load of that image costs as much as the rest of a browse frame's layout.
    pnlOfQuery->installEventFilter(this);
    // A click has no action of its own: it opens the menu of query kinds that buildActions
    // attaches.
    BtnOfQuery->setPopupMode(QToolButton::InstantPopup);
    query->addWidget(BtnOfQuery);
    layout->addWidget(pnlOfQuery);

    tvDBRation = new app::TTreeWidget(this);
    tvDBRation->setObjectName(QStringLiteral("tvDBRation"));
    tvDBRation->setHeaderHidden(true);
    tvDBRation->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The context menu is built from the widget's own actions, which buildActions adds; the list
    // below works the same way.
    tvDBRation->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(tvDBRation, 2);

    auto* find = new QHBoxLayout();
    edtNewSearch = new QLineEdit(this);
    edtNewSearch->setObjectName(QStringLiteral("edtNewSearch"));
    find->addWidget(edtNewSearch, 1);
    btnQueryofNewSearch = new QPushButton(QStringLiteral("查找"), this);
    btnQueryofNewSearch->setObjectName(QStringLiteral("btnQueryofNewSearch"));
    find->addWidget(btnQueryofNewSearch);
    BtnAddInfo = new QPushButton(QStringLiteral("新增"), this);
    BtnAddInfo->setObjectName(QStringLiteral("BtnAddInfo"));
    find->addWidget(BtnAddInfo);
    BtnRepBasic = new QPushButton(QStringLiteral("替换"), this);
    BtnRepBasic->setObjectName(QStringLiteral("BtnRepBasic"));
    find->addWidget(BtnRepBasic);
    layout->addLayout(find);

    lstDBBasicList = new app::TBudgetTreeList(this);
    lstDBBasicList->setObjectName(QStringLiteral("lstDBBasicList"));
    const struct {
        app::TColumnKind kind;
        const char* caption;
        int width;
    } columns[] = {{app::TColumnKind::Check, "选取", 40},
                   {app::TColumnKind::Text, "编号", 90},
                   {app::TColumnKind::Text, "名称", 150},
                   {app::TColumnKind::Text, "单位", 50},
                   {app::TColumnKind::Number, "单价", 70}};
    lstDBBasicList->BeginColumnUpdate();
    for (const auto& c : columns) {
        app::TBudgetTreeListColumn* col = lstDBBasicList->AddColumn(c.kind, QString::fromUtf8(c.caption));
        // The column has just been appended, so its position is the count less one: after the
        // third, the count is 3 and the index 2, which is C_Name.
        col->AbsoluteIndex = lstDBBasicList->ColumnCount() - 1;
        col->SetWidth(c.width);
        // The check column is the one that can be edited; OnEditing then narrows this to rows that
        // can be ticked.
        col->SetReadOnly(c.kind != app::TColumnKind::Check);
    }
    lstDBBasicList->EndColumnUpdate();
    lstDBBasicList->SetSource(FRows.get());
    lstDBBasicList->BlankEmptyCheckCells = true;
    lstDBBasicList->setContextMenuPolicy(Qt::ActionsContextMenu);
    lstDBBasicList->setMouseTracking(true);
    // Keeps the editor from opening on sub-headings and stale rows. TBrowserRows::SetText repeats
    // the test because SetRowChecked writes without passing through here.
    lstDBBasicList->OnEditing = [this](app::TBudgetTreeList*, app::TTreeListRow row, int col, bool& allow) {
        const TDataIndexItem* e = RowEntry(row);
        allow = col == C_NUM && e && !IsSubHeading(*e);
    };
    // Sub-headings and sections in the division-row colour; the check cell of a sub-heading
    // stays empty.
    lstDBBasicList->OnGetCellColor = [this](app::TBudgetTreeList*, app::TTreeListRow row,
                                            const app::TBudgetTreeListColumn*, QColor& background, QColor& text) {
        const TDataIndexItem* e = RowEntry(row);
        if (!e || !(IsSubHeading(*e) || e->Attrib == model::saPart))
            return;
        if (const app::TClientSystem* system = app::ClientSystem()) {
            text = app::TColorToQColor(system->FColors[app::vcTextBase + int(model::saPart)]);
            background = app::TColorToQColor(system->FColors[app::vcBackBase + int(model::saPart)]);
        } else {
            text = QColor(Qt::darkBlue);
        }
    };
    layout->addWidget(lstDBBasicList, 3);
    lstDBBasicList->viewport()->installEventFilter(this);
    // A row dragged out carries "%s %s %s %f" (code, name, units, price) for the project grid.
    new TRowDragSource(lstDBBasicList, QStringLiteral("application/x-quantiva-library-row"),
                       [this](app::TTreeListRow row) {
                           // A row whose entry no longer resolves gives an empty string instead of
                           // old data.
                           const TDataIndexItem* e = RowEntry(row);
                           return e ? EntryDragText(*e) : QString();
                       });

    // fillGroupCombo changes the index under FFilling, so filling the combo does not load a tree;
    // its caller does that afterwards.
    connect(cbbSpecialtyName, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!FFilling)
            ShowLibraryGroup();
    });
    // A click on the node that is already current raises no currentItemChanged, so this is what
    // lists its rows again.
    connect(tvDBRation, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        OpenTreeNode(item);
    });
    connect(tvDBRation, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (FFilling)
            return;
        if (tvDBRation->currentItem() != item) {
            // The expanded node becomes current with the tree's signals blocked. Otherwise
            // currentItemChanged would run its own collapse, expand and describe steps in the
            // middle of this one.
            const QSignalBlocker block(tvDBRation);
            tvDBRation->setCurrentItem(item);
        }
        OpenTreeNode(item);
    });
    connect(tvDBRation, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem* previous) {
                if (FFilling)
                    return;
                // Selecting a node opens it and closes the node that lost the selection.
                if (previous && previous != item && !previous->isSelected() &&
                    !(item && previous->indexOfChild(item) >= 0)) {
                    // The node left behind stays open if it lies above the new one. Going from a
                    // library to a bill two levels down, the walk up the parents meets the library
                    // and keeps it open; going to a sibling chapter does not meet the old chapter,
                    // which is closed.
                    bool ancestor = false;
                    for (QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent())
                        ancestor = ancestor || p == previous;
                    if (!ancestor)
                        previous->setExpanded(false);
                }
                // Expanding a closed node that has children emits itemExpanded, and that handler
                // calls OpenTreeNode, which loads them.
                if (item)
                    item->setExpanded(true);
                describe(item);
                updateActions();
            });
    connect(tvDBRation, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
        actDClickOfTreeViewExecute();
    });
    connect(lstDBBasicList, &QTreeView::doubleClicked, this, [this](const QModelIndex& at) {
        // Double clicks in the check column are left to the check box, so ticking quickly does not
        // insert the row.
        const app::TBudgetTreeListColumn* c = lstDBBasicList->Column(at.column());
        if (!c || c->AbsoluteIndex != C_NUM)
            actDClickOfTreeListExecute();
    });
    connect(lstDBBasicList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (OnShowDescription && !FFilling)
            OnShowDescription({nullptr, FocusedListEntry()});
        updateActions();
    });
    connect(cbbOfQuery, &QComboBox::editTextChanged, this, [this] { updateActions(); });
    connect(edtNewSearch, &QLineEdit::textChanged, this, [this] { updateActions(); });
    // Enter does not pass through the button, so its enabled state is tested here to apply the
    // same conditions: not busy and some text typed.
    connect(edtNewSearch, &QLineEdit::returnPressed, this, [this] {
        if (btnQueryofNewSearch->isEnabled())
            QuickFind();
    });
    connect(btnQueryofNewSearch, &QPushButton::clicked, this, [this] { QuickFind(); });
    connect(BtnAddInfo, &QPushButton::clicked, this, [this] { actAddInfoExecute(); });
    connect(BtnRepBasic, &QPushButton::clicked, this, [this] { actRepBasicExecute(); });
}

void TDataBaseViewDlg::buildActions() {
    // Gives the action its object name, makes the frame its owner and drops the checked argument
    // of triggered, so the callbacks take no parameters.
    auto make = [this](const char* name, const char* caption, std::function<void()> run) {
        auto* a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [run] { run(); });
        return a;
    };
    actLoadDataBase = make("actLoadDataBase", "刷新", [this] { RefreshLibraries(); });
    // Showing the window changes no selection, so no selection handler would send it the current
    // node; describe does so here.
    actShowIntro = make("actShowIntro", "章节说明", [this] {
        app::DataBaseIntroDlg()->show();
        describe(tvDBRation->currentItem());
    });
    act_TreeNodeFind = make("act_TreeNodeFind", "查找", [this] {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("查找内容"), QStringLiteral("输入"),
                                                   QLineEdit::Normal, QString(), &ok);
        // Cancelling and confirming an empty text both leave the tree as it is.
        if (ok && !text.isEmpty())
            FindInTree(text);
    });
    tvDBRation->addActions({actLoadDataBase, actShowIntro, act_TreeNodeFind});
    // Runs the list's double-click handler, which takes the focused row alone. The "新增" button
    // goes through actAddInfoExecute instead, which also passes the ticked rows.
    actAddNode = make("actAddNode", "新增(双击)", [this] { actDClickOfTreeListExecute(); });
    actRepBasic = make("actRepBasic", "替换", [this] { actRepBasicExecute(); });
    actShowRationfx = make("actShowRationfx", "查看定额工作内容附注及分析", [this] {
        app::DataBaseIntroDlg()->show();
        if (OnShowDescription)
            OnShowDescription({nullptr, FocusedListEntry()});
    });
    lstDBBasicList->addActions({actAddNode, actRepBasic, actShowRationfx});
    actQueryBills = make("actQueryBills", "清单查询", [this] { QueryLibraries(model::ftBill); });
    actQueryRations = make("actQueryRations", "定额查询", [this] { QueryLibraries(model::ftRation); });
    actQueryBasics = make("actQueryBasics", "工料机查询", [this] { QueryLibraries(model::ftBasic); });
    actQueryBillsByRation = make("actQueryBillsByRation", "定额反查清单", [this] { QueryBillsByRation(); });
    actQueryOfRationByBasic =
        make("actQueryOfRationByBasic", "材料反查定额", [this] { QueryRationsByBasic(); });
    // The button is made the menu's parent because QToolButton::setMenu does not take ownership.
    auto* menu = new QMenu(BtnOfQuery);
    menu->addActions({actQueryBills, actQueryRations, actQueryBasics, actQueryBillsByRation,
                      actQueryOfRationByBasic});
    BtnOfQuery->setMenu(menu);
}

// Recomputes the enabled state of the buttons and actions from the host, the focused row, the tree
// selection, the typed texts and FBusy. It must be called after a change to one of these that
// raises no connected signal, as setBusy does.
void TDataBaseViewDlg::updateActions() {
    const bool projectWindow = HostWindow != nullptr;
    // A frame without a host window counts as read-only.
    const bool readOnly = !HostWindow || HostWindow->BrowserReadOnly();
    BtnOfQuery->setEnabled(!FBusy && !cbbOfQuery->currentText().trimmed().isEmpty());
    btnQueryofNewSearch->setEnabled(!FBusy && !edtNewSearch->text().isEmpty());
    const bool rowFocused = FocusedListEntry() != nullptr;
    // Replacing needs a focused row that still resolves, in a frame set up for rations or basic
    // resources.
    const bool replace = projectWindow && !readOnly && rowFocused &&
                         (LibraryKind == model::saRation || LibraryKind == model::saBasic);
    actRepBasic->setEnabled(!FBusy && replace);
    BtnRepBasic->setEnabled(!FBusy && replace);
    // "新增": a bill entry of the tree needs a focused grid node whose parent (or a page or
    // division of the structure rules) takes a bill, or is a bill; a focused norm or resource
    // row needs a parent that takes its kind. With neither a grid node nor a tree entry it is
    // off; with one of them but nothing to add it keeps its state.
    model::TObjectNode* f = HostWindow ? HostWindow->BrowserFocusedNode() : nullptr;
    TDataIndexItem* treeEntry = TreeEntry(tvDBRation->currentItem());
    TDataIndexItem* row = FocusedListEntry();
    bool add = BtnAddInfo->isEnabled();
    if (!projectWindow || readOnly || FBusy || (!f && !treeEntry)) {
        add = false;
    } else if (documents::TProjectFile* file = HostWindow->BrowserProject();
               f && treeEntry && treeEntry->Attrib == model::saBill) {
        // The structure rules are asked about the parent of the focused node, not the node itself,
        // so a focused node without a parent turns adding off.
        model::TObjectNode* parent = f->ParentNode();
        // The parent's Attrib is taken modulo 128 before the rules are asked, so 130 is looked up
        // as 2. The last test compares the full value and lets a bill parent through whatever the
        // rules say, though a project file is still required.
        add = parent && file &&
              (file->CanAddChild(int(parent->Attrib) % 128, model::saBill) ||
               file->CanAddChild(model::saSheet, model::saBill) || file->CanAddChild(model::saPart, model::saBill) ||
               parent->Attrib == model::saBill);
    } else if (f && row && row->Attrib >= model::saRation && row->Attrib <= model::saSB) {
        // The test above is a range over the order of the model's attribute values, so inserting a
        // value between saRation and saSB there also changes which rows can be added.
        model::TObjectNode* parent = f->ParentNode();
        add = parent && file && file->CanAddChild(int(parent->Attrib) % 128, row->Attrib);
    }
    BtnAddInfo->setEnabled(add);
    actAddNode->setEnabled(add);
    // Refreshing is off along with the queries, so this frame cannot start a reload from the
    // events that runReverseQuery processes during its scan.
    for (QAction* a : {actQueryBills, actQueryRations, actQueryBasics, actQueryBillsByRation,
                       actQueryOfRationByBasic, actLoadDataBase})
        a->setEnabled(!FBusy);
}

// Gives the index selection string of the project's file rule, or an empty string without a
// project file. A BudgetFile must come with its FileRule, which is read without a test.
QString TDataBaseViewDlg::selector() const {
    return BudgetFile ? BudgetFile->FileRule->BudgetDataBaseIndstr : QString();
}

// ---- lifecycle ---------------------------------------------------------------------------

void TDataBaseViewDlg::queryEditable() {
    if (!cbbOfQuery->isEditable())
        cbbOfQuery->setEditable(true);
}

// Rebuilds the frame from the current index. The groups come first because the tree depends on the
// selected one and the visibility of pnlGroup on whether there are any.
void TDataBaseViewDlg::InitFrame() {
    TBaseFrame::InitFrame();
    tvDBRation->clear();
    FOpened = nullptr;
    clearList();
    fillGroupCombo();
    // The combo took its first index under FFilling, so its handler did nothing and the tree has
    // to be filled by this call.
    if (!FGroups.isEmpty())
        ShowLibraryGroup();
    pnlOfQuery->setVisible(SearchMode);
    // The search frame shows its groups only when the index has any for it.
    pnlGroup->setVisible(!SearchMode || !FGroups.isEmpty());
    if (SearchMode) {
        // The group shown just above is dropped again: a search frame starts with an empty tree
        // that its queries fill.
        tvDBRation->clear();
        clearList();
        edtNewSearch->setVisible(false);
        btnQueryofNewSearch->setVisible(false);
    }
    // Without this, ShowBillGuidance would take the bill shown before as still listed and return
    // early.
    GuidanceBillCode.clear();
    if (SearchMode) {
        // setEditText has an effect only on an editable combo, and the panel may not have been
        // shown yet.
        queryEditable();
        // Clearing the combo also clears its edit, so the typed text is saved and put back after
        // the history is loaded.
        const QString typed = cbbOfQuery->currentText();
        cbbOfQuery->clear();
        cbbOfQuery->addItems(QueryHistory());
        cbbOfQuery->setEditText(typed);
    }
    if (const app::TClientSystem* system = app::ClientSystem())
        SetControlIme(edtNewSearch, system->FImeName);
    updateActions();
}

void TDataBaseViewDlg::FinalizeFrame() {
    ClearGuidanceRows();
    TBaseFrame::FinalizeFrame();
}

void TDataBaseViewDlg::ClearPanels() {
    FinalizeFrame();
    // With the signals blocked, clearing the tree does not run the selection handler, which would
    // describe nodes and update actions halfway through. The combo is blocked below for the same
    // reason.
    const QSignalBlocker block(tvDBRation);
    tvDBRation->clear();
    FOpened = nullptr;
    clearList();
    FGroups.clear();
    const QSignalBlocker blockCombo(cbbSpecialtyName);
    cbbSpecialtyName->clear();
}

// Combo items and FGroups run in parallel: the item at index i names the group FGroups[i].
// ShowLibraryGroup depends on this, so both are cleared and filled together.
void TDataBaseViewDlg::fillGroupCombo() {
    const model::TFlagGuard guard(FFilling, true);
    cbbSpecialtyName->clear();
    FGroups.clear();
    documents::TBudgetDataBase* db = Db();
    if (!db)
        return;
    FGroups = LibraryGroups(*db, GroupLetter, selector());
    for (int g : FGroups)
        cbbSpecialtyName->addItem(db->GetItems(g)->Name);
    if (!FGroups.isEmpty())
        cbbSpecialtyName->setCurrentIndex(0);
}

// ---- list --------------------------------------------------------------------------------

void TDataBaseViewDlg::clearList() {
    // A row's data is a raw pointer to its TListEntry, so the rows must go before FEntries frees
    // the entries.
    FRows->BeginUpdate();
    FRows->Clear();
    FRows->EndUpdate();
    FEntries.clear();
    // Callers that list guidance set this again after clearing, not before.
    GuidanceOwner = false;
}

void TDataBaseViewDlg::ClearGuidanceRows() {
    // The temporary entries of guidance rows go with the rows.
    clearList();
}

// Root lines draw the expanders of top-level rows and are wanted when rows are nested. The
// settings stay until they are changed, so code that fills the list another way inherits the last
// mode.
void TDataBaseViewDlg::setListMode(bool check, bool price, bool rootLines) {
    lstDBBasicList->Column(C_NUM)->SetVisible(check);
    lstDBBasicList->Column(C_Price)->SetVisible(price);
    lstDBBasicList->setRootIsDecorated(rootLines);
}

// Adds a row for an index entry, or returns 0 when the reference no longer resolves. 0 also stands
// for the root, so rows planned under a skipped row end up at the top level.
quintptr TDataBaseViewDlg::addRow(quintptr parent, const TLibraryEntryRef& ref) {
    documents::TBudgetDataBase* db = Db();
    const TDataIndexItem* e = db ? ResolveEntry(*db, ref) : nullptr;
    if (!e)
        return 0;
    auto entry = std::make_unique<TListEntry>();
    entry->Ref = ref;
    entry->LibraryBid = e->Owner ? e->Owner->Bid : QString();
    QStringList texts = EntryRowTexts(*e);
    if (IsSubHeading(*e))
        texts[C_NUM].clear();
    // The row stores the entry's address before the vector takes ownership. This holds because
    // moving the unique_ptr, or growing the vector, does not move the TListEntry itself.
    const quintptr row = FRows->Add(parent, texts, entry.get());
    FEntries.push_back(std::move(entry));
    return row;
}

quintptr TDataBaseViewDlg::addGuideRow(quintptr parent, std::unique_ptr<TDataIndexItem> guide,
                                       const QString& libraryBid, bool showPrice) {
    // The texts are read before the entry is moved into the TListEntry below, after which guide is
    // null.
    QStringList texts = EntryRowTexts(*guide, showPrice && !IsSubHeading(*guide));
    // Guidance rows start with unchecked cells (sub-headings with none); their entries keep
    // the records' flags.
    texts[C_NUM] = IsSubHeading(*guide) ? QString() : QStringLiteral("False");
    auto entry = std::make_unique<TListEntry>();
    entry->Guide = std::move(guide);
    entry->LibraryBid = libraryBid;
    const quintptr row = FRows->Add(parent, texts, entry.get());
    FEntries.push_back(std::move(entry));
    return row;
}

int TDataBaseViewDlg::ListRowCount() const { return int(ListRows().size()); }

// Returns the rows with each parent before its children, collapsed ones included: A with children
// B and C, followed by D, gives A, B, C, D. 0 is the root and is not part of the result.
QList<quintptr> TDataBaseViewDlg::ListRows() const {
    QList<quintptr> rows;
    std::function<void(quintptr)> walk = [&](quintptr parent) {
        for (int i = 0; i < FRows->RowCount(parent); ++i) {
            const quintptr r = FRows->Row(parent, i);
            rows << r;
            walk(r);
        }
    };
    walk(0);
    return rows;
}

// The pointer is borrowed from the row or from the index. It must not be kept past clearList or a
// reload of the libraries; ask for it again instead.
TDataIndexItem* TDataBaseViewDlg::RowEntry(quintptr row) const {
    auto* entry = static_cast<TListEntry*>(FRows->Data(row));
    if (!entry)
        return nullptr;
    if (entry->Guide)
        return entry->Guide.get();
    documents::TBudgetDataBase* db = Db();
    // A row of an older index load is stale: it names nothing.
    return db ? ResolveEntry(*db, entry->Ref) : nullptr;
}

QString TDataBaseViewDlg::RowText(quintptr row, int column) const { return FRows->Text(row, column); }

TDataIndexItem* TDataBaseViewDlg::FocusedListEntry() const {
    return RowEntry(lstDBBasicList->FocusedNode());
}

// Goes through TBrowserRows::SetText, so the entry's flag follows the cell, and sub-headings and
// stale rows are left unchanged.
void TDataBaseViewDlg::SetRowChecked(quintptr row, bool checked) {
    FRows->SetText(row, C_NUM, checked ? kTrue : QStringLiteral("False"));
}

// Returns false and leaves out untouched when the row has no entry or its entry is stale. The
// Entry it sets is borrowed, as from RowEntry.
bool TDataBaseViewDlg::placementRowOf(quintptr row, TPlacementRow& out) const {
    auto* entry = static_cast<TListEntry*>(FRows->Data(row));
    TDataIndexItem* e = RowEntry(row);
    if (!entry || !e)
        return false;
    out.Entry = e;
    out.LibraryBid = entry->LibraryBid;
    return true;
}

// Collects the rows that still resolve, in list order. byCell chooses between the visible tick and
// the entry's flag, which can differ on guidance rows: a record flagged as selected starts with a
// "False" cell, so it counts as unticked by cell and ticked by flag until the user edits it.
std::vector<TPlacementRow> TDataBaseViewDlg::placementRows(bool byCell) const {
    std::vector<TPlacementRow> rows;
    for (quintptr r : ListRows()) {
        TPlacementRow row;
        if (!placementRowOf(r, row))
            continue;
        row.Checked = byCell ? FRows->Text(r, C_NUM).compare(kTrue, Qt::CaseInsensitive) == 0
                             : row.Entry->Selected;
        rows.push_back(row);
    }
    return rows;
}

// Replaces the list with the entries of one chapter, nested as ListChapterRows plans them. It does
// not touch the tree, so LocateNode can use it without opening nodes.
void TDataBaseViewDlg::ListChapter(int library, int entry) {
    documents::TBudgetDataBase* db = Db();
    TDataBaseItem* lib = db ? db->GetItems(library) : nullptr;
    if (!lib || !lib->DataIndex)
        return;
    clearList();
    const bool billLibrary = lib->DataIndex->fileType == model::ftBill;
    const QList<TListRowPlan> plan = ListChapterRows(*lib->DataIndex, entry);
    bool heading = false;
    FRows->BeginUpdate();
    QList<quintptr> made;
    for (const TListRowPlan& p : plan) {
        // ParentRow is a position in the plan, and made holds the row ids in the same order. With
        // parents -1, 0, 0 the first row goes to the top and the next two under it; a parent must
        // therefore come before its children.
        const quintptr parent = p.ParentRow >= 0 ? made.value(p.ParentRow) : 0;
        // The result is appended even when it is 0, because dropping it would shift the positions
        // that later ParentRow values refer to.
        made << addRow(parent, MakeRef(*db, library, p.Entry));
        heading = heading || p.ParentRow >= 0 || IsSubHeading(*lib->DataIndex->GetItems(p.Entry));
    }
    FRows->EndUpdate();
    // Bill libraries show the check column, with root lines only when the chapter has nesting or
    // sub-headings. The other libraries get a flat list without ticks.
    if (billLibrary)
        setListMode(true, true, heading);
    else
        setListMode(false, true, false);
}

// ---- tree --------------------------------------------------------------------------------

QTreeWidgetItem* TDataBaseViewDlg::addTreeNode(QTreeWidgetItem* parent, const TLibraryEntryRef& ref,
                                               const QString& text, bool placeholder, int image) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvDBRation);
    item->setText(0, text);
    // A negative entry number marks a reference to the library itself, so the kind follows from
    // the reference.
    item->setData(0, kKindRole, ref.Entry < 0 ? tkLibrary : tkEntry);
    item->setData(0, kLibraryRole, ref.Library);
    item->setData(0, kEntryRole, ref.Entry);
    item->setData(0, kReloadRole, QVariant::fromValue<qulonglong>(ref.Reload));
    item->setIcon(0, imageIcon(image));
    if (placeholder) {
        // The empty child gives the node an expander before its children are known; OpenTreeNode
        // removes it at the first opening.
        auto* empty = new QTreeWidgetItem(item);
        empty->setData(0, kKindRole, tkPlaceholder);
    }
    return item;
}

// Search hits under a result heading are tkEntry nodes too, so they resolve here just like nodes
// reached by browsing.
TDataIndexItem* TDataBaseViewDlg::TreeEntry(QTreeWidgetItem* item) const {
    documents::TBudgetDataBase* db = Db();
    return db && kindOf(item) == tkEntry ? ResolveEntry(*db, refOf(item)) : nullptr;
}

// Works for library and entry nodes alike, since an entry's reference also carries its library
// number.
TDataBaseItem* TDataBaseViewDlg::TreeLibrary(QTreeWidgetItem* item) const {
    documents::TBudgetDataBase* db = Db();
    const int kind = kindOf(item);
    return db && (kind == tkLibrary || kind == tkEntry) ? ResolveLibrary(*db, refOf(item)) : nullptr;
}

// Counts the parents: 0 for a library node, 1 for a chapter directly below it.
int TDataBaseViewDlg::treeDepth(QTreeWidgetItem* item) const {
    int depth = 0;
    for (QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent())
        ++depth;
    return depth;
}

// Fills the tree with the libraries of the group selected in the combo. With no group, index -1,
// or no database, the tree and list are left empty.
void TDataBaseViewDlg::ShowLibraryGroup() {
    documents::TBudgetDataBase* db = Db();
    const int g = cbbSpecialtyName->currentIndex();
    ClearGuidanceRows();
    // Set before the tree is cleared, so the selection change caused by clearing is not taken for
    // a user's choice.
    const model::TFlagGuard guard(FFilling, true);
    tvDBRation->clear();
    FOpened = nullptr;
    if (!db || g < 0 || g >= FGroups.size())
        return;
    for (int l : GroupLibraries(*db, FGroups[g])) {
        const TDataBaseItem* lib = db->GetItems(l);
        if (lib->Name.trimmed().isEmpty())
            continue;
        // A library with an error text is still listed, with the warning icon 8 instead of the
        // drive icon 6.
        addTreeNode(nullptr, MakeRef(*db, l), lib->Name, true, lib->ErrorStr.isEmpty() ? 6 : 8);
    }
    if (tvDBRation->topLevelItemCount() == 1) {
        // The flag is dropped before the guard ends because the itemExpanded handler returns while
        // it is set. This way a lone library loads its chapters at once.
        FFilling = false;
        tvDBRation->topLevelItem(0)->setExpanded(true);
    }
}

// Loads a node's children on first opening and fills the list to match the node. It can be called
// repeatedly: the list is cleared and filled again, while children already loaded are kept.
void TDataBaseViewDlg::OpenTreeNode(QTreeWidgetItem* item) {
    documents::TBudgetDataBase* db = Db();
    if (!db || !item || FBusy)
        return;
    ClearGuidanceRows();
    TDataBaseItem* lib = TreeLibrary(item);
    if (!lib || !lib->DataIndex)
        return;  // a stale node opens nothing
    const documents::TDataIndex& index = *lib->DataIndex;
    const TLibraryEntryRef ref = refOf(item);
    TDataIndexItem* entry = TreeEntry(item);
    const bool isLibrary = kindOf(item) == tkLibrary;
    const bool billLibrary = index.fileType == model::ftBill;
    // A ration library also lists the rations found by LibraryRations while the library node
    // itself is open, before a chapter is chosen.
    if (isLibrary && index.fileType == model::ftRation) {
        FRows->BeginUpdate();
        for (int r : LibraryRations(index))
            addRow(0, MakeRef(*db, ref.Library, r));
        FRows->EndUpdate();
        setListMode(false, true, false);
    }
    // Tells the three cases below apart: a lone placeholder means the children were not loaded
    // yet, real children mean an earlier opening, and no children mean a leaf or a chapter that
    // turned out to be empty.
    const bool placeholderOnly = item->childCount() == 1 && kindOf(item->child(0)) == tkPlaceholder;
    const model::TFlagGuard guard(FFilling, true);
    if (placeholderOnly) {
        // takeChild hands the item over to the caller, so it has to be deleted here.
        delete item->takeChild(0);
        if (isLibrary) {
            for (int c : LibraryChapters(index))
                addTreeNode(item, MakeRef(*db, ref.Library, c), ChapterCaption(*index.GetItems(c)),
                            HasStructureBelow(index, c), 2);
            lstDBBasicList->Column(C_NUM)->SetVisible(false);
        } else if (entry && (entry->Attrib == model::saSheet || entry->Attrib == model::saPart)) {
            bool deeper = false;
            QTreeWidgetItem* lastSection = nullptr;
            for (const TChapterChild& c : ChapterChildren(index, ref.Entry, treeDepth(item), deeper)) {
                const TDataIndexItem* e = index.GetItems(c.Entry);
                // Children arrive in one flat sequence, and lastSection remembers where to hang
                // those that belong to a section: after section P, a bill marked UnderLastSection
                // becomes P's child. A section must come before such a child, since a null parent
                // would put it at the top of the tree.
                QTreeWidgetItem* parent = c.UnderLastSection ? lastSection : item;
                const QString text = e->Attrib == model::saPart ? ChapterCaption(*e) : BillCaption(*e);
                QTreeWidgetItem* made = addTreeNode(parent, MakeRef(*db, ref.Library, c.Entry), text,
                                                    c.Placeholder, EntryImage(e->Attrib));
                if (e->Attrib == model::saPart)
                    lastSection = made;
            }
            if (!deeper)
                clearList();
            // In a bill library the list waits for a bill to be opened and then shows its
            // guidance; in the others it shows the chapter's entries right away.
            if (!billLibrary)
                ListChapter(ref.Library, ref.Entry);
        }
    } else if (item->childCount() > 0) {
        // The list was emptied above, so opening a loaded chapter again has to list its entries
        // anew when its children start with a section.
        const TDataIndexItem* first = TreeEntry(item->child(0));
        if (first && first->Attrib == model::saPart && entry && !billLibrary)
            ListChapter(ref.Library, ref.Entry);
    } else if (entry && (entry->Attrib == model::saSheet || entry->Attrib == model::saPart) && !billLibrary) {
        ListChapter(ref.Library, ref.Entry);
    }
    if (entry && entry->Attrib == model::saBill)
        showGuidance(item, entry);
    lstDBBasicList->scrollToTop();
    updateActions();
}

// Lists the guidance of a bill picked in the tree. If the bill cannot be fetched, or the fetched
// node is not a bill, the list stays empty but the frame is still marked as showing guidance for
// this code.
void TDataBaseViewDlg::showGuidance(QTreeWidgetItem* item, TDataIndexItem* billEntry) {
    documents::TBudgetDataBase* db = Db();
    std::unique_ptr<model::TObjectNode> fetched =
        db->SearchObjectNode(billEntry, false, BudgetFile ? BudgetFile->FileRule.get() : nullptr);
    // The cast borrows from fetched, which must live until the rows are built. A null pointer
    // simply stays null.
    auto* bill = dynamic_cast<model::TBillNode*>(fetched.get());
    clearList();
    setListMode(true, true, true);
    if (bill) {
        const QString bid = billEntry->Owner ? billEntry->Owner->Bid : QString();
        std::vector<TGuidanceRow> rows = GuidanceRows(*bill);
        FRows->BeginUpdate();
        QList<quintptr> made;
        for (TGuidanceRow& r : rows) {
            const quintptr parent = r.ParentRow >= 0 ? made.value(r.ParentRow) : 0;
            made << addGuideRow(parent, std::move(r.Entry), bid, true);
        }
        // For a bill with this origin the index entries below it are listed too: those that follow
        // it with a greater Level, up to the first that has not. For a Level 2 bill at entry 10
        // followed by Levels 3, 3, 2, entries 11 and 12 are added and 13 ends the loop.
        if (bill->Origin == model::OtTemp) {
            const TLibraryEntryRef ref = refOf(item);
            const documents::TDataIndex& index = *billEntry->Owner;
            for (int i = ref.Entry + 1; i < index.GetItemCount() && index.GetItems(i)->Level > billEntry->Level; ++i)
                addRow(0, MakeRef(*db, ref.Library, i));
        }
        FRows->EndUpdate();
        // The headings open, so the suggested rations show at once.
        for (int i = 0; i < FRows->RowCount(0); ++i)
            if (FRows->RowCount(FRows->Row(0, i)) > 0)
                lstDBBasicList->ExpandNode(FRows->Row(0, i), true);
    }
    // Set last because clearList resets it.
    GuidanceOwner = true;
    // ShowBillGuidance compares this with the first nine characters of a project bill's code and
    // keeps the present list when they are equal.
    GuidanceBillCode = billEntry->Code;
}

// Lists guidance for the bill at a project node, or for the bill directly above it; other nodes
// leave the list as it is. Unlike showGuidance it starts from the project's bill and looks up the
// library bill by code.
void TDataBaseViewDlg::ShowBillGuidance(model::TObjectNode* node) {
    documents::TBudgetDataBase* db = Db();
    if (!db || !node)
        return;
    model::TObjectNode* billNode = node->Attrib == model::saBill ? node
                                   : node->ParentNode() && node->ParentNode()->Attrib == model::saBill
                                       ? node->ParentNode()
                                       : nullptr;
    auto* bill = dynamic_cast<model::TBillNode*>(billNode);
    if (!bill)
        return;
    // Cut to nine characters, so 010101001002 is looked up as 010101001 and shorter codes stay
    // whole. Moving between bills that share these characters does not refill the list.
    const QString code = bill->View->GetCode().left(9);
    if (code == GuidanceBillCode)
        return;
    ClearGuidanceRows();
    GuidanceOwner = true;
    // The check column keeps its present state, because its own visibility is passed back in.
    setListMode(lstDBBasicList->Column(C_NUM)->Visible(), true, true);
    const QString indStr = BudgetFile ? BudgetFile->FileRule->BudgetDataBaseIndstr : QString();
    if (db->SearchObject(code, {model::ftBill}, indStr, QString(), node->Bid) && db->GetSearchDataIndexCount() > 0) {
        const TDataIndexItem* hit = db->GetSearchDataIndexs(0);
        const QString bid = hit->Owner ? hit->Owner->Bid : QString();
        // Declared outside the branch below because source may point into it until the rows are
        // built.
        std::unique_ptr<model::TObjectNode> library;
        const model::TBillNode* source = bill;
        // The project bill's own items are used when it has some; the library's bill is fetched
        // only when there are none.
        if (bill->ZyItemCount() == 0) {
            library = db->SearchObjectNode(hit, false, BudgetFile ? BudgetFile->FileRule.get() : nullptr);
            source = dynamic_cast<model::TBillNode*>(library.get());
        }
        if (source) {
            std::vector<TGuidanceRow> rows = GuidanceRows(*source);
            FRows->BeginUpdate();
            QList<quintptr> made;
            for (TGuidanceRow& r : rows) {
                const quintptr parent = r.ParentRow >= 0 ? made.value(r.ParentRow) : 0;
                made << addGuideRow(parent, std::move(r.Entry), bid, false);
            }
            FRows->EndUpdate();
        }
    }
    // A lone top row is opened so that its children show; with several top rows they stay closed.
    if (FRows->RowCount(0) == 1)
        lstDBBasicList->ExpandNode(FRows->Row(0, 0), true);
    // Stored even when nothing was found, so coming back to the same bill does not repeat the
    // search.
    GuidanceBillCode = code;
}

void TDataBaseViewDlg::SelectGroupForUnit(const QString& dataBaseIndexStr) {
    documents::TBudgetDataBase* db = Db();
    if (!db)
        return;
    // The qualified name calls the free function in the libraries namespace; unqualified it would
    // name this method.
    const int g = libraries::SelectGroupForUnit(*db, FGroups, dataBaseIndexStr);
    if (g < 0)
        return;
    // Setting the index the combo already has raises no signal, so the group is reloaded directly
    // in that case.
    if (cbbSpecialtyName->currentIndex() == g)
        ShowLibraryGroup();
    else
        cbbSpecialtyName->setCurrentIndex(g);
}

// Finds the library entry matching a project node and focuses its row. On false the group and list
// may already have changed, because the chapter is listed before the row is looked for.
bool TDataBaseViewDlg::LocateNode(model::TObjectNode* node) {
    documents::TBudgetDataBase* db = Db();
    if (!db || !node)
        return false;
    const model::TObjData* data = node->Data();
    const TLocatedEntry at = LocateEntry(*db, FGroups, node->View->GetCode(), node->View->GetName(),
                                         data ? data->Specname : QString(), node->View->GetUnits());
    if (!at.Found())
        return false;
    // Switching the group runs ShowLibraryGroup, which clears the list, so it must happen before
    // ListChapter.
    if (cbbSpecialtyName->currentIndex() != at.Group)
        cbbSpecialtyName->setCurrentIndex(at.Group);
    ListChapter(at.Library, at.Chapter);
    for (quintptr r : ListRows()) {
        // Compares the stored numbers rather than resolved entries, so the check needs no lookup
        // in the index for each row.
        auto* entry = static_cast<TListEntry*>(FRows->Data(r));
        if (entry && entry->Ref.Library == at.Library && entry->Ref.Entry == at.Entry) {
            // The parent has to be open first, or the focused row would stay hidden in a closed
            // branch.
            lstDBBasicList->ExpandNode(FRows->Parent(r), true);
            lstDBBasicList->SetFocusedNode(r);
            lstDBBasicList->scrollTo(lstDBBasicList->currentIndex());
            return true;
        }
    }
    return false;
}

// Sends the library and entry of a node to the description handler. A library node gives a null
// entry, and a null item or a result heading gives null for both.
void TDataBaseViewDlg::describe(QTreeWidgetItem* item) {
    if (OnShowDescription)
        OnShowDescription({TreeLibrary(item), TreeEntry(item)});
}

// Looks for the next node after the selection whose caption contains the text, with case
// respected, and opens it. The search runs to the end of the tree and does not wrap round to the
// start.
void TDataBaseViewDlg::FindInTree(const QString& text) {
    QTreeWidgetItem* start = tvDBRation->currentItem();
    if (!start && tvDBRation->topLevelItemCount() > 0)
        start = tvDBRation->topLevelItem(0);
    if (!start)
        return;
    // With signals blocked, expanding and selecting below do not run the tree's handlers, so nodes
    // are loaded and opened by direct calls to OpenTreeNode.
    const QSignalBlocker block(tvDBRation);
    // Expanding loads a node's children; the walk goes on in tree order from the selection.
    std::function<void(QTreeWidgetItem*)> expandAll = [&](QTreeWidgetItem* n) {
        // Loading here goes all the way down, so the first search in a large library loads
        // everything below the starting node.
        if (n->childCount() == 1 && kindOf(n->child(0)) == tkPlaceholder)
            OpenTreeNode(n);
        for (int i = 0; i < n->childCount(); ++i)
            expandAll(n->child(i));
    };
    expandAll(start);
    for (QTreeWidgetItemIterator it(start); *it; ++it) {
        QTreeWidgetItem* n = *it;
        // Skipping the selection makes a repeated search move on to the next match.
        if (n == start)
            continue;
        // The children have to be loaded before the iterator advances, or it would step past a
        // branch not opened yet.
        expandAll(n);
        if (n->text(0).contains(text)) {
            for (QTreeWidgetItem* p = n->parent(); p; p = p->parent())
                p->setExpanded(true);
            tvDBRation->setCurrentItem(n);
            tvDBRation->scrollToItem(n);
            OpenTreeNode(n);
            return;
        }
    }
}

// ---- queries -------------------------------------------------------------------------------

QString TDataBaseViewDlg::historyPath() const {
    // Without an enterprise-quota folder there is no history: never a file in the current folder.
    const app::TClientSystem* system = app::ClientSystem();
    const QString dir = system ? system->GetEnterpriseQuotaDir() : QString();
    return dir.isEmpty() ? QString() : QueryHistoryPath(dir);
}

QStringList TDataBaseViewDlg::QueryHistory() const {
    const QString path = historyPath();
    return path.isEmpty() ? QStringList() : LoadQueryHistory(path);
}

// Adds a heading for each group, even one without hits, and counts the hits that still resolve.
// The database is used without a test, so callers must have checked it.
void TDataBaseViewDlg::addQueryGroups(const QList<TQueryGroup>& groups) {
    documents::TBudgetDataBase* db = Db();
    int hits = 0;
    const model::TFlagGuard guard(FFilling, true);
    for (const TQueryGroup& g : groups) {
        auto* head = new QTreeWidgetItem(tvDBRation);
        head->setText(0, g.Label);
        head->setData(0, kKindRole, tkResult);
        head->setIcon(0, imageIcon(6));
        for (const TLibraryEntryRef& ref : g.Hits) {
            const TDataIndexItem* e = ResolveEntry(*db, ref);
            if (!e)
                continue;
            addTreeNode(head, ref, HitCaption(*e), false, EntryImage(e->Attrib));
            ++hits;
        }
    }
    // Dropped before the guard ends so that expanding the first heading also makes it the current
    // node through the itemExpanded handler.
    FFilling = false;
    if (tvDBRation->topLevelItemCount() > 0)
        tvDBRation->topLevelItem(0)->setExpanded(true);
    finishQuery(hits);
}

void TDataBaseViewDlg::finishQuery(int hits) {
    LastHitCount = hits;
    app::ShowInfo(QStringLiteral("搜索结束,共搜索到") + QString::number(hits) + QStringLiteral("条记录"));
}

// The progress bar and the query combo take each other's place in the panel. FBusy is set before
// updateActions, which reads it.
void TDataBaseViewDlg::setBusy(bool busy) {
    FBusy = busy;
    pb1->setVisible(busy);
    cbbOfQuery->setVisible(!busy);
    updateActions();
    emit BusyChanged(busy);
}

void TDataBaseViewDlg::QueryLibraries(int kind) {
    documents::TBudgetDataBase* db = Db();
    if (!db || FBusy)
        return;
    const QString q = QueryText(cbbOfQuery->currentText());
    const QString path = historyPath();
    QStringList history = path.isEmpty() ? QStringList() : LoadQueryHistory(path);
    // The file is written only when the query changed the history and there is a folder for it.
    // Without a folder the query still appears in the combo.
    if (AddQueryToHistory(history, q) && !path.isEmpty())
        SaveQueryHistory(path, history);
    {
        // Clearing and refilling would otherwise emit editTextChanged and run updateActions for
        // texts that are only passing through.
        const QSignalBlocker block(cbbOfQuery);
        cbbOfQuery->clear();
        cbbOfQuery->addItems(history);
        cbbOfQuery->setEditText(q);
    }
    ClearGuidanceRows();
    tvDBRation->clear();
    FOpened = nullptr;
    // Created on the first query and kept for later ones; QuickFind and fillResources use the same
    // object.
    if (!FQueries)
        FQueries = std::make_unique<TLibraryQueries>(*db);
    addQueryGroups(FQueries->QueryLibraries(model::TFileType(kind), q, selector()));
}

// Common course of the reverse queries, with the scan itself passed in. needsText makes an empty
// query do nothing, as in QueryRationsByBasic, while QueryBillsByRation also runs without text.
void TDataBaseViewDlg::runReverseQuery(
    const std::function<QList<TQueryGroup>(TLibraryQueries&, const QString&, const TLibraryQueries::TStep&)>& query,
    bool needsText) {
    documents::TBudgetDataBase* db = Db();
    const QString q = QueryText(cbbOfQuery->currentText());
    if (!db || FBusy || (needsText && q.isEmpty()))
        return;
    ClearGuidanceRows();
    tvDBRation->clear();
    if (!FQueries)
        FQueries = std::make_unique<TLibraryQueries>(*db);
    // The panel's buttons wait while the scan runs on this thread in steps.
    setBusy(true);
    QList<TQueryGroup> groups;
    try {
        // Processing events keeps the window painted during the scan, but it also delivers clicks.
        // FBusy must therefore be set beforehand, so that a second query, a node opening or an
        // insert started from here returns at once.
        groups = query(*FQueries, q, [this](int step, int count) {
            pb1->setMaximum(count);
            pb1->setValue(step);
            QCoreApplication::processEvents();
        });
    } catch (...) {
        // Without this reset a failed scan would leave the panel disabled for good; the exception
        // still goes on to the caller.
        setBusy(false);
        throw;
    }
    // Must come before addQueryGroups, whose expanding of the first heading leads to OpenTreeNode,
    // and that does nothing while busy.
    setBusy(false);
    addQueryGroups(groups);
}

void TDataBaseViewDlg::QueryBillsByRation() {
    const QString selector = this->selector();
    runReverseQuery(
        [selector](TLibraryQueries& queries, const QString& q, const TLibraryQueries::TStep& step) {
            return queries.QueryBillsByRation(q, selector, step);
        },
        false);
}

void TDataBaseViewDlg::QueryRationsByBasic() {
    runReverseQuery([](TLibraryQueries& queries, const QString& q,
                       const TLibraryQueries::TStep& step) { return queries.QueryRationsByBasic(q, step); },
                    true);
}

// Searches just the libraries shown in the tree. With GroupLetter 0 the hits go under a heading in
// the tree; otherwise they fill the list.
void TDataBaseViewDlg::QuickFind() {
    documents::TBudgetDataBase* db = Db();
    if (!db || edtNewSearch->text().isEmpty())
        return;
    ClearGuidanceRows();
    const QString q = QueryText(edtNewSearch->text());
    if (!FQueries)
        FQueries = std::make_unique<TLibraryQueries>(*db);
    QList<int> libraries;
    // Result headings from earlier searches are top-level nodes too, so the kind is tested, and
    // libraries left over from an older load are skipped.
    for (int i = 0; i < tvDBRation->topLevelItemCount(); ++i)
        if (kindOf(tvDBRation->topLevelItem(i)) == tkLibrary)
            if (ResolveLibrary(*db, refOf(tvDBRation->topLevelItem(i))))
                libraries << refOf(tvDBRation->topLevelItem(i)).Library;
    if (GroupLetter == 0) {
        const QString caption = QStringLiteral("[查找结果:") + q + u']';
        for (int i = 0; i < tvDBRation->topLevelItemCount(); ++i) {
            QTreeWidgetItem* n = tvDBRation->topLevelItem(i);
            // The caption contains the query text, so repeating a search finds its old heading and
            // opens that instead of adding a second one.
            if (kindOf(n) == tkResult && n->text(0) == caption) {
                tvDBRation->collapseAll();
                n->setExpanded(true);
                return;
            }
        }
        // Keeps the handlers from treating the collapsing and expanding below as clicks on nodes.
        const model::TFlagGuard guard(FFilling, true);
        auto* result = new QTreeWidgetItem(tvDBRation);
        result->setText(0, caption);
        result->setData(0, kKindRole, tkResult);
        result->setIcon(0, imageIcon(6));
        for (const TLibraryEntryRef& ref : FQueries->FindBills(libraries, q))
            addTreeNode(result, ref, BillCaption(*ResolveEntry(*db, ref)), false, 3);
        tvDBRation->collapseAll();
        result->setExpanded(true);
        return;
    }
    FRows->BeginUpdate();
    for (const TLibraryEntryRef& ref : FQueries->FindEntries(libraries, q))
        addRow(0, ref);
    FRows->EndUpdate();
}

// Fills the list with a flat result and hides the check column. An empty text keeps the present
// list.
void TDataBaseViewDlg::fillResources(const QString& text, bool userLibraries) {
    documents::TBudgetDataBase* db = Db();
    if (!db || text.isEmpty())
        return;
    if (!FQueries)
        FQueries = std::make_unique<TLibraryQueries>(*db);
    clearList();
    lstDBBasicList->Column(C_NUM)->SetVisible(false);
    FRows->BeginUpdate();
    for (const TLibraryEntryRef& ref : FQueries->SearchResources(text, userLibraries))
        addRow(0, ref);
    FRows->EndUpdate();
}

void TDataBaseViewDlg::SearchResourceLibraries(const QString& text) { fillResources(text, false); }

void TDataBaseViewDlg::SearchUserResourceLibraries(const QString& text) { fillResources(text, true); }

// Reloads the index for the whole application. The windows are told to clear first, so they let go
// of the old libraries before these are replaced, and to refresh once the load is over.
void TDataBaseViewDlg::RefreshLibraries() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<app::TBaseChildwin*> windows;
    // A window that has a parent can be reached both as a top-level widget and through its parent,
    // so duplicates are left out and no window gets a message twice.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (app::TBaseChildwin* w : top->findChildren<app::TBaseChildwin*>())
            if (!windows.contains(w))
                windows << w;
    for (app::TBaseChildwin* w : windows)
        messages::SendMessage(w, messages::WM_CLEAR_LIBRARIES);
    if (app::TShareData* data = app::ShareData()) {
        // A failed load is reported here rather than passed on, so the refresh messages are still
        // sent and the wait cursor is taken back.
        try {
            data->LoadLibraryIndex(true);
        } catch (const model::TBudgetException& e) {
            app::ShowError(e.Message());
        }
    }
    for (app::TBaseChildwin* w : windows)
        messages::SendMessage(w, messages::WM_REFRESH_LIBRARIES);
    QApplication::restoreOverrideCursor();
}

// ---- insert and replace --------------------------------------------------------------------

void TDataBaseViewDlg::actAddInfoExecute() {
    documents::TBudgetDataBase* db = Db();
    if (!db || !HostWindow || HostWindow->BrowserReadOnly() || FBusy)
        return;
    TLibraryPlacement placement(*HostWindow, *db);
    TDataIndexItem* treeEntry = TreeEntry(tvDBRation->currentItem());
    // A bill selected in the tree goes before the focused list row. Its rows are passed with the
    // entries' own flags, so suggestions selected in the record count even if the user ticked
    // nothing.
    if (treeEntry && treeEntry->Attrib == model::saBill) {
        placement.AddBill(treeEntry, placementRows(false));
        return;
    }
    TPlacementRow focused;
    const bool hasRow = placementRowOf(lstDBBasicList->FocusedNode(), focused);
    // Here the visible ticks count instead of the flags. The focused row is optional and is passed
    // as null when there is none.
    placement.AddEntry(treeEntry, hasRow ? &focused : nullptr, placementRows(true), SearchMode);
}

void TDataBaseViewDlg::actDClickOfTreeViewExecute() {
    TDataIndexItem* e = TreeEntry(tvDBRation->currentItem());
    if (!e || !HostWindow || HostWindow->BrowserReadOnly())
        return;
    // A double click on a chapter or section is left to the tree's own opening and closing; other
    // entries are inserted.
    if (e->Attrib == model::saSheet || e->Attrib == model::saPart)
        return;
    actAddInfoExecute();
}

// Acts on the focused row alone, so ticks on other rows play no part, unlike in actAddInfoExecute.
void TDataBaseViewDlg::actDClickOfTreeListExecute() {
    documents::TBudgetDataBase* db = Db();
    TPlacementRow row;
    if (!db || !HostWindow || FBusy || !placementRowOf(lstDBBasicList->FocusedNode(), row))
        return;
    TLibraryPlacement(*HostWindow, *db).DoubleClick(row, LibraryKind);
}

// The row is resolved again here, because the index may have been reloaded since updateActions
// enabled the button; a stale row does nothing.
void TDataBaseViewDlg::actRepBasicExecute() {
    documents::TBudgetDataBase* db = Db();
    TPlacementRow row;
    if (!db || !HostWindow || FBusy || !placementRowOf(lstDBBasicList->FocusedNode(), row))
        return;
    TLibraryPlacement(*HostWindow, *db).Replace(row, LibraryKind);
}

}  // namespace qv::libraries
