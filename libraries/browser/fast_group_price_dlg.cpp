/*
 * Composes rations for one bill at a time and keeps three list models in step with that bill.
 * SetCurrentBill is the hub: it stores the pointer and its ID, then refills the composition rows
 * and the guidance rows. Search hits and guidance records reach the composition by double click or
 * drop, both ending in takeSearchRow or takeGuidanceRow. Saving hands copies of the rows to
 * SaveComposition and then reads the bill again. The models hold raw pointers into the
 * FCompositionData, FHits and FGuidanceData vectors, so rows must leave a model before their data
 * is freed.
 */
#include "libraries/browser/fast_group_price_dlg.h"

#include "app/grid/budget_tree_list.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "app/system/skin_source.h"
#include "app/grid/tree_list_rows.h"
#include "documents/library/data_index.h"
#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "libraries/browser/browser_host.h"
#include "libraries/browser/fast_group_price.h"
#include "libraries/windows/row_drag.h"
#include "model/nodes/bill_node.h"
#include "model/core/model_document.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/messages/messages.h"

#include <functional>

#include <QHBoxLayout>
#include <QHideEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv::libraries {

using model::TObjectNode;

// What a guidance row points to. The record is held by value, so the row stays valid after the
// library bill it was read from is freed. LibraryBid is the fallback when the record has no
// LibIndex.
struct TGuidanceRecordRow {
    model::TBillZYItemRec Record;
    QString LibraryBid;
};

namespace {
// Column numbers shared by the lists; they must follow the order of the captions passed to
// makeList. The number 4 is the expression in lstDe, while the fifth column of lstSearch shows the
// specialty.
enum { cCode = 0, cName = 1, cUnits = 2, cPrice = 3, cExpression = 4 };
// A guidance record with this code is a heading: it groups the records after it and cannot be
// taken into the composition.
const QString kAny = QStringLiteral("*");
// The two drag formats tell DropRow which list a row number belongs to, since the numbers of the
// two models are looked up separately.
const QString kSearchFormat = QStringLiteral("application/x-quantiva-fastprice-search");
const QString kGuidanceFormat = QStringLiteral("application/x-quantiva-fastprice-guidance");

// Builds a list whose columns are read-only; a caller unlocks a column afterwards, as the
// constructor does for the expression. The caption "单价" alone selects a numeric column, so
// renaming it changes the column kind. A column without a width in the list gets 80.
app::TBudgetTreeList* makeList(QWidget* parent, const char* name, const QList<const char*>& captions,
                               const QList<int>& widths) {
    auto* list = new app::TBudgetTreeList(parent);
    list->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < captions.size(); ++i) {
        const bool number = QString::fromUtf8(captions[i]) == QStringLiteral("单价");
        app::TBudgetTreeListColumn* c =
            list->AddColumn(number ? app::TColumnKind::Number : app::TColumnKind::Text, QString::fromUtf8(captions[i]));
        // Ties the column to the text slot of the same number in the model's rows.
        c->AbsoluteIndex = i;
        c->SetWidth(widths.value(i, 80));
        c->SetReadOnly(true);
    }
    return list;
}
}  // namespace

// Composition rows: only the expression of a row with data is edited, and stored in the row.
class TFastGroupPriceDlg::TRows : public app::TTreeListRows {
public:
    // Writes the trimmed text twice: into the row's data, which CompositionRows copies for saving,
    // and into the model, which the list shows. Returns false for other columns and for rows
    // without data, so code that bypasses the list's OnEditing check meets the same rule.
    bool SetText(app::TTreeListRow row, int slot, const QString& text) override {
        auto* data = static_cast<TCompositionRow*>(Data(row));
        if (slot != cExpression || !data || !data->HasData())
            return false;
        data->Expression = text.trimmed();
        return app::TTreeListRows::SetText(row, slot, data->Expression);
    }
};

