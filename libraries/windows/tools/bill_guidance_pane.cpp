/*
 * Edits the guidance records of one bill item in a tree widget whose row n stands for record n of
 * FBill. Changes to the list are therefore made on both sides at the same index, or followed by
 * LoadZyList, which rebuilds the grid. A user's edit arrives in cellChanged, which updates the
 * record, and setRow then writes the record back to the cells; FUpdating keeps that writing from
 * being taken for another edit. The window is reached through the callbacks in FSite, and rations
 * are found through the lookup that lookupOf builds.
 */
#include "libraries/windows/tools/bill_guidance_pane.h"

#include "app/system/skin_source.h"
#include "app/windows/base_dlg.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/windows/share_data.h"
#include "documents/library/library_database.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/object_node.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::libraries {

using model::TBillNode;
using model::TBillZYItemRec;

namespace {

// Hides the wait window however the work ends.
struct TWaitWindow {
    explicit TWaitWindow(const QString& title) { app::ShowWaitForm(title, 0); }
    ~TWaitWindow() { app::HideWaitForm(); }
};

}  // namespace

TBillGuidancePane::TBillGuidancePane(TGuidancePaneSite site, QWidget* parent)
    : QWidget(parent), FSite(std::move(site)) {
    setObjectName(QStringLiteral("tsBillZY"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("库快捷键："), this));
    edtBidStr = new QLineEdit(this);
    edtBidStr->setObjectName(QStringLiteral("edtBidStr"));
    edtBidStr->setMaximumWidth(120);
    top->addWidget(edtBidStr);
    layout->addLayout(top);

    lstBillZY = new QTreeWidget(this);
    lstBillZY->setObjectName(QStringLiteral("lstBillZY"));
    lstBillZY->setRootIsDecorated(false);
    lstBillZY->setUniformRowHeights(true);
    lstBillZY->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstBillZY->setColumnCount(GuidanceColumnCount);
    lstBillZY->setHeaderLabels(GuidanceColumnCaptions());
    lstBillZY->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
    // One width for each of the GuidanceColumnCount columns, as the loop below indexes the array
    // up to that count; a new column needs a new entry.
    const int widths[] = {90, 240, 60, 70, 70, 90};
    for (int c = 0; c < GuidanceColumnCount; ++c)
        lstBillZY->setColumnWidth(c, widths[c]);
    layout->addWidget(lstBillZY, 1);
    connect(lstBillZY, &QTreeWidget::itemChanged, this, &TBillGuidancePane::cellChanged);

    // Has to come after the grid is created, because the menu is attached to it, and before the
    // loop below, which reads the actions.
    buildActions();
    for (QAction* a : {actZy_Add, actZy_Insert, actZy_reLoad}) {
        auto* b = new QPushButton(a->text(), this);
        b->setObjectName(QStringLiteral("btn") + a->objectName());
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        top->addWidget(b);
    }
    top->addStretch(1);
}

void TBillGuidancePane::buildActions() {
    // These conditions hold just the pane's pointer and are copied into the actions by [=], so
    // they stay usable after this method returns. Several commands use the focused bill without
    // testing it, so their bill() condition is a precondition and must not be dropped.
    auto writable = [this] { return !FSite.ReadOnly(); };
    auto bill = [this] { return FSite.FocusedBill() != nullptr; };
    auto record = [this] { return RecordOf(FocusedRow()) != nullptr; };
    actZy_Add = FSite.MakeAction(QStringLiteral("actZy_Add"), QStringLiteral("增加指引"),
                                 [=] { return writable() && bill(); }, [this] { addRecord(); });
    actZy_Insert = FSite.MakeAction(QStringLiteral("actZy_Insert"), QStringLiteral("插入指引"),
                                    [=] { return writable() && bill() && record(); }, [this] { insertRecord(); });
    actZy_Del = FSite.MakeAction(QStringLiteral("actZy_Del"), QStringLiteral("删除指引"),
                                 [=] { return writable() && bill() && record(); }, [this] { deleteRecords(); });
    actZy_Clear = FSite.MakeAction(QStringLiteral("actZy_Clear"), QStringLiteral("清空指引"),
                                   [=] { return writable() && bill(); }, [this] { clearRecords(); });
    // Copying leaves the library unchanged, so it needs a record but not a writable library.
    actZy_Copy = FSite.MakeAction(QStringLiteral("actZy_Copy"), QStringLiteral("复制指引"), record,
                                  [this] { copyRecords(); });
    // Pasting, refreshing and the text import change the library: they follow read-only too.
    actZy_Paste = FSite.MakeAction(QStringLiteral("actZy_Paste"), QStringLiteral("粘贴指引"),
                                   [=] { return writable() && bill(); }, [this] { pasteRecords(); });
    actZy_reLoad = FSite.MakeAction(QStringLiteral("actZy_reLoad"), QStringLiteral("刷新指引"),
                                    [=] { return writable() && bill(); }, [this] { refreshBill(); });
    actZy_SJtext = FSite.MakeAction(QStringLiteral("actZy_SJtext"), QStringLiteral("从其他软件指引分析文本导入..."),
                                    [=] { return writable() && bill(); }, [this] { importAnalysisText(); });
    pmZy = FSite.MakeMenu(lstBillZY, {actZy_Add, actZy_Del, actZy_Insert, actZy_Clear, actZy_Copy, actZy_Paste,
                                      nullptr, actZy_SJtext});
}

