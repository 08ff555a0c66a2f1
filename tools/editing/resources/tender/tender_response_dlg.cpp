/*
 * Shows the tender's material rows on the left and the project's summary items on the right, and
 * turns the user's choices into calls that answer tender rows. Init stores the structure node and
 * makes the first fill; after that, tabs, check boxes, the search key and both actions refill the
 * lists. List items hold just an index into FRows or FItems, so a list and its vector have to be
 * rebuilt together. Both actions collect their input from the lists, run a responder under a
 * calculation guard and a wait window, empty the lists through afterLinesChanged and fill them
 * again with refillAll. Dropping a tender row on a summary item ends in the same code as the
 * replace button.
 */
#include "tools/editing/resources/tender/tender_response_dlg.h"

#include "app/system/client_system.h"
#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/system/skin_source.h"
#include "documents/files/auto_calc_guard.h"
#include "documents/files/base_file.h"
#include "model/core/model_document.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/conversions/exchange_tender_dlg.h"
#include "tools/editing/resources/lines/basic_replace_node.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

using model::TBasicItem;

namespace {

// Marks a drag as coming from the tender list; the drop side tests for this format and ignores
// other drags.
const QString DragFormat = QStringLiteral("application/x-quantiva-tender-row");
const QString WaitTitle = QStringLiteral("招标材料响应...");

// The wait window goes on every way out of an action.
struct TWaitWindow {
    explicit TWaitWindow(int AMaximum) { app::ShowWaitForm(WaitTitle, AMaximum); }
    ~TWaitWindow() { app::HideWaitForm(); }
    // Not copyable, since a second owner would hide the window while the first still needs it.
    TWaitWindow(const TWaitWindow&) = delete;
    TWaitWindow& operator=(const TWaitWindow&) = delete;
};

// Two decimals for display only: 12.345 loses its last digit in the cell, while the row or item
// behind it keeps the full value.
QString priceText(double AValue) { return rtl::FormatFloat(QStringLiteral("0.00"), AValue); }

// The view colours' text colour of a kind; invalid where the settings give none.
QColor kindFont(int AAttrib) {
    const app::TClientSystem* system = app::ClientSystem();
    // The kinds 0 to 14 have a slot in the colour table; anything outside would index past them,
    // so it gets no colour.
    if (!system || AAttrib < 0 || AAttrib >= 15)
        return {};
    const qint32 c = system->FColors[size_t(app::vcTextBase) + size_t(AAttrib)];
    // clNone becomes an invalid QColor, which FillBasicList tests with isValid before it paints a
    // row.
    return c == app::clNone ? QColor() : app::TColorToQColor(c);
}

// Role on the bcCode cell that keeps a row's kind colour while the row is painted as chosen.
// Qt::UserRole of the same cell is taken by the index into FItems.
constexpr int KindFontRole = Qt::UserRole + 1;

// Common set-up of both lists. Edit triggers are off, so a cell opens for typing only through an
// explicit editItem call.
QTreeWidget* newList(QWidget* AParent, const QStringList& AHeaders) {
    auto* list = new QTreeWidget(AParent);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels(AHeaders);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

}  // namespace

// Builds the widgets without data; Init has to follow. The signals are connected last, so adding
// tabs and ticking the boxes here can't start a fill while FStructNode is still null.
TTenderResponseDlg::TTenderResponseDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("招标材料响应"));
    setObjectName(QStringLiteral("TTenderResponseDlg"));
    resize(1180, 620);
    auto* layout = new QVBoxLayout(this);
    sptTab = new QTabBar(this);
    sptTab->setObjectName(QStringLiteral("sptTab"));
    // The order matters: Init shows the first three or the last three by position, and a tab's
    // index plus one is the number FillTenderList takes.
    for (const char* caption : {"指定单价", "暂定单价", "要求提供单价", "主要人工表", "主要材料表", "主要机械表"})
        sptTab->addTab(QString::fromUtf8(caption));
    layout->addWidget(sptTab);

    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(split);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(new QLabel(QStringLiteral("招标要求材料："), left));
    lstRspBasicList = newList(left, {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"),
                                     QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("响应"),
                                     QStringLiteral("备注")});
    lstRspBasicList->setObjectName(QStringLiteral("lstRspBasicList"));
    // Unsorted until a header is clicked; clicks one after another combine (the sort is stable).
    lstRspBasicList->header()->setSortIndicator(-1, Qt::AscendingOrder);
    lstRspBasicList->header()->setSortIndicatorShown(true);
    lstRspBasicList->setSortingEnabled(true);
    lstRspBasicList->setColumnWidth(rcCode, 90);
    lstRspBasicList->setColumnWidth(rcName, 140);
    lstRspBasicList->setColumnWidth(rcSpec, 90);
    lstRspBasicList->setColumnWidth(rcUnits, 50);
    lstRspBasicList->setColumnWidth(rcPrice, 70);
    lstRspBasicList->setColumnWidth(rcResponded, 44);
    lv->addWidget(lstRspBasicList, 1);
    auto* right = new QWidget(split);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->addWidget(new QLabel(QStringLiteral("工料机材料： "), right));
    lstBasicList = newList(right, {QStringLiteral("选择"), QStringLiteral("编号"), QStringLiteral("名称"),
                                   QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("单价")});
    lstBasicList->setObjectName(QStringLiteral("lstBasicList"));
    lstBasicList->setColumnWidth(bcChoose, 44);
    lstBasicList->setColumnWidth(bcCode, 90);
    lstBasicList->setColumnWidth(bcName, 150);
    lstBasicList->setColumnWidth(bcSpec, 90);
    lstBasicList->setColumnWidth(bcUnits, 50);
    lstBasicList->setAcceptDrops(true);
    lstBasicList->viewport()->setAcceptDrops(true);
    // Drag and drop events of an item view arrive at its viewport, so the filter has to sit there
    // rather than on the list.
    lstBasicList->viewport()->installEventFilter(this);
    rv->addWidget(lstBasicList, 1);
    split->addWidget(left);
    split->addWidget(right);
    split->setSizes({560, 560});
    layout->addWidget(split, 1);

    auto* bottom = new QHBoxLayout;
    chkShowNotResponse = new QCheckBox(QStringLiteral("只显示未响应"), this);
    chkShowNotResponse->setChecked(true);
    bottom->addWidget(chkShowNotResponse);
    auto* match = new QGroupBox(QStringLiteral("匹配条件"), this);
    auto* mh = new QHBoxLayout(match);
    chkCode = new QCheckBox(QStringLiteral("编号"), match);
    chkName = new QCheckBox(QStringLiteral("名称"), match);
    chkSpecName = new QCheckBox(QStringLiteral("规格"), match);
    chkUnits = new QCheckBox(QStringLiteral("单位"), match);
    // All four fields start out ticked. They are read when actresponseallExecute runs, so changing
    // one refills nothing.
    for (QCheckBox* c : {chkCode, chkName, chkSpecName, chkUnits}) {
        c->setChecked(true);
        mh->addWidget(c);
    }
    bottom->addWidget(match);
    edtsearchkey = new QLineEdit(this);
    edtsearchkey->setObjectName(QStringLiteral("edtsearchkey"));
    edtsearchkey->setMinimumWidth(160);
    btnSearch = new QPushButton(QStringLiteral("搜索"), this);
    bottom->addWidget(edtsearchkey);
    bottom->addWidget(btnSearch);
    bottom->addStretch(1);
    btnResponseAll = new QPushButton(QStringLiteral("关联全部"), this);
    btnResponseAll->setObjectName(QStringLiteral("actresponseall"));
    btnReplace = new QPushButton(QStringLiteral("替换"), this);
    btnReplace->setObjectName(QStringLiteral("actreplace"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    bottom->addWidget(btnResponseAll);
    bottom->addWidget(btnReplace);
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);

    // Tab index 2 asks for table 3. The flag keeps Init's own tab changes from filling the list
    // before Init does so itself.
    connect(sptTab, &QTabBar::currentChanged, this, [this](int index) {
        if (!FFillingTender && index >= 0)
            FillTenderList(index + 1);
    });
    connect(lstRspBasicList, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem* previous) {
        // The focused tender row in bold.
        for (auto [row, bold] : {std::pair{previous, false}, std::pair{item, true}})
            if (row) {
                // setFont emits itemChanged for each cell it changes; blocked here, a change of
                // focus doesn't run UpdateButtons once per column. The model still tells the view
                // to repaint.
                const QSignalBlocker block(lstRspBasicList);
                QFont f = lstRspBasicList->font();
                f.setBold(bold);
                for (int c = 0; c <= rcRemark; ++c)
                    row->setFont(c, f);
            }
        // The focused material's name becomes the search key. During a fill the key stays as it
        // is, because refillAll passes it to FillBasicList right after the tender list has got its
        // focus back.
        if (!FFillingTender)
            if (const TTenderRspRow* r = TenderRowOf(item))
                edtsearchkey->setText(r->Name);
        UpdateButtons();
    });
    connect(lstRspBasicList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        // Rows carry the editable flag for all their columns, so this test is what limits typing
        // to the remark.
        if (column == rcRemark) {
            lstRspBasicList->editItem(item, column);
            return;
        }
        if (const TTenderRspRow* r = TenderRowOf(item))
            edtsearchkey->setText(r->Name);
    });
    connect(lstBasicList, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    // Ticking or clearing the choice box recolours the row; changes in other columns don't matter
    // here.
    connect(lstBasicList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (!FFillingBasic && column == bcChoose)
            paintBasicRow(item);
    });
    connect(lstBasicList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int column) {
        // Two quick clicks on the choice box are ticking, not a request to replace.
        if (column == bcChoose)
            return;
        UpdateButtons();
        if (btnReplace->isEnabled())
            actreplaceExecute();
    });
    // Clearing the key brings back the unfiltered call at once; a key with text waits for Enter or
    // the search button.
    connect(edtsearchkey, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            FillBasicList();
        UpdateButtons();
    });
    connect(edtsearchkey, &QLineEdit::returnPressed, this, [this] {
        if (btnSearch->isEnabled())
            FillBasicList(edtsearchkey->text());
    });
    connect(btnSearch, &QPushButton::clicked, this, [this] { FillBasicList(edtsearchkey->text()); });
    // Both fills read this box, so both lists have to be rebuilt.
    connect(chkShowNotResponse, &QCheckBox::toggled, this, [this] { refillAll(); });
    connect(btnResponseAll, &QPushButton::clicked, this, [this] { actresponseallExecute(); });
    connect(btnReplace, &QPushButton::clicked, this, [this] { actreplaceExecute(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The remark column is the one the user types into.
    connect(lstRspBasicList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int) { UpdateButtons(); });
    // The list's own dragging isn't switched on; eventFilter watches the mouse here and starts the
    // drag itself.
    lstRspBasicList->viewport()->installEventFilter(this);
}

TTenderResponseDlg::~TTenderResponseDlg() = default;

// The node and the host are kept as plain pointers and must outlive the dialog. The members are
// set first because the fills at the end read them.
void TTenderResponseDlg::Init(model::TStructNode* AStructNode, bool AShowMainTables, IBasicReplaceHost* AChildwin,
                              TTenderUnitFactorAsk AAsk) {
    FStructNode = AStructNode;
    FShowMainTables = AShowMainTables;
    FChildwin = AChildwin;
    FAsk = std::move(AAsk);
    if (app::SkinSource()) {
        QPalette p = lstRspBasicList->palette();
        p.setColor(QPalette::HighlightedText, app::TColorToQColor(app::GetThemeColor(11)));
        p.setColor(QPalette::Highlight, app::TColorToQColor(app::GetThemeColor(12)));
        lstRspBasicList->setPalette(p);
        lstBasicList->setPalette(p);
    }
    {
        // Hiding tabs and setting the index can emit currentChanged; the flag holds that handler
        // back, and the fill below happens once.
        const model::TFlagGuard filling(FFillingTender, true);
        // With the main tables the tabs 3 to 5 stay visible, otherwise 0 to 2.
        for (int i = 0; i < 6; ++i)
            sptTab->setTabVisible(i, AShowMainTables ? i >= 3 : i < 3);
        sptTab->setCurrentIndex(AShowMainTables ? 3 : 0);
    }
    FillTenderList(AShowMainTables ? ttMainLabour : ttFixedPrice);
    FillBasicList();
    ApplyFontSize(true);
}

// The index travels with the item, so the right row is found after a header click has reordered
// the list. The result points into FRows and is good until the next fill or afterLinesChanged. A
// null item, a missing index and one out of range all give null.
const TTenderRspRow* TTenderResponseDlg::TenderRowOf(QTreeWidgetItem* AItem) const {
    if (!AItem)
        return nullptr;
    bool ok = false;
    const int at = AItem->data(rcCode, Qt::UserRole).toInt(&ok);
    return ok && at >= 0 && at < int(FRows.size()) ? &FRows[size_t(at)] : nullptr;
}

// Works as TenderRowOf does, but returns the pointer stored in FItems, which the dialog doesn't
// own.
TBasicItem* TTenderResponseDlg::BasicItemOf(QTreeWidgetItem* AItem) const {
    if (!AItem)
        return nullptr;
    bool ok = false;
    const int at = AItem->data(bcCode, Qt::UserRole).toInt(&ok);
    return ok && at >= 0 && at < int(FItems.size()) ? FItems[size_t(at)] : nullptr;
}

// Rebuilds FRows and the list from the structure for one table. Remarks typed but not yet used by
// an action are lost, as the texts come from the new rows.
void TTenderResponseDlg::FillTenderList(int ATab) {
    const model::TFlagGuard filling(FFillingTender, true);
    // The focus is remembered by position, not by material: when the row at position 4 drops out,
    // the one that moves up to 4 gets the focus. Without a current row this is -1 and nothing is
    // restored.
    const int focused = lstRspBasicList->indexOfTopLevelItem(lstRspBasicList->currentItem());
    {
        const QSignalBlocker block(lstRspBasicList);
        lstRspBasicList->setUpdatesEnabled(false);
        lstRspBasicList->clear();
        FRows = TenderRspRows(FStructNode, ATab, FShowMainTables, chkShowNotResponse->isChecked());
        // Sorting is off while the rows go in, then one sort puts them in the order the header
        // shows.
        const bool sorted = lstRspBasicList->isSortingEnabled();
        lstRspBasicList->setSortingEnabled(false);
        QList<QTreeWidgetItem*> items;
        items.reserve(qsizetype(FRows.size()));
        for (size_t i = 0; i < FRows.size(); ++i) {
            const TTenderRspRow& r = FRows[i];
            auto* item = new QTreeWidgetItem;
            item->setText(rcCode, r.Code);
            item->setText(rcName, r.Name);
            item->setText(rcSpec, r.SpecName);
            item->setText(rcUnits, r.Units);
            item->setText(rcPrice, priceText(r.Price));
            item->setCheckState(rcResponded, r.Responded ? Qt::Checked : Qt::Unchecked);
            item->setText(rcRemark, r.Remark);
            // Position in FRows, not in the list; TenderRowOf reads it back.
            item->setData(rcCode, Qt::UserRole, int(i));
            // The response mark only shows a state, so the user can't toggle it. The editable flag
            // is needed for editItem on the remark.
            item->setFlags((item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled) & ~Qt::ItemIsUserCheckable);
            // Materials that belong to a bill of the tender.
            if (r.Node && !r.Node->AnswerGuid.isEmpty())
                for (int c = 0; c <= rcRemark; ++c)
                    item->setForeground(c, QColor(Qt::blue));
            items << item;
        }
        lstRspBasicList->addTopLevelItems(items);
        lstRspBasicList->setSortingEnabled(sorted);
        lstRspBasicList->setUpdatesEnabled(true);
    }
    // Done after the signal block has ended, so that the focus handler runs and sets the row in
    // bold.
    if (focused >= 0 && focused < lstRspBasicList->topLevelItemCount())
        lstRspBasicList->setCurrentItem(lstRspBasicList->topLevelItem(focused));
    UpdateButtons();
}

// Rebuilds FItems and the list together. New rows start unticked, so choices made before a refill
// don't survive it.
void TTenderResponseDlg::FillBasicList(const QString& AKey) {
    const model::TFlagGuard filling(FFillingBasic, true);
    lstBasicList->setUpdatesEnabled(false);
    lstBasicList->clear();
    FItems = TenderRspSummaryRows(FStructNode, AKey, chkShowNotResponse->isChecked());
    const QIcon answered = style()->standardIcon(QStyle::SP_DialogApplyButton);
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(FItems.size()));
    for (size_t i = 0; i < FItems.size(); ++i) {
        const TBasicItem* I = FItems[i];
        auto* item = new QTreeWidgetItem;
        item->setCheckState(bcChoose, Qt::Unchecked);
        item->setText(bcCode, I->Code);
        item->setText(bcName, I->Name);
        item->setText(bcSpec, I->SpecName);
        item->setText(bcUnits, I->Units);
        item->setText(bcPrice, priceText(I->RealPrice));
        item->setData(bcCode, Qt::UserRole, int(i));
        if (I->Origin == model::OtTender)
            item->setIcon(bcName, answered);
        if (const QColor font = kindFont(I->Attrib); font.isValid()) {
            // Stored as well as painted, because paintBasicRow overwrites the foreground and needs
            // the colour again when the tick is removed.
            item->setData(bcCode, KindFontRole, font);
            for (int c = 0; c <= bcPrice; ++c)
                item->setForeground(c, font);
        }
        // Analysed items: machines and the other kinds in their own colour.
        if (I->Split) {
            const QColor back = I->Attrib == model::saJX ? QColor(192, 220, 192) : QColor(166, 202, 240);
            for (int c = 0; c <= bcPrice; ++c)
                item->setBackground(c, back);
        }
        items << item;
    }
    lstBasicList->addTopLevelItems(items);
    lstBasicList->setUpdatesEnabled(true);
    // The first row takes the focus, so a replacement has a target as soon as a tender row is
    // focused too.
    if (!items.isEmpty())
        lstBasicList->setCurrentItem(items.front());
    UpdateButtons();
}