// The three models are created in the initializer list, so they exist before the lists are
// attached to them. The closing updateButtons call reads both a list and its model and therefore
// has to come after both are set up.
TFastGroupPriceDlg::TFastGroupPriceDlg(ILibraryBrowserHost& host, QWidget* parent)
    : TBaseDlg(parent), FHost(host), FComposition(std::make_unique<TRows>()),
      FSearch(std::make_unique<app::TTreeListRows>()), FGuidance(std::make_unique<app::TTreeListRows>()) {
    setObjectName(QStringLiteral("FastGroupPriceDlg"));
    setWindowTitle(QStringLiteral("快速组价"));
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(900, 620);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    mmoInd = new QPlainTextEdit(this);
    mmoInd->setObjectName(QStringLiteral("mmoInd"));
    mmoInd->setReadOnly(true);
    mmoInd->setMaximumHeight(110);
    top->addWidget(mmoInd, 1);
    layout->addLayout(top);
    auto* keyRow = new QHBoxLayout();
    edtkey = new QLineEdit(this);
    edtkey->setObjectName(QStringLiteral("edtkey"));
    keyRow->addWidget(edtkey, 1);
    btnSearchByKey = new QPushButton(QStringLiteral("查找"), this);
    btnSearchByKey->setObjectName(QStringLiteral("btnSearchByKey"));
    keyRow->addWidget(btnSearchByKey);
    layout->addLayout(keyRow);

    lstDe = makeList(this, "lstDe", {"编号", "名称", "单位", "单价", "工程量表达式"}, {90, 260, 60, 80, 120});
    lstDe->Column(cExpression)->SetReadOnly(false);
    lstDe->SetSource(FComposition.get());
    lstDe->setRootIsDecorated(false);
    // Decides whether the editor may open at all; TRows::SetText repeats the test when the text is
    // stored.
    lstDe->OnEditing = [this](app::TBudgetTreeList*, app::TTreeListRow row, int col, bool& allow) {
        auto* data = static_cast<TCompositionRow*>(FComposition->Data(row));
        allow = col == cExpression && data && data->HasData();
    };
    // Rations already under the bill are drawn on the light 3D colour.
    lstDe->OnGetCellColor = [this](app::TBudgetTreeList*, app::TTreeListRow row, const app::TBudgetTreeListColumn*,
                                   QColor& background, QColor&) {
        auto* data = static_cast<TCompositionRow*>(FComposition->Data(row));
        if (data && !data->HasData())
            background = palette().color(QPalette::Midlight);
    };
    layout->addWidget(lstDe, 2);
    auto* buttons = new QHBoxLayout();
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnSearchByKey1 = new QPushButton(QStringLiteral("保存"), this);
    btnSearchByKey1->setObjectName(QStringLiteral("btnSearchByKey1"));
    btnGoPrevBill = new QPushButton(QStringLiteral("上一条清单"), this);
    btnGoPrevBill->setObjectName(QStringLiteral("btnGoPrevBill"));
    btnGoNextBill = new QPushButton(QStringLiteral("下一条清单"), this);
    btnGoNextBill->setObjectName(QStringLiteral("btnGoNextBill"));
    buttons->addWidget(btnDelete);
    buttons->addStretch(1);
    buttons->addWidget(btnSearchByKey1);
    buttons->addWidget(btnGoPrevBill);
    buttons->addWidget(btnGoNextBill);
    layout->addLayout(buttons);

    ab1 = new QTabWidget(this);
    ab1->setObjectName(QStringLiteral("ab1"));
    lstSearch = makeList(ab1, "lstSearch", {"编号", "名称", "单位", "单价", "专业"}, {90, 300, 60, 80, 120});
    lstSearch->SetSource(FSearch.get());
    lstSearch->setRootIsDecorated(false);
    lstZY = makeList(ab1, "lstZY", {"编号", "名称", "单位", "单价"}, {90, 320, 60, 80});
    lstZY->Column(cPrice)->SetDisplayFormat(QStringLiteral("#.##"));
    lstZY->SetSource(FGuidance.get());
    // Colours guidance headings like section rows of the client's colour table. Without a client
    // system the list's own colours remain.
    lstZY->OnGetCellColor = [this](app::TBudgetTreeList*, app::TTreeListRow row, const app::TBudgetTreeListColumn*,
                                   QColor& background, QColor& text) {
        if (FGuidance->Text(row, cCode) != kAny)
            return;
        if (const app::TClientSystem* system = app::ClientSystem()) {
            text = app::TColorToQColor(system->FColors[app::vcTextBase + int(model::saPart)]);
            background = app::TColorToQColor(system->FColors[app::vcBackBase + int(model::saPart)]);
        }
    };
    ab1->addTab(lstSearch, QStringLiteral("项目特征查找"));
    ab1->addTab(lstZY, QStringLiteral("清单指引"));
    // Guidance is shown first because it is filled with the bill, whereas the search tab stays
    // empty until a search, which switches to it.
    ab1->setCurrentIndex(1);
    layout->addWidget(ab1, 3);

    connect(btnSearchByKey, &QPushButton::clicked, this, [this] { act_SearchByKeyExecute(); });
    connect(btnSearchByKey1, &QPushButton::clicked, this, [this] { actSavetoBillExecute(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteFocusedRow(); });
    connect(btnGoPrevBill, &QPushButton::clicked, this, [this] { GoBill(false); });
    connect(btnGoNextBill, &QPushButton::clicked, this, [this] { GoBill(true); });
    connect(edtkey, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(lstDe->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateButtons(); });
    connect(lstSearch, &QTreeView::doubleClicked, this, [this] { TakeSearchRow(); });
    connect(lstZY, &QTreeView::doubleClicked, this, [this] { TakeGuidanceRow(); });
    // Rows of both lists are dragged onto the composition list; the project's grids take none.
    FSearchDrag = new TRowDragSource(lstSearch, kSearchFormat, [this](app::TTreeListRow row) {
        auto* hit = static_cast<TFeatureHit*>(FSearch->Data(row));
        // The four-argument arg() fills the places in one pass, so a "%1" inside a name is not
        // replaced by a later value.
        return hit ? QStringLiteral("%1 %2 %3 %4").arg(hit->Code, hit->Name, hit->Units,
                                                        QString::number(hit->Price, 'f', 6))
                   : QString();
    });
    FGuidanceDrag = new TRowDragSource(lstZY, kGuidanceFormat, [this](app::TTreeListRow row) {
        auto* data = static_cast<TGuidanceRecordRow*>(FGuidance->Data(row));
        // Headings give no text, matching takeGuidanceRow, which refuses them.
        if (!data || data->Record.fCode == kAny)
            return QString();
        return QStringLiteral("%1 %2 %3").arg(data->Record.fCode, data->Record.fName, data->Record.fUnits);
    });
    // In a scrolling view the viewport receives the drag events, so both the drop flag and the
    // filter go there and not on the list itself.
    lstDe->viewport()->setAcceptDrops(true);
    lstDe->viewport()->installEventFilter(this);
    // The window sees every key before its controls; the memo's selection searches.
    for (QWidget* w : std::initializer_list<QWidget*>{this, mmoInd, edtkey, lstDe, lstSearch, lstZY})
        w->installEventFilter(this);
    // Mouse events of the memo also arrive at its viewport; the filter on mmoInd itself serves the
    // keys.
    mmoInd->viewport()->installEventFilter(this);
    ApplyFontSize(true);
    updateButtons();
}

// The lists are child widgets, destroyed by the base class after this class's members. Detaching
// them first keeps them from reaching models that are already gone.
TFastGroupPriceDlg::~TFastGroupPriceDlg() {
    lstDe->SetSource(nullptr);
    lstSearch->SetSource(nullptr);
    lstZY->SetSource(nullptr);
}

// A database set in DataBase wins over the shared one. The result can be null, and callers test it
// before searching or saving.
documents::TBudgetDataBase* TFastGroupPriceDlg::db() const {
    if (DataBase)
        return DataBase;
    app::TShareData* data = app::ShareData();
    return data ? data->BudgetDataBase.get() : nullptr;
}

// Has to run after changes to the key text, the Searching flag or the composition rows. Deletion
// is offered for rows with data, which leaves out the rations already under the bill.
void TFastGroupPriceDlg::updateButtons() {
    btnSearchByKey->setEnabled(!edtkey->text().isEmpty() && !Searching);
    auto* data = static_cast<TCompositionRow*>(FComposition->Data(lstDe->FocusedNode()));
    btnDelete->setEnabled(data && data->HasData());
}

bool TFastGroupPriceDlg::eventFilter(QObject* watched, QEvent* e) {
    // Drag events on the composition list are settled here and never reach the list's own
    // handling: foreign data is refused, the window's two formats are accepted as a copy.
    if (watched == lstDe->viewport() &&
        (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove || e->type() == QEvent::Drop)) {
        // QDragEnterEvent and QDragMoveEvent derive from QDropEvent, so one cast serves the three
        // event types.
        auto* drop = static_cast<QDropEvent*>(e);
        const QMimeData* mime = drop->mimeData();
        if (!mime || !(mime->hasFormat(kSearchFormat) || mime->hasFormat(kGuidanceFormat))) {
            drop->ignore();
            return true;
        }
        if (e->type() == QEvent::Drop)
            DropRow(mime);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
        // Enter is swallowed even when the search button is disabled, so it cannot trigger
        // anything else in the watched controls.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (btnSearchByKey->isEnabled())
                act_SearchByKeyExecute();
            return true;
        }
    } else if (watched == mmoInd->viewport() && e->type() == QEvent::MouseButtonRelease && !Searching) {
        const QString selected = mmoInd->textCursor().selectedText().trimmed();
        if (!selected.isEmpty()) {
            edtkey->setText(selected);
            act_SearchByKeyExecute();
        }
    }
    return TBaseDlg::eventFilter(watched, e);
}