TBillZYItemRec* TBillGuidancePane::RecordOf(int row) const {
    // The bound is the number of grid rows, not of records. A new row must therefore be in the
    // grid before its record can be reached, which is why insertRow is called before setRow.
    return FBill && row >= 0 && row < lstBillZY->topLevelItemCount() ? FBill->ZyItems(row) : nullptr;
}

int TBillGuidancePane::FocusedRow() const {
    QTreeWidgetItem* item = lstBillZY->currentItem();
    return item ? lstBillZY->indexOfTopLevelItem(item) : -1;
}

void TBillGuidancePane::LoadZyList(TBillNode* bill) {
    {
        // The earlier value is restored instead of plain false, because setRow nests inside this
        // block: it finds true, restores true, and the remaining rows are still filled silently.
        const bool was = FUpdating;
        FUpdating = true;
        // Set before the rows are filled, since setRow reads its record through FBill. With a null
        // bill the loop does not run and the grid stays empty.
        FBill = bill;
        lstBillZY->clear();
        for (int i = 0; bill && i < bill->ZyItemCount(); ++i) {
            insertRow(i);
            setRow(i);
        }
        FUpdating = was;
    }
    if (QTreeWidgetItem* first = lstBillZY->topLevelItem(0))
        lstBillZY->setCurrentItem(first);
}

QTreeWidgetItem* TBillGuidancePane::insertRow(int row) {
    auto* item = new QTreeWidgetItem;
    // The flags are set while the item is outside the tree, so they raise no itemChanged.
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    lstBillZY->insertTopLevelItem(row, item);
    return item;
}

void TBillGuidancePane::setRow(int row) {
    TBillZYItemRec* rec = RecordOf(row);
    QTreeWidgetItem* item = lstBillZY->topLevelItem(row);
    if (!rec || !item)
        return;
    const bool was = FUpdating;
    FUpdating = true;
    // Showing a heading's stray price already corrects the record.
    if (NormalizeGuidancePrice(*rec))
        FSite.Modified();
    const QStringList texts = GuidanceRowTexts(*rec);
    // The selection column shows a check box in place of its text, so its text is left blank.
    for (int c = 0; c < GuidanceColumnCount; ++c)
        item->setText(c, c == gcSelected ? QString() : texts[c]);
    item->setCheckState(gcSelected, rec->fSelected ? Qt::Checked : Qt::Unchecked);
    const bool heading = rec->fCode == QStringLiteral("*");
    // Other rows get an empty brush explicitly, which removes the colour when a code stops being
    // "*".
    for (int c = 0; c < GuidanceColumnCount; ++c)
        item->setBackground(c, heading ? QBrush(app::TColorToQColor(0xFFFF)) : QBrush());
    FUpdating = was;
}

// Sets the cell without raising FUpdating, so the change runs through cellChanged like one made by
// the user. In the selection column exactly "True" checks the box and other text unchecks it; a
// row that does not exist is ignored.
void TBillGuidancePane::EditCell(int row, int column, const QString& text) {
    QTreeWidgetItem* item = lstBillZY->topLevelItem(row);
    if (!item)
        return;
    if (column == gcSelected)
        item->setCheckState(column, text == QStringLiteral("True") ? Qt::Checked : Qt::Unchecked);
    else
        item->setText(column, text);
}