void TTenderResponseDlg::paintBasicRow(QTreeWidgetItem* AItem) {
    const bool checked = AItem->checkState(bcChoose) == Qt::Checked;
    // Fonts and colours are item data as well: without the block, changing the choice column here
    // would emit itemChanged and lead straight back into this method.
    const QSignalBlocker block(lstBasicList);
    QFont f = lstBasicList->font();
    f.setBold(checked);
    // Chosen rows in fuchsia, the others in their kind's colour.
    const QVariant kind = AItem->data(bcCode, KindFontRole);
    // An empty brush removes the colour, and the cell falls back to the list's normal text colour.
    const QBrush normal = kind.isValid() ? QBrush(kind.value<QColor>()) : QBrush();
    for (int c = 0; c <= bcPrice; ++c) {
        AItem->setFont(c, f);
        AItem->setForeground(c, checked ? QBrush(QColor(255, 0, 255)) : normal);
    }
}

// Both lists again with the current tab and search key; the step that has to follow
// afterLinesChanged.
void TTenderResponseDlg::refillAll() {
    FillTenderList(sptTab->currentIndex() + 1);
    FillBasicList(edtsearchkey->text());
}

// The one place that decides what is enabled. The actions call it first and then rely on the
// button states, since they can also be reached by double click or drop.
void TTenderResponseDlg::UpdateButtons() {
    btnSearch->setEnabled(!edtsearchkey->text().isEmpty());
    btnResponseAll->setEnabled(lstRspBasicList->topLevelItemCount() > 0);
    btnReplace->setEnabled(TenderRowOf(lstRspBasicList->currentItem()) && BasicItemOf(lstBasicList->currentItem()));
}

