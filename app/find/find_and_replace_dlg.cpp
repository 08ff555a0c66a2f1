/*
 * Searches a document's tree or its resource summary, lists the hits and replaces text in tree
 * lines. The Show methods choose the mode by setting either FStart or FList and clearing the
 * other; a search then fills FHits with raw pointers to nodes the document owns. Much of the code
 * keeps those pointers from outliving their nodes: a removal listener, the destroyed signal of the
 * document window, and a pruning pass before rows are replaced or located. Edits and locating go
 * through the document and its window, and the free functions at the end manage a single shared
 * instance.
 */
#include "app/find/find_and_replace_dlg.h"

#include "app/find/find_hit_model.h"

#include "app/system/client_system.h"
#include "app/system/hooks.h"
#include "app/windows/base_childwin.h"
#include "app/windows/message_boxes.h"
#include "documents/files/base_file.h"
#include "documents/library/search_and_replace.h"
#include "model/content/obj_view.h"
#include "model/core/model_document.h"
#include "model/core/search_custom_node_list.h"
#include "model/core/shared_tables.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/messages/messages.h"
#include "platform/rtl/half_up.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QTabBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

namespace qv::app {

namespace {

QString amountText(double AValue) { return rtl::FloatToStr(AValue); }
// A sum of figures shown with two places, shown as they are.
QString totalText(double AValue) { return rtl::FormatFloatHalfUp(QStringLiteral("0.##"), AValue); }

}  // namespace

// Ties the listener registration to the object's lifetime: the constructor registers, the
// destructor unregisters. If the document dies first, Document must be set to null before this
// object is destroyed, or the destructor would call into a document that is gone.
class TFindAndReplaceDlg::TRemovalWatch : public model::TModelDocument::INodeRemovalListener {
public:
    TRemovalWatch(TFindAndReplaceDlg& ADlg, model::TModelDocument& ADocument) : Dlg(ADlg), Document(&ADocument) {
        ADocument.AddNodeRemovalListener(this);
    }
    ~TRemovalWatch() {
        if (Document)
            Document->RemoveNodeRemovalListener(this);
    }
    // The node must still have its children at this point, because linesLeaving() walks the whole
    // branch.
    void NodeRemoving(model::TObjectNode* ANode) override { Dlg.linesLeaving(ANode); }