void TFastGroupPriceDlg::hideEvent(QHideEvent* e) {
    // Closing frees the library copy; the window itself stays with the project window.
    LibraryBill.reset();
    TBaseDlg::hideEvent(e);
}

// The bill is resolved before anything changes, so a node without one leaves the window and its
// current bill as they were.
bool TFastGroupPriceDlg::ShowForNode(TObjectNode* node) {
    TObjectNode* bill = FastPriceBill(node);
    if (!bill)
        return false;
    SetCurrentBill(bill);
    show();
    raise();
    return true;
}

// Two of these tests protect the composition: SetCurrentBill rebuilds it and drops rows not yet
// saved, so focusing the same bill again must do nothing. Steering blocks the grid's answer while
// GoBill itself moves the focus.
void TFastGroupPriceDlg::FollowGrid(TObjectNode* node) {
    if (!isVisible() || Steering || !node || node->Attrib != model::saBill || node == CurrentBill)
        return;
    SetCurrentBill(node);
}

TObjectNode* TFastGroupPriceDlg::liveBill() {
    // The kept pointer is only compared, never followed, until the tree shows it still holds it.
    documents::TProjectFile* file = FHost.BrowserProject();
    const TObjectNode* kept = CurrentBill;
    // Walks the whole tree below the root and compares addresses. CurrentBill may point to a
    // deleted node, so nothing may be read through it until this search has found it.
    std::function<bool(const TObjectNode*)> holds = [&](const TObjectNode* n) {
        for (int i = 0; i < n->NodeCount(); ++i)
            if (n->Nodes(i) == kept || holds(n->Nodes(i)))
                return true;
        return false;
    };
    const bool alive = kept && file && file->StructRoot() && holds(file->StructRoot());
    // The order of the tests matters: ID and Attrib are read only once the node is known to be
    // alive. The ID catches a new node that was given the address of a deleted one.
    if (!alive || CurrentBill->ID != FBillId || CurrentBill->Attrib != model::saBill) {
        CurrentBill = nullptr;
        FBillId = -1;
        FillBillPanel();
    }
    return CurrentBill;
}