// Gives the responder its question for the unit factor: the caller's FAsk when set, otherwise the
// dialog. The lambda holds this, so it may not outlive the dialog.
TTenderUnitFactorAsk TTenderResponseDlg::factorAsk() {
    if (FAsk)
        return FAsk;
    // The question shows above everything: the wait window steps aside meanwhile.
    return [this](model::TObjectNode* ATender, TBasicItem* AItem, double& AAmount) {
        app::HideWaitForm();
        const bool ok = ShowExchangeTenderDlgForTender(ATender, AItem, AAmount);
        // The window comes back with its former range and place. If the question comes at row 12
        // of 40, FWaitMax is 40 and FWaitPos 12. That is why both are members and are set before
        // the responder runs.
        app::ShowWaitForm(WaitTitle, FWaitMax);
        app::SetWaitFormPosition(FWaitPos);
        return ok;
    };
}

// Drops the rows and item pointers gathered before the change, so nothing in the dialog refers to
// them while the window's grid refills. The lists stay empty until the caller runs refillAll.
void TTenderResponseDlg::afterLinesChanged() {
    {
        // Clearing would otherwise report focus changes to handlers that look up rows in vectors
        // about to be emptied.
        const QSignalBlocker a(lstRspBasicList), b(lstBasicList);
        lstRspBasicList->clear();
        lstBasicList->clear();
    }
    FRows.clear();
    FItems.clear();
    if (FChildwin)
        FChildwin->FillBasicList(FStructNode);
}