void TBillGuidancePane::cellChanged(QTreeWidgetItem* item, int column) {
    if (FUpdating)
        return;
    const int row = lstBillZY->indexOfTopLevelItem(item);
    TBillZYItemRec* rec = RecordOf(row);
    if (!rec)
        return;
    // The widget has already taken the new value by now, so refusing the edit means restoring the
    // cells from the record.
    if (FSite.ReadOnly()) {
        setRow(row);
        return;
    }
    if (column == gcCode) {
        // Entering a code can touch more than this record: a lookup may take part, and records may
        // be inserted. It is therefore handled apart from the other columns.
        const TCodeCellResult r = EnterGuidanceCode(*FBill, row, item->text(gcCode), lookupOf(edtBidStr->text()));
        if (!r.Warning.isEmpty()) {
            app::ShowWarning(r.Warning);
            setRow(row);
            return;
        }
        if (r.Inserted > 0) {
            // Rebuilding the grid deletes its items, so the item passed in must not be used from
            // here on. The focus moves by the number inserted: an edit in row 2 that inserted 3
            // records ends on row 5.
            LoadZyList(FBill);
            lstBillZY->setCurrentItem(lstBillZY->topLevelItem(row + r.Inserted));
        } else {
            setRow(row);
        }
        if (r.Changed)
            FSite.Modified();
        return;
    }
    // A check state is turned into the same "True" and "False" texts that EditCell accepts, so
    // ApplyGuidanceCell deals with text alone.
    const QString text = column == gcSelected
                             ? (item->checkState(gcSelected) == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False"))
                             : item->text(column);
    if (ApplyGuidanceCell(*rec, column, text))
        FSite.Modified();
    // Runs whether or not the value was accepted, so the cell ends up showing what the record
    // holds.
    setRow(row);
}

std::unique_ptr<model::TObjectNode> TBillGuidancePane::Lookup(const QString& code, const QString& shortCut) const {
    // Without shared data or an open budget database the result is null, the same as for a code
    // that was not found. A node that is found belongs to the caller.
    app::TShareData* data = app::ShareData();
    if (!data || !data->BudgetDataBase)
        return nullptr;
    return data->FindLibraryNode(code, {model::ftRation}, QString(), shortCut, QString(), false, nullptr);
}

TGuidanceLookup TBillGuidancePane::lookupOf(const QString& shortCut) const {
    // The short-cut is captured by value, so one run keeps the text it started with. The pane is
    // captured by pointer, so the function must not outlive it.
    return [this, shortCut](const QString& code) { return Lookup(code, shortCut); };
}

void TBillGuidancePane::addRecord() {
    TBillNode* bill = FSite.FocusedBill();
    // The grid may still show another bill item; loading the focused one first makes FBill the
    // item that gets the record and keeps rows and records in step.
    if (bill != FBill)
        LoadZyList(bill);
    FBill->AddZY(std::make_unique<TBillZYItemRec>());
    // The new record is the last one: where there were 4 records, it gets row 4.
    const int row = FBill->ZyItemCount() - 1;
    insertRow(row);
    setRow(row);
    lstBillZY->setCurrentItem(lstBillZY->topLevelItem(row));
    FSite.Modified();
}

void TBillGuidancePane::insertRecord() {
    const int row = FocusedRow();
    if (!RecordOf(row))
        return;
    // The blank record takes the focused row's index and pushes the old one down; the grid row is
    // inserted at the same index to match.
    FBill->InsertZY(row, std::make_unique<TBillZYItemRec>());
    insertRow(row);
    setRow(row);
    lstBillZY->setCurrentItem(lstBillZY->topLevelItem(row));
    FSite.Modified();
}

void TBillGuidancePane::deleteRecords() {
    if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"), QStringLiteral("删除指引?")))
        return;
    std::vector<int> rows;
    for (QTreeWidgetItem* item : lstBillZY->selectedItems())
        rows.push_back(lstBillZY->indexOfTopLevelItem(item));
    // With nothing selected the focused row is deleted. Without a focused row this is -1, which
    // RecordOf rejects below.
    if (rows.empty())
        rows.push_back(FocusedRow());
    // From the bottom up, so the rows above keep their numbers.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows)
        if (RecordOf(row)) {
            FBill->DeleteZY(row);
            // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
            delete lstBillZY->takeTopLevelItem(row);
        }
    FSite.Modified();
}

void TBillGuidancePane::clearRecords() {
    // This comes before the records are cleared, so that a pending edit still finds its record.
    if (QWidget* editor = lstBillZY->focusWidget(); editor && editor != lstBillZY)
        lstBillZY->setFocus();  // commits the open cell editor
    if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"), QStringLiteral("是否全部清空?")))
        return;
    TBillNode* bill = FSite.FocusedBill();
    bill->ClearZy();
    LoadZyList(bill);
    FSite.Modified();
}

void TBillGuidancePane::copyRecords() {
    std::vector<int> rows;
    for (QTreeWidgetItem* item : lstBillZY->selectedItems())
        rows.push_back(lstBillZY->indexOfTopLevelItem(item));
    if (rows.empty())
        rows.push_back(FocusedRow());
    // The selection need not be listed in grid order; sorting makes the buffer hold the records
    // from top to bottom, so rows 5 and 2 are copied as 2, 5.
    std::sort(rows.begin(), rows.end());
    std::vector<const TBillZYItemRec*> records;
    for (int row : rows)
        records.push_back(RecordOf(row));
    FBuffer.Copy(records);
}

void TBillGuidancePane::pasteRecords() {
    TBillNode* bill = FSite.FocusedBill();
    // The buffer belongs to the pane, not to a bill item, so guidance copied from one item can be
    // pasted into another.
    FBuffer.PasteInto(*bill);
    LoadZyList(bill);
    FSite.Modified();
}

void TBillGuidancePane::refreshBill() {
    TBillNode* bill = FSite.FocusedBill();
    // The lookup uses the short-cut typed at the top of the pane, whereas RefreshAllBills asks for
    // its own.
    RefreshGuidance(*bill, lookupOf(edtBidStr->text()), true);
    LoadZyList(bill);
    FSite.Modified();
}

void TBillGuidancePane::importAnalysisText() {
    app::TShareData* data = app::ShareData();
    if (!data)
        return;
    const QString path = data->AskOpenFileName(QString(), QStringLiteral("txt|*txt"), QString());
    if (path.isEmpty())
        return;
    // The file is read before the old guidance goes, so an unreadable file keeps it.
    std::vector<std::unique_ptr<TBillZYItemRec>> records;
    QString error;
    if (!ReadGuidanceAnalysisFile(path, records, error)) {
        app::ShowError(error);
        return;
    }
    TBillNode* bill = FSite.FocusedBill();
    bill->ClearZy();
    // The bill takes ownership of each record; the local vector is left with null pointers.
    for (std::unique_ptr<TBillZYItemRec>& r : records)
        bill->AddZY(std::move(r));
    LoadZyList(bill);
    FSite.Modified();
}

void TBillGuidancePane::RefreshAllBills() {
    QString shortCut;
    if (!app::ShowInputQuery(QStringLiteral("库的专业符"), QStringLiteral("指引定额的专业快捷符"), shortCut))
        return;
    {
        TWaitWindow wait(QStringLiteral("刷新指引..."));
        // The callback lets the wait window repaint during the run but holds back user input, so
        // no bill can be edited halfway through.
        RefreshAllGuidance(FSite.Root(), lookupOf(shortCut),
                           [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
        // The refresh also reached the records on display, so the grid is loaded again; without a
        // focused bill it is left as it is.
        if (TBillNode* bill = FSite.FocusedBill())
            LoadZyList(bill);
    }
    FSite.Modified();
}

void TBillGuidancePane::FillLibraryIndex() {
    QString text;
    if (!app::ShowInputQuery(QStringLiteral("清单指引"), QStringLiteral("指引中定额的定额库索引修改"), text))
        return;
    {
        TWaitWindow wait(QStringLiteral("正在修改清单指引中定额的定额库索引"));
        FillGuidanceLibIndex(FSite.Root(), text);
    }
    FSite.Modified();
    // The focused bill may be null here, which LoadZyList shows as an empty grid.
    LoadZyList(FSite.FocusedBill());
}

}  // namespace qv::libraries