// Tells the window about a removal before the pointer goes stale; a bill that AGoes does not name
// stays current.
void TFastGroupPriceDlg::ForgetNodes(const std::function<bool(const TObjectNode*)>& AGoes) {
    if (!CurrentBill || !AGoes(CurrentBill))
        return;
    SetCurrentBill(nullptr);
    // With no bill FillBillPanel returns before it reaches the memo, so the memo is emptied here.
    mmoInd->clear();
}

// Both fill methods read CurrentBill, so it is set first. The ID is kept beside the pointer for
// liveBill to compare; -1 stands for no bill. Composition rows that were taken but not saved are
// lost here.
void TFastGroupPriceDlg::SetCurrentBill(TObjectNode* bill) {
    CurrentBill = bill;
    FBillId = bill ? bill->ID : -1;
    FillBillPanel();
    FillGuidance();
}

void TFastGroupPriceDlg::appendComposition(std::unique_ptr<TCompositionRow> row) {
    // The model gets the raw pointer before ownership moves into the vector. The row is a separate
    // heap object, so its address holds through the move and when the vector grows.
    FComposition->Add(0, {row->Code, row->Name, row->Units, RoundedPrice(row->Price), row->Expression}, row.get());
    FCompositionData.push_back(std::move(row));
}

// Rebuilds the composition from what the bill contains now. The model is cleared before
// FCompositionData, since its rows point into that data. Without a bill the list is left empty.
void TFastGroupPriceDlg::FillBillPanel() {
    FComposition->BeginUpdate();
    FComposition->Clear();
    FComposition->EndUpdate();
    FCompositionData.clear();
    if (!CurrentBill)
        return;
    setWindowTitle(FastPriceCaption(CurrentBill));
    mmoInd->setPlainText(FastPriceMemoLines(CurrentBill).join(u'\n'));
    FComposition->BeginUpdate();
    for (const TCompositionRow& r : ExistingCompositionRows(CurrentBill))
        appendComposition(std::make_unique<TCompositionRow>(r));
    FComposition->EndUpdate();
    updateButtons();
}