// Answers the listed tender rows, not the whole tender: the tab and the unanswered filter decide
// what takes part.
void TTenderResponseDlg::actresponseallExecute() {
    UpdateButtons();
    if (!btnResponseAll->isEnabled() || !FStructNode)
        return;
    std::vector<TTenderRspRow> rows;
    QStringList remarks;
    // Walks the list as displayed, so a header sort sets the order in which rows are handled. An
    // item without a row adds to neither vector, which keeps remarks[k] paired with rows[k].
    for (int i = 0; i < lstRspBasicList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lstRspBasicList->topLevelItem(i);
        if (const TTenderRspRow* r = TenderRowOf(item)) {
            rows.push_back(*r);
            // Taken from the cell, because what the user typed isn't written back to FRows.
            remarks << item->text(rcRemark);
        }
    }
    TTenderMatchFields fields;
    fields.Code = chkCode->isChecked();
    fields.Name = chkName->isChecked();
    fields.SpecName = chkSpecName->isChecked();
    fields.Units = chkUnits->isChecked();
    size_t count = 0;
    {
        // Locals are destroyed in reverse order: the wait window goes first, and the calculation
        // guard ends last, after the records are applied.
        documents::TAutoCalcGuard guard(dynamic_cast<documents::TBaseFile*>(FStructNode->BaseFile()));
        FWaitMax = int(rows.size());
        FWaitPos = 0;
        TWaitWindow wait(FWaitMax);
        // Sheets not loaded yet are brought in before the responder is built and starts its work.
        if (model::TStructNode* root = FStructNode->GetStructRoot())
            root->LoadAllSheetsByLazy();
        TTenderResponder responder(FStructNode, factorAsk());
        const std::vector<TBasicItemSetPrice> records =
            RespondAllTenderRows(responder, rows, remarks, FItems, fields, [this](int at) {
                // Kept for factorAsk, which puts the wait window back at this place after a
                // question.
                FWaitPos = at;
                app::SetWaitFormPosition(at);
            });
        count = records.size();
        // The lists let go of the old items before the records are applied to the structure.
        afterLinesChanged();
        ApplyTenderRecords(FStructNode, records);
    }
    refillAll();
    // Once set it stays set: a later run that relates nothing doesn't undo an earlier change.
    FChanged = FChanged || count > 0;
    // Outside the block, so the wait window is already hidden when the message appears.
    app::ShowWarning(QStringLiteral("关联结束,共关联") + QString::number(count) + QStringLiteral("个响应材料"));
}