    TFindAndReplaceDlg& Dlg;
    // Forgotten when the document window goes: the document goes with it.
    model::TModelDocument* Document;
};

// ---- history -------------------------------------------------------------------------------

QStringList ReadFindHistory(const QString& AFileName) {
    QFile f(AFileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    // Splitting on the line feed and then removing carriage returns accepts both kinds of line
    // ending. The empty piece after the final line break is dropped, as are blank lines.
    for (const QString& line : text::fromCp936(f.readAll()).split(u'\n')) {
        const QString t = QString(line).remove(u'\r');
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

bool WriteFindHistory(const QString& AFileName, const QStringList& AItems) {
    QDir().mkpath(QFileInfo(AFileName).absolutePath());
    // QSaveFile writes to a temporary file and replaces the old history only in commit(), so a
    // failed write leaves the earlier file whole.
    QSaveFile f(AFileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text::toCp936(AItems.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return f.commit();
}

// Newest entries come first. False means that the list is unchanged, so the caller can skip
// writing the file: with "Pipe" present, " pipe " is trimmed, matches regardless of case and is
// not added.
bool AddToFindHistory(QStringList& AItems, const QString& AText) {
    const QString t = AText.trimmed();
    if (t.isEmpty() || AItems.contains(t, Qt::CaseInsensitive))
        return false;
    AItems.prepend(t);
    return true;
}

// ---- window --------------------------------------------------------------------------------

TFindAndReplaceDlg::TFindAndReplaceDlg(QWidget* parent) : TBaseDlg(parent) {
    setObjectName(QStringLiteral("FindAndReplaceDlg"));
    setWindowTitle(QStringLiteral("查找并替换"));
    setModal(false);
    auto* main = new QVBoxLayout(this);
    tabs = new QTabBar;
    tabs->addTab(QStringLiteral("查找"));
    tabs->addTab(QStringLiteral("替换"));
    main->addWidget(tabs);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("查找内容：")), 0, 0);
    cbbFind = new QComboBox;
    cbbFind->setEditable(true);
    cbbFind->setMinimumWidth(320);
    grid->addWidget(cbbFind, 0, 1);
    lblReplace = new QLabel(QStringLiteral("替换为："));
    edtReplace = new QLineEdit;
    grid->addWidget(lblReplace, 1, 0);
    grid->addWidget(edtReplace, 1, 1);
    auto* buttons = new QVBoxLayout;
    btnFind = new QPushButton(QStringLiteral("查找"));
    btnFindNext = new QPushButton(QStringLiteral("查找下一个"));
    btnReplace = new QPushButton(QStringLiteral("替换"));
    btnReplaceAll = new QPushButton(QStringLiteral("替换全部"));
    btnReplace->setToolTip(QStringLiteral("只针对编号 名称 单位 项目特征 的替换"));
    btnReplaceAll->setToolTip(btnReplace->toolTip());
    btnOptions = new QPushButton(QStringLiteral("选项 >>"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"));
    for (QPushButton* b : {btnFind, btnFindNext, btnReplace, btnReplaceAll, btnOptions, btnClose})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    pnlOptions = new QWidget;
    auto* ol = new QGridLayout(pnlOptions);
    ol->addWidget(new QLabel(QStringLiteral("查找类型：")), 0, 0);
    chkAll = new QCheckBox(QStringLiteral("全部"));
    chkBill = new QCheckBox(QStringLiteral("清单"));
    chkRation = new QCheckBox(QStringLiteral("定额"));
    chkMaterial = new QCheckBox(QStringLiteral("材料"));
    chkMainMaterial = new QCheckBox(QStringLiteral("主材设备"));
    chkChangedBills = new QCheckBox(QStringLiteral("变化清单"));
    chkChangedBills->setToolTip(QStringLiteral("更新招标文件后,有新增或修改的清单项目"));
    chkTagColour = new QCheckBox(QStringLiteral("标签色"));
    chkTagColour->setToolTip(QStringLiteral("行有标签色查找出来"));
    chkExpression = new QCheckBox(QStringLiteral("工程量表达式"));
    chkAll->setChecked(true);
    // Column 0 holds the label, so the boxes start at column 1; the second row starts there again
    // to line up.
    int c = 1;
    for (QCheckBox* b : {chkAll, chkBill, chkRation, chkMaterial, chkMainMaterial})
        ol->addWidget(b, 0, c++);
    c = 1;
    for (QCheckBox* b : {chkChangedBills, chkTagColour, chkExpression})
        ol->addWidget(b, 1, c++);
    left->addWidget(pnlOptions);
    top->addLayout(left, 1);
    top->addLayout(buttons);
    main->addLayout(top);
    chkSelectAll = new QCheckBox(QStringLiteral("全选"));
    main->addWidget(chkSelectAll);
    FHits = new TFindHitModel(this);
    lstFindList = new QTreeView;
    lstFindList->setModel(FHits);
    lstFindList->setRootIsDecorated(false);
    lstFindList->setUniformRowHeights(true);
    lstFindList->setColumnWidth(TFindHitModel::colSelect, 44);
    lstFindList->setColumnWidth(TFindHitModel::colSerial, 60);
    lstFindList->setColumnWidth(TFindHitModel::colCode, 130);
    lstFindList->setColumnWidth(TFindHitModel::colName, 220);
    lstFindList->hide();
    main->addWidget(lstFindList, 1);
    lblFooter = new QLabel;
    lblFooter->hide();
    main->addWidget(lblFooter);
    mmoIndContent = new QPlainTextEdit;
    mmoIndContent->setReadOnly(true);
    mmoIndContent->setMaximumHeight(90);
    mmoIndContent->hide();
    main->addWidget(mmoIndContent);
    pnlOptions->hide();
    btnOptions->setText(QStringLiteral("选项 <<"));

    connect(tabs, &QTabBar::currentChanged, this, [this] { updateButtons(); });
    connect(btnFind, &QPushButton::clicked, this, &TFindAndReplaceDlg::actFind_AllExecute);
    connect(cbbFind->lineEdit(), &QLineEdit::returnPressed, this, &TFindAndReplaceDlg::actFind_AllExecute);
    connect(btnFindNext, &QPushButton::clicked, this, &TFindAndReplaceDlg::actFind_TxtExecute);
    connect(btnReplace, &QPushButton::clicked, this, &TFindAndReplaceDlg::actReplace_TxtExecute);
    connect(btnReplaceAll, &QPushButton::clicked, this, &TFindAndReplaceDlg::actReplace_AllExecute);
    connect(btnOptions, &QPushButton::clicked, this, &TFindAndReplaceDlg::act_ShowSetExecute);
    connect(btnClose, &QPushButton::clicked, this, &TFindAndReplaceDlg::CloseFindAndReplaceDlg);
    // clicked, unlike toggled, fires only on a user's click, so setting the box from code would
    // not change the ticks of the rows.
    connect(chkSelectAll, &QCheckBox::clicked, this, [this](bool AOn) { FHits->SetAllChecked(AOn); });
    connect(lstFindList, &QTreeView::doubleClicked, this, [this] { lstFindListDblClick(); });
    // The selection model exists only once setModel() has been called, and a later setModel()
    // would replace it and silently lose this connection.
    connect(lstFindList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& ARow) {
        mmoIndContent->clear();
        updateButtons();
        fillFooter();
        // The cast to TObjectNode is valid only for tree hits. In resource mode the rows hold
        // summary items, so the mode has to be tested first.
        auto* node = ARow.isValid() && !ResourceMode() ? static_cast<model::TObjectNode*>(FHits->Hit(ARow.row())) : nullptr;
        if (!node || node->Attrib != model::saBill || !node->View)
            return;
        const QString features = node->View->IndContent;
        if (!features.isEmpty()) {
            mmoIndContent->show();
            mmoIndContent->setPlainText(features);
        }
    });
    updateButtons();
}

QString TFindAndReplaceDlg::HistoryFile() const {
    // No history while the system names no quota folder: never the process's working folder.
    const TClientSystem* system = ClientSystem();
    // An empty result tells the callers to neither read nor write a history.
    const QString folder = system ? system->GetEnterpriseQuotaDir() : QString();
    return QDir::isAbsolutePath(folder) ? QDir(folder).filePath(QStringLiteral("FindKey.txt")) : QString();
}

void TFindAndReplaceDlg::initialise(const QString& AText, QWidget* AChildwin) {
    const QString history = HistoryFile();
    if (!history.isEmpty() && QFile::exists(history)) {
        // clear() would also wipe what the user has typed, so the text is saved and put back
        // around the reload. A non-empty AText then replaces it.
        const QString current = cbbFind->currentText();
        cbbFind->clear();
        cbbFind->addItems(ReadFindHistory(history));
        cbbFind->setCurrentText(current);
    }
    if (!AText.isEmpty())
        cbbFind->setCurrentText(AText);
    tabs->setCurrentIndex(0);
    if (const TClientSystem* system = ClientSystem()) {
        SetControlIme(cbbFind, system->FImeName);
        SetControlIme(edtReplace, system->FImeName);
    }
    ApplyFontSize(false);
    FChildwin = AChildwin ? AChildwin : ActiveChildwin();
    // Drops the link to the previous document window. Otherwise closing that window later would
    // clear hits found in the new one.
    disconnect(FChildwinGone);
    if (FChildwin)
        FChildwinGone = connect(FChildwin, &QObject::destroyed, this, [this] {
            // The document went with its window: nothing of it is read or told again.
            if (FWatch)
                FWatch->Document = nullptr;
            FWatch.reset();
            FHits->Clear();
            updateButtons();
        });
    updateButtons();
    show();
    raise();
    // Lets the window paint before control returns to the caller.
    QCoreApplication::processEvents();
}

void TFindAndReplaceDlg::ShowForNode(model::TObjectNode* AStart, const QString& AText, QWidget* AChildwin) {
    // The mode is set before initialise(), which calls updateButtons() and so already depends on
    // it.
    FStart = AStart;
    FList = nullptr;
    chkExpression->setEnabled(true);
    tabs->setTabVisible(1, true);
    setWindowTitle(QStringLiteral("查找并替换"));
    initialise(AText, AChildwin);
}

void TFindAndReplaceDlg::ShowForSummary(model::TBasicList* AList, const QString& AText, QWidget* AChildwin) {
    mmoIndContent->hide();
    FStart = nullptr;
    FList = AList;
    setWindowTitle(QStringLiteral("查找提示"));
    chkExpression->setEnabled(false);
    // Replacing works on tree lines only, so the replace tab disappears for a summary;
    // ShowForNode() brings it back.
    tabs->setTabVisible(1, false);
    initialise(AText, AChildwin);
}

documents::TBaseFile* TFindAndReplaceDlg::targetFile() const {
    // The document window closed: its nodes are gone with it.
    if (!FChildwin)
        return nullptr;
    model::TModelDocument* doc = nullptr;
    if (FStart)
        doc = FStart->BaseFile();
    else if (FList && FList->StructNode())
        doc = FList->StructNode()->BaseFile();
    return dynamic_cast<documents::TBaseFile*>(doc);
}

bool TFindAndReplaceDlg::readOnly() const {
    auto* w = qobject_cast<TBaseChildwin*>(FChildwin.data());
    // A missing window, or one of another type, counts as read-only, which keeps the replace
    // actions off.
    return !w || w->IsReadOnly();
}

// Defined here, where TRemovalWatch is a complete type, because destroying FWatch needs its
// destructor.
TFindAndReplaceDlg::~TFindAndReplaceDlg() = default;

void TFindAndReplaceDlg::watch(documents::TBaseFile* AFile) {
    // Searching the same document again keeps the existing registration. Passing null only ends
    // the watch.
    if (FWatch && FWatch->Document == AFile)
        return;
    FWatch.reset();
    if (AFile)
        FWatch = std::make_unique<TRemovalWatch>(*this, *AFile);
}

void TFindAndReplaceDlg::linesLeaving(model::TObjectNode* ANode) {
    if (!ANode || FHits->Count() == 0 || ResourceMode())
        return;
    QSet<const void*> gone;
    // Removing a line takes its whole branch with it, so the addresses of all descendants are
    // collected, not just the top node's. They are compared with the hits as addresses and the
    // hits are not followed.
    std::function<void(model::TObjectNode*)> collect = [&](model::TObjectNode* n) {
        gone.insert(n);
        for (int i = 0; i < n->NodeCount(); ++i)
            collect(n->Nodes(i));
    };
    collect(ANode);
    FHits->RemoveIf([&gone](const model::TCustomNode* AHit) { return gone.contains(AHit); });
    updateButtons();
}

int TFindAndReplaceDlg::FocusedHit() const {
    const QModelIndex at = lstFindList->currentIndex();
    return at.isValid() ? at.row() : -1;
}

void TFindAndReplaceDlg::FocusHit(int ARow) {
    // A row outside the list is ignored, so callers may pass 0 without checking for an empty list.
    if (ARow >= 0 && ARow < FHits->Count())
        lstFindList->setCurrentIndex(FHits->index(ARow, TFindHitModel::colSelect));
}

// The sums cover the rows of the focused row's kind (the first row's before one is focused),
// which the footer names: a click on a norm item shows the norm items' sums.
void TFindAndReplaceDlg::fillFooter() {
    double amounts = 0, totals = 0;
    // Row 0 stands in until a row has the focus. A negative kind yields no name, and the footer
    // then shows the sums alone.
    const int kind = FHits->Kind(FocusedHit() >= 0 ? FocusedHit() : 0);
    FHits->Sums(kind, amounts, totals);
    const QString name = kind >= 0 ? model::AttribName(kind).trimmed() : QString();
    lblFooter->setText((name.isEmpty() ? QString() : name + u' ') +
                       QStringLiteral("数量合计：%1    合价合计：%2").arg(amountText(amounts), totalText(totals)));
}

void TFindAndReplaceDlg::updateButtons() {
    // Two conditions are kept apart here: the tab and mode decide whether the replace controls are
    // visible, the rows and write access decide whether they are enabled.
    const bool replaceTab = tabs->currentIndex() == 1 && !ResourceMode();
    for (QWidget* w : std::initializer_list<QWidget*>{btnReplace, btnReplaceAll, lblReplace, edtReplace})
        w->setVisible(replaceTab);
    const bool rows = FHits->Count() > 0;
    btnFindNext->setEnabled(rows);
    btnReplace->setEnabled(rows && FocusedHit() >= 0 && !readOnly());
    btnReplaceAll->setEnabled(rows && !readOnly());
}

void TFindAndReplaceDlg::actFind_AllExecute() {
    // Old hits go first, so a search that finds nothing, or has no document, leaves an empty list
    // instead of stale rows.
    FHits->Clear();
    const QString text = cbbFind->currentText();
    documents::TBaseFile* file = targetFile();
    model::TSearchCustomNodeList* found = nullptr;
    if (file && FStart) {
        mmoIndContent->hide();
        // The ticked boxes add up to one set. The box for all kinds starts it from AllLines(), and
        // the others include their kinds on top; 主材设备 stands for two, saZC and saSB.
        documents::TAttribSet kinds;
        if (chkAll->isChecked())
            kinds = documents::TAttribSet::AllLines();
        if (chkMaterial->isChecked())
            kinds.Include(model::saCL);
        if (chkRation->isChecked())
            kinds.Include(model::saRation);
        if (chkBill->isChecked())
            kinds.Include(model::saBill);
        if (chkMainMaterial->isChecked()) {
            kinds.Include(model::saZC);
            kinds.Include(model::saSB);
        }
        found = file->FindInTree(text, FStart, kinds, chkChangedBills->isChecked(), chkTagColour->isChecked());
        watch(file);
    } else if (file && FList) {
        // Summary hits are not tree nodes, so the removal watch on the tree has no use here and is
        // ended.
        watch(nullptr);
        found = file->FindInSummary(text, FList);
    }
    if (found && found->GetCount() > 0) {
        lstFindList->show();
        lblFooter->show();
        std::vector<model::TCustomNode*> hits;
        hits.reserve(size_t(found->GetCount()));
        for (int i = 0; i < found->GetCount(); ++i)
            hits.push_back(found->GetObject2(i));
        FHits->Reset(std::move(hits), ResourceMode());
        fillFooter();
        // Focusing the first row also fires the row-changed handler, which fills the feature text
        // and refreshes the buttons.
        FocusHit(0);
    }
    // The history is rebuilt from the combo box, and the text is remembered whether or not
    // anything was found. On success, list and combo box get the same new first entry, so file and
    // display agree.
    QStringList history;
    for (int i = 0; i < cbbFind->count(); ++i)
        history << cbbFind->itemText(i);
    if (AddToFindHistory(history, text)) {
        cbbFind->insertItem(0, text.trimmed());
        cbbFind->setCurrentIndex(0);
        const QString name = HistoryFile();
        if (!name.isEmpty())
            WriteFindHistory(name, history);
    }
    updateButtons();
}

void TFindAndReplaceDlg::actFind_TxtExecute() {
    const int count = FHits->Count();
    if (count == 0)
        return;
    const int current = FocusedHit();
    // Moves one row and stops at the end instead of wrapping: with 5 rows and row 4 focused,
    // min(5, 4) stays on row 4. Without a focused row it starts at 0.
    FocusHit(current >= 0 ? std::min(current + 1, count - 1) : 0);
    lstFindListDblClick();
}

// Rows and search-list entries whose node left the tree are dropped before anything works on
// them: the deleted node may already be freed, so entries are compared by address only.
void TFindAndReplaceDlg::pruneFreed() {
    documents::TBaseFile* file = targetFile();
    if (!file || ResourceMode())
        return;
    // The live set comes from a full walk of the tree, so each call costs time in proportion to
    // the document. Membership is then a lookup by address, and neither the rows nor the old
    // entries are dereferenced.
    QSet<const void*> live;
    for (model::TObjectNode* n = file->StructRoot(); n; n = n->GetNext2())
        live.insert(n);
    model::TSearchCustomNodeList* list = file->FindResults.get();
    std::vector<model::TCustomNode*> kept;
    for (int i = 0; i < list->GetCount(); ++i)
        if (live.contains(list->GetObject2(i)))
            kept.push_back(list->GetObject2(i));
    // The survivors are added back in their old sequence, so the search list keeps its order.
    list->Clear();
    for (model::TCustomNode* n : kept)
        list->Add(n);
    FHits->RemoveIf([&live](const model::TCustomNode* AHit) { return !live.contains(AHit); });
}

void TFindAndReplaceDlg::actReplace_TxtExecute() {
    documents::TBaseFile* file = targetFile();
    if (!file || ResourceMode() || readOnly())
        return;
    // Pruning must precede the collection of row numbers, because removing rows shifts those after
    // them.
    pruneFreed();
    std::vector<int> rows;
    for (int i = 0; i < FHits->Count(); ++i)
        if (FHits->Checked(i))
            rows.push_back(i);
    // Ticked rows take precedence; the focused row is used only when nothing is ticked.
    if (rows.empty() && FocusedHit() >= 0)
        rows.push_back(FocusedHit());
    for (int row : rows) {
        file->ReplaceOne(cbbFind->currentText(), edtReplace->text(), static_cast<model::TObjectNode*>(FHits->Hit(row)));
        FHits->RowsChanged(row, row);
    }
    fillFooter();
    file->SetModified(true);
    ShowInfo(QStringLiteral("替换完毕!"));
}

void TFindAndReplaceDlg::actReplace_AllExecute() {
    documents::TBaseFile* file = targetFile();
    if (!file || ResourceMode() || readOnly())
        return;
    pruneFreed();
    // Only the two texts are passed on, so the ticks in the list play no part. The search list was
    // pruned just before, which keeps removed nodes out of it.
    file->ReplaceAll(cbbFind->currentText(), edtReplace->text());
    FHits->RowsChanged(0, FHits->Count() - 1);
    fillFooter();
    file->SetModified(true);
    ShowInfo(QStringLiteral("替换完毕!"));
}

void TFindAndReplaceDlg::act_ShowSetExecute() {
    const bool show = !pnlOptions->isVisible();
    pnlOptions->setVisible(show);
    btnOptions->setText(show ? QStringLiteral("选项 >>") : QStringLiteral("选项 <<"));
}

bool TFindAndReplaceDlg::lstFindListDblClick() {
    auto* w = qobject_cast<TBaseChildwin*>(FChildwin.data());
    if (FocusedHit() < 0 || !w)
        return false;
    pruneFreed();
    // Asked a second time because pruning may have removed the focused row.
    if (FocusedHit() < 0)
        return false;
    // The record lives on the stack and is passed by address. That works because SendMessage()
    // returns the receiver's answer, so the receiver is done with it by then; it must not keep the
    // pointer.
    messages::TLocateObjectRecord record;
    record.Object = FHits->Hit(FocusedHit());
    record.Kind = ResourceMode() ? 2 : 0;
    return messages::SendMessage(w, messages::WM_LOCATE_OBJECT, 0, reinterpret_cast<qintptr>(&record)) != 0;
}

// Drops this one node from the rows and from the document's search list, comparing addresses.
// Unlike linesLeaving() it does not cover the node's children.
void TFindAndReplaceDlg::RemoveNode(model::TObjectNode* ANode) {
    FHits->RemoveIf([ANode](const model::TCustomNode* AHit) { return AHit == ANode; });
    if (documents::TBaseFile* file = targetFile()) {
        model::TSearchCustomNodeList* list = file->FindResults.get();
        std::vector<model::TCustomNode*> kept;
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetObject2(i) != ANode)
                kept.push_back(list->GetObject2(i));
        list->Clear();
        for (model::TCustomNode* n : kept)
            list->Add(n);
    }
    updateButtons();
}

void TFindAndReplaceDlg::CloseFindAndReplaceDlg() {
    close();
    // Beyond closing, this forgets the target and the hits and ends the watch, so nothing in the
    // window points into the document any more. HideFindAndReplaceDlg() only hides the window and
    // leaves all of that in place.
    FStart = nullptr;
    FList = nullptr;
    FHits->Clear();
    watch(nullptr);
    lstFindList->hide();
    lblFooter->hide();
    mmoIndContent->clear();
    mmoIndContent->hide();
    updateButtons();
}

// ---- the one window ------------------------------------------------------------------------

namespace {
// The main window is the parent and deletes the dialog with itself. QPointer then turns null, so
// later calls do not meet a dangling pointer.
QPointer<TFindAndReplaceDlg>& theWindow() {
    static QPointer<TFindAndReplaceDlg> dlg;
    return dlg;
}
}  // namespace

TFindAndReplaceDlg* FindAndReplaceDlg() {
    // Created on demand, and again if an earlier instance was destroyed.
    if (!theWindow())
        theWindow() = new TFindAndReplaceDlg(MainWindow());
    return theWindow();
}

void ShowFindAndReplaceDlg(model::TObjectNode* AStart, const QString& AText, QWidget* AChildwin) {
    FindAndReplaceDlg()->ShowForNode(AStart, AText, AChildwin);
}

void ShowFindInResourceList(model::TBasicList* AList, const QString& AText, QWidget* AChildwin) {
    FindAndReplaceDlg()->ShowForSummary(AList, AText, AChildwin);
}

// Tests the pointer directly instead of calling FindAndReplaceDlg(), so that merely asking does
// not create the window. The two functions below do the same.
bool IsFindAndReplaceShowing() { return theWindow() && theWindow()->isVisible(); }

bool HideFindAndReplaceDlg() {
    if (!theWindow())
        return false;
    theWindow()->hide();
    return true;
}

void FindAndReplaceRemoveNode(model::TObjectNode* ANode) {
    if (theWindow())
        theWindow()->RemoveNode(ANode);
}

}  // namespace qv::app