// Lists the bill's own guidance records or, if it has none, those of the matching bill in the
// library. With no bill, or none found in the library, the list ends up empty.
void TFastGroupPriceDlg::FillGuidance() {
    FGuidance->BeginUpdate();
    FGuidance->Clear();
    FGuidanceData.clear();
    auto* bill = dynamic_cast<model::TBillNode*>(CurrentBill);
    const model::TBillNode* source = bill;
    QString libraryBid = bill ? bill->Bid : QString();
    if (bill && bill->ZyItemCount() == 0) {
        LibraryBill.reset();
        documents::TBudgetDataBase* d = db();
        documents::TProjectFile* file = FHost.BrowserProject();
        const QString indStr = file ? file->FileRule->BudgetDataBaseIndstr : QString();
        // Searches by the first nine characters of the code: a twelve-character code such as
        // 010101001003 is looked up as 010101001. The first hit is used and the others are
        // ignored.
        if (d && d->SearchObject(bill->View->GetCode().left(9), {model::ftBill}, indStr, QString(), bill->Bid) &&
            d->GetSearchDataIndexCount() > 0) {
            const documents::TDataIndexItem* hit = d->GetSearchDataIndexs(0);
            // The hit's library replaces the bill's own key, because records without a LibIndex
            // are later looked up in the library they came from.
            libraryBid = hit->Owner ? hit->Owner->Bid : libraryBid;
            LibraryBill = d->SearchObjectNode(hit, false, file ? file->FileRule.get() : nullptr);
        }
        // LibraryBill owns the node found; source only borrows it for the loop below.
        source = dynamic_cast<model::TBillNode*>(LibraryBill.get());
    }
    // Zero is the top level, so records before the first heading become top-level rows. Codes A,
    // *, B, C give A and * at the top, with B and C under *.
    app::TTreeListRow heading = 0;
    for (int i = 0; source && i < source->ZyItemCount(); ++i) {
        const model::TBillZYItemRec* rec = source->ZyItems(i);
        auto data = std::make_unique<TGuidanceRecordRow>();
        data->Record = *rec;
        data->LibraryBid = libraryBid;
        const QStringList texts{rec->fCode, rec->fName, rec->fUnits, QString::number(rec->Price, 'g', 15)};
        if (rec->fCode == kAny)
            heading = FGuidance->Add(0, texts, data.get());
        else
            FGuidance->Add(heading, texts, data.get());
        FGuidanceData.push_back(std::move(data));
    }
    FGuidance->EndUpdate();
    if (FGuidance->RowCount(0) > 0)
        lstZY->ExpandNode(FGuidance->Row(0, 0), true);
}