// Replaces chosen summary items by the focused tender row, after a confirmation; cancelling leaves
// everything as it was.
void TTenderResponseDlg::actreplaceExecute() {
    UpdateButtons();
    QTreeWidgetItem* tenderItem = lstRspBasicList->currentItem();
    const TTenderRspRow* row = TenderRowOf(tenderItem);
    TBasicItem* focused = BasicItemOf(lstBasicList->currentItem());
    if (!btnReplace->isEnabled() || !row || !focused || !FStructNode)
        return;
    // Both names go into a single arg call, so a percent mark with a digit inside a material's
    // name isn't taken for a placeholder.
    const QString text = QStringLiteral("确定用\"%1\"替换\"%2\"吗?")
                             .arg(row->Name + u' ' + row->SpecName, focused->Name + u' ' + focused->SpecName);
    if (!app::ShowMessage(app::TMessageKind::mkOkCancel, QStringLiteral("提示"), text))
        return;
    // Ticks win over the focus: with three rows ticked and a fourth focused, three are chosen, and
    // the focused one is still passed on separately. With no tick, the focused item is the choice.
    std::vector<TBasicItem*> chosen;
    for (int i = 0; i < lstBasicList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lstBasicList->topLevelItem(i);
        if (item->checkState(bcChoose) == Qt::Checked)
            if (TBasicItem* I = BasicItemOf(item))
                chosen.push_back(I);
    }
    if (chosen.empty())
        chosen.push_back(focused);
    // Copied, as row points into FRows, which afterLinesChanged clears. The remark is read now for
    // the same reason: its list item is deleted there.
    const TTenderRspRow tender = *row;
    const QString remark = tenderItem->text(rcRemark);
    bool applied = false;
    {
        documents::TAutoCalcGuard guard(dynamic_cast<documents::TBaseFile*>(FStructNode->BaseFile()));
        // Both zero, matching the window opened below, so that factorAsk restores it as it was
        // first shown.
        FWaitMax = FWaitPos = 0;
        TWaitWindow wait(0);
        if (model::TStructNode* root = FStructNode->GetStructRoot())
            root->LoadAllSheetsByLazy();
        TTenderResponder responder(FStructNode, factorAsk());
        applied = ReplaceTenderRow(FStructNode, responder, tender, remark, chosen, focused);
        afterLinesChanged();
    }
    refillAll();
    FChanged = FChanged || applied;
    app::ShowWarning(QStringLiteral("替换结束"));
}