// Searches the library for the words in the key field and replaces the previous hits. Does nothing
// without a database, with an empty key or while another search is running.
void TFastGroupPriceDlg::act_SearchByKeyExecute() {
    documents::TBudgetDataBase* d = db();
    if (Searching || !d || edtkey->text().isEmpty())
        return;
    // Searching blocks a second start from the memo or the button; updateButtons then shows the
    // button as disabled.
    const model::TFlagGuard guard(Searching, true);
    updateButtons();
    ab1->setCurrentWidget(lstSearch);
    auto* unit = CurrentBill ? dynamic_cast<model::TStructNode*>(CurrentBill->StructNode()) : nullptr;
    app::TShareData* share = app::ShareData();
    // Without a unit the key text is an empty string, and without shared data both group lists are
    // empty.
    const QList<TFeatureHit> hits = SearchByFeatures(*d, edtkey->text(), unit ? unit->BidStr : QString(),
                                                     share ? share->FLibGroupNames : QStringList(),
                                                     share ? share->FLibGroupCodes : QStringList());
    FSearch->BeginUpdate();
    // Rows go before FHits, because they point into it.
    FSearch->Clear();
    FHits.clear();
    for (const TFeatureHit& h : hits) {
        auto hit = std::make_unique<TFeatureHit>(h);
        FSearch->Add(0, {h.Code, h.Name, h.Units, RoundedPrice(h.Price), h.Specialty}, hit.get());
        FHits.push_back(std::move(hit));
    }
    FSearch->EndUpdate();
    if (FSearch->RowCount(0) > 0)
        lstSearch->SetFocusedNode(FSearch->Row(0, 0));
    // Reset by hand because the guard lives until the end of the function, and updateButtons would
    // still find the search running.
    Searching = false;
    updateButtons();
}

bool TFastGroupPriceDlg::TakeSearchRow() { return takeSearchRow(lstSearch->FocusedNode()); }

bool TFastGroupPriceDlg::TakeGuidanceRow() { return takeGuidanceRow(lstZY->FocusedNode()); }

bool TFastGroupPriceDlg::DropRow(const QMimeData* mime) {
    if (!mime)
        return false;
    // Only rows of this window's own lists: the row named by the drag is looked up again.
    if (mime->hasFormat(kSearchFormat))
        return takeSearchRow(quintptr(mime->data(kSearchFormat).toULongLong()));
    if (mime->hasFormat(kGuidanceFormat))
        return takeGuidanceRow(quintptr(mime->data(kGuidanceFormat).toULongLong()));
    return false;
}

// The number may come from a drag that outlived a new search, so it is matched against the present
// rows before its data is read. Taking the same hit twice adds two rows.
bool TFastGroupPriceDlg::takeSearchRow(quintptr rowId) {
    app::TTreeListRow found = 0;
    for (int i = 0; i < FSearch->RowCount(0) && !found; ++i)
        if (FSearch->Row(0, i) == rowId)
            found = rowId;
    auto* hit = found ? static_cast<TFeatureHit*>(FSearch->Data(found)) : nullptr;
    if (!hit)
        return false;
    auto row = std::make_unique<TCompositionRow>();
    row->Source = TCompositionRow::Entry;
    row->Ref = hit->Ref;
    row->Code = hit->Code;
    row->Name = hit->Name;
    row->Units = hit->Units;
    row->Price = hit->Price;
    appendComposition(std::move(row));
    updateButtons();
    return true;
}

// Looks at top-level rows and their children, the two levels FillGuidance creates. An unknown
// number or a heading adds nothing and returns false.
bool TFastGroupPriceDlg::takeGuidanceRow(quintptr rowId) {
    app::TTreeListRow found = 0;
    for (int i = 0; i < FGuidance->RowCount(0) && !found; ++i) {
        const app::TTreeListRow top = FGuidance->Row(0, i);
        if (top == rowId)
            found = top;
        for (int j = 0; j < FGuidance->RowCount(top) && !found; ++j)
            if (FGuidance->Row(top, j) == rowId)
                found = rowId;
    }
    auto* data = found ? static_cast<TGuidanceRecordRow*>(FGuidance->Data(found)) : nullptr;
    if (!data || data->Record.fCode == kAny)
        return false;
    auto row = std::make_unique<TCompositionRow>();
    row->Source = TCompositionRow::Guide;
    row->Record = data->Record;
    // The record's hint, else the key of the library the guidance came from.
    if (row->Record.LibIndex.trimmed().isEmpty())
        row->Record.LibIndex = data->LibraryBid;
    row->Code = data->Record.fCode;
    row->Name = data->Record.fName;
    row->Units = data->Record.fUnits;
    row->Price = data->Record.Price;
    appendComposition(std::move(row));
    updateButtons();
    return true;
}

// Rations already under the bill have no data and cannot be removed here.
void TFastGroupPriceDlg::DeleteFocusedRow() {
    const app::TTreeListRow row = lstDe->FocusedNode();
    auto* data = static_cast<TCompositionRow*>(FComposition->Data(row));
    if (!data || !data->HasData())
        return;
    // The model row goes first, while the object it points to still exists; erasing the vector
    // element then frees that object.
    FComposition->Remove(row);
    for (auto it = FCompositionData.begin(); it != FCompositionData.end(); ++it)
        if (it->get() == data) {
            FCompositionData.erase(it);
            break;
        }
    updateButtons();
}

// Returns copies, so saving does not depend on the rows that FillBillPanel frees afterwards.
QList<TCompositionRow> TFastGroupPriceDlg::CompositionRows() const {
    QList<TCompositionRow> rows;
    for (int i = 0; i < FComposition->RowCount(0); ++i)
        if (auto* data = static_cast<TCompositionRow*>(FComposition->Data(FComposition->Row(0, i))))
            rows << *data;
    return rows;
}

int TFastGroupPriceDlg::CompositionRowCount() const { return FComposition->RowCount(0); }

// Goes through TRows::SetText, so the text is trimmed and rows without data stay unchanged.
void TFastGroupPriceDlg::SetRowExpression(int row, const QString& expression) {
    FComposition->SetText(FComposition->Row(0, row), cExpression, expression);
}

int TFastGroupPriceDlg::SearchRowCount() const { return FSearch->RowCount(0); }

QString TFastGroupPriceDlg::SearchRowText(int row, int column) const {
    return FSearch->Text(FSearch->Row(0, row), column);
}

// Two headings with three and one records below them count as 2 + 4 = 6.
int TFastGroupPriceDlg::GuidanceRowCount() const {
    int count = 0;
    for (int i = 0; i < FGuidance->RowCount(0); ++i)
        count += 1 + FGuidance->RowCount(FGuidance->Row(0, i));
    return count;
}

void TFastGroupPriceDlg::actSavetoBillExecute() {
    documents::TBudgetDataBase* d = db();
    // liveBill comes first: it drops a bill that was deleted meanwhile, so CurrentBill can be used
    // below.
    if (!liveBill() || !d || FHost.BrowserReadOnly())
        return;
    const TFastPriceSaveResult result = SaveComposition(FHost, *d, CurrentBill, CompositionRows());
    // The list is read again from the bill, so rows that were not saved disappear from it; the
    // warning after it names them.
    FillBillPanel();
    // Rows that named no library item are not saved: the user hears which.
    if (!result.NotFound.isEmpty())
        app::ShowWarning(QStringLiteral("以下定额在定额库中未找到,未保存:") + result.NotFound.join(QStringLiteral("、")));
}

// At either end of the bills the current one stays and a message says so.
void TFastGroupPriceDlg::GoBill(bool forward) {
    if (!liveBill())
        return;
    TObjectNode* next = AdjacentBill(CurrentBill, forward);
    if (!next) {
        app::ShowWarning(forward ? QStringLiteral("当前是最后一条清单!") : QStringLiteral("当前是第一条清单!"));
        return;
    }
    SetCurrentBill(next);
    // Locating the bill moves the grid's focus, which may come back through FollowGrid; the flag
    // makes FollowGrid ignore it.
    const model::TFlagGuard guard(Steering, true);
    // The record lives on the stack and travels as an address, so it is valid for the receiver
    // only until this method returns.
    messages::TLocateObjectRecord record{next, 0};
    QWidget* target = GetActiveChildwin();
    if (!target)
        target = parentWidget();
    if (target)
        messages::SendMessage(target, messages::WM_LOCATE_OBJECT, 0, reinterpret_cast<qintptr>(&record));
}

}  // namespace qv::libraries