// Starts drags on the tender list's viewport and takes drops on the summary list's. Events not
// handled here go on to the base class.
bool TTenderResponseDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == lstRspBasicList->viewport()) {
        // A tender row is dragged with its code, name, 规格, unit and price as text.
        QPoint& pressAt = FPressAt;
        if (AEvent->type() == QEvent::MouseButtonPress) {
            // Just noted; the press still reaches the list, which selects the row that will be
            // dragged.
            pressAt = static_cast<QMouseEvent*>(AEvent)->position().toPoint();
        } else if (AEvent->type() == QEvent::MouseMove &&
                   (static_cast<QMouseEvent*>(AEvent)->buttons() & Qt::LeftButton)) {
            const QPoint at = static_cast<QMouseEvent*>(AEvent)->position().toPoint();
            // Keeps a slightly shaky click from becoming a drag. With a start distance of 10,
            // moving from (20, 30) to (26, 35) counts 6 + 5 = 11 and starts one.
            if ((at - pressAt).manhattanLength() >= QApplication::startDragDistance())
                if (const TTenderRspRow* r = TenderRowOf(lstRspBasicList->currentItem())) {
                    auto* data = new QMimeData;
                    data->setText(QStringList{r->Code, r->Name, r->SpecName, r->Units, rtl::FloatToStr(r->Price)}
                                      .join(u' '));
                    // The drop handler tests only that this format is present; the replacement
                    // takes the tender row from the list's focus.
                    data->setData(DragFormat, QByteArray::number(lstRspBasicList->indexOfTopLevelItem(
                                                  lstRspBasicList->currentItem())));
                    auto* drag = new QDrag(lstRspBasicList);
                    drag->setMimeData(data);
                    // Returns when the drag has ended. A drop on the summary list may run the
                    // whole replacement meanwhile and refill FRows, so r must not be used after
                    // this call.
                    drag->exec(Qt::CopyAction);
                    return true;
                }
        }
    } else if (AWatched == lstBasicList->viewport()) {
        // Move events have to be accepted like the enter event, or Qt offers no drop at that
        // place.
        if (AEvent->type() == QEvent::DragEnter || AEvent->type() == QEvent::DragMove) {
            auto* e = static_cast<QDropEvent*>(AEvent);
            if (e->mimeData()->hasFormat(DragFormat)) {
                e->acceptProposedAction();
                return true;
            }
        } else if (AEvent->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(AEvent);
            if (!e->mimeData()->hasFormat(DragFormat))
                return false;
            e->acceptProposedAction();
            // A drop on empty space finds no item and leaves the current one as the target.
            if (QTreeWidgetItem* target = lstBasicList->itemAt(e->position().toPoint()))
                lstBasicList->setCurrentItem(target);
            UpdateButtons();
            if (btnReplace->isEnabled())
                actreplaceExecute();
            return true;
        }
    }
    return TBaseDlg::eventFilter(AWatched, AEvent);
}

// Runs the dialog modally and reports through Changed rather than the dialog's result, since the
// close button rejects even after lines were changed. Without a structure node no dialog opens and
// the answer is false.
bool ShowTenderResponseDlg(model::TStructNode* AStructNode, bool AShowMainTables, IBasicReplaceHost* AChildwin) {
    if (!AStructNode)
        return false;
    TTenderResponseDlg dlg(app::MainWindow());
    dlg.Init(AStructNode, AShowMainTables, AChildwin);
    app::ExecDialog(&dlg);
    return dlg.Changed();
}

}  // namespace qv::tools::editing
