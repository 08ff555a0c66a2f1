/*
 * Holds the grouped form of the conversion window and the functions that choose a form and run it.
 * ShowExchangeCalcDlg creates a window through CreateExchangeWindow, hands it the ration, fills
 * it, runs it modally and applies the result if it was accepted with changes. In this form,
 * checks, parameters and scripts go into the ration's ExData items as they are edited, while the
 * expression, rates and material choices wait for ApplyExchange. FFilling marks changes made by
 * code so that the signal handlers skip them, and FChanged tells the caller whether there is
 * something to apply.
 */
#include "tools/editing/conversions/exchange_calc_dlg.h"

#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "app/windows/select_dialogs.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "tools/editing/dialog_helpers.h"
#include "tools/editing/conversions/exchange_calc2_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::tools::editing {

using model::TExchangeItem;

namespace {
// Holds an untyped pointer, and its type depends on the widget: a TExchangeItem in
// chklstExChangeItem, a model node in column 0 of lstexchange. A cast must match the widget it
// reads from.
constexpr int kItemRole = Qt::UserRole + 1;
// Holds the string list offered for column 1 of a material row; fillPickList writes it and the
// delegate reads it.
constexpr int kPickRole = Qt::UserRole + 2;

// Column 1 of the material grid: a list of 20 visible rows that takes only its own entries.
class TPickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Returning null for other columns keeps the current material read-only, although the editable
    // flag applies to the whole row.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        if (index.column() != 1)
            return nullptr;
        auto* box = new QComboBox(parent);
        box->setMaxVisibleItems(20);
        box->addItems(index.data(kPickRole).toStringList());
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        // findText gives -1 for a text that is not in the list; the max turns that into 0, so the
        // editor opens on the first entry.
        box->setCurrentIndex(std::max(0, box->findText(index.data().toString())));
    }
    // Stores the entry's text rather than its index, because ApplyExchange reads the choice back
    // from the cell text.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};
}  // namespace

// Builds the three groups and the bottom row, then connects the signals once all the widgets they
// use exist.
TExchangeCalcDlg::TExchangeCalcDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("换算窗口"));
    setObjectName(QStringLiteral("TExchangeCalcDlg"));
    resize(760, 560);
    auto* layout = new QVBoxLayout(this);

    auto* first = new QGroupBox(QStringLiteral("1、计算式及换算"), this);
    auto* fl = new QGridLayout(first);
    fl->addWidget(new QLabel(QStringLiteral("计算式："), first), 0, 0);
    edtExpression = new QLineEdit(first);
    edtExpression->setObjectName(QStringLiteral("edtExpression"));
    fl->addWidget(edtExpression, 0, 1, 1, 3);
    chklstExChangeItem = new QListWidget(first);
    chklstExChangeItem->setObjectName(QStringLiteral("chklstExChangeItem"));
    chklstExChangeItem->setContextMenuPolicy(Qt::CustomContextMenu);
    fl->addWidget(chklstExChangeItem, 1, 0, 4, 2);
    mmoScript = new QPlainTextEdit(first);
    mmoScript->setObjectName(QStringLiteral("mmoScript"));
    mmoScript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fl->addWidget(mmoScript, 1, 2, 1, 2);
    lblXParamName = new QLabel(QStringLiteral("X参数: "), first);
    lblYParamName = new QLabel(QStringLiteral("Y参数: "), first);
    lblZParamName = new QLabel(QStringLiteral("Z参数: "), first);
    edtXParam = new QLineEdit(first);
    edtYParam = new QLineEdit(first);
    edtZParam = new QLineEdit(first);
    fl->addWidget(lblXParamName, 2, 2);
    fl->addWidget(edtXParam, 2, 3);
    fl->addWidget(lblYParamName, 3, 2);
    fl->addWidget(edtYParam, 3, 3);
    fl->addWidget(lblZParamName, 4, 2);
    fl->addWidget(edtZParam, 4, 3);
    fl->setColumnStretch(1, 1);
    fl->setColumnStretch(3, 1);
    layout->addWidget(first, 3);

    auto* second = new QGroupBox(QStringLiteral("2、定额系数增减"), this);
    auto* sl = new QHBoxLayout(second);
    auto rate = [second, sl](const char* caption) {
        sl->addWidget(new QLabel(QString::fromUtf8(caption), second));
        auto* e = new QLineEdit(second);
        e->setMaximumWidth(90);
        sl->addWidget(e);
        return e;
    };
    edtPriceRate = rate("整体： ");
    edtrgRate = rate("人工： ");
    edtclRate = rate("材料： ");
    edtjxRate = rate("机械： ");
    sl->addStretch(1);
    layout->addWidget(second);

    auto* third = new QGroupBox(QStringLiteral("3、材料换算"), this);
    auto* tl = new QVBoxLayout(third);
    lstexchange = new QTreeWidget(third);
    lstexchange->setObjectName(QStringLiteral("lstexchange"));
    lstexchange->setHeaderLabels({QStringLiteral("当前材料"), QStringLiteral("换算材料")});
    lstexchange->setRootIsDecorated(false);
    // The view does not take ownership of a delegate, so the tree is made its parent to have it
    // deleted in time.
    lstexchange->setItemDelegate(new TPickDelegate(lstexchange));
    lstexchange->setEditTriggers(QAbstractItemView::AllEditTriggers);
    lstexchange->header()->setSectionResizeMode(QHeaderView::Stretch);
    tl->addWidget(lstexchange);
    layout->addWidget(third, 2);

    auto* bottom = new QHBoxLayout;
    chkShowExchange = new QCheckBox(QStringLiteral("录入定额时弹出换算窗口"), this);
    btnExchange_EditStringList = new QPushButton(QStringLiteral("编辑"), this);
    btnExchange_Cancel = new QPushButton(QStringLiteral("全部清空"), this);
    btnExchange_Cancel->setEnabled(false);
    btn3 = new QPushButton(QStringLiteral("确定"), this);
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    bottom->addWidget(chkShowExchange);
    bottom->addWidget(btnExchange_EditStringList);
    bottom->addWidget(btnExchange_Cancel);
    bottom->addStretch(1);
    bottom->addWidget(btn3);
    bottom->addWidget(btn2);
    layout->addLayout(bottom);

    auto* menu = new QMenu(this);
    actExchange_CancelSelect = menu->addAction(QStringLiteral("取消选择"));
    menu->addSeparator();
    actExchange_AddItem = menu->addAction(QStringLiteral("新增"));
    actExchange_DeleteItem = menu->addAction(QStringLiteral("删除"));
    actExchange_Rename = menu->addAction(QStringLiteral("重命名"));
    // The actions are refreshed just before the menu opens, so their state fits the item that is
    // current now. The point comes in viewport coordinates, hence the mapping through the
    // viewport.
    connect(chklstExChangeItem, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint& p) {
        UpdateActions();
        menu->popup(chklstExChangeItem->viewport()->mapToGlobal(p));
    });
    connect(actExchange_CancelSelect, &QAction::triggered, this, &TExchangeCalcDlg::actExchange_CancelSelectExecute);
    connect(actExchange_AddItem, &QAction::triggered, this, &TExchangeCalcDlg::actExchange_AddItemExecute);
    connect(actExchange_DeleteItem, &QAction::triggered, this, &TExchangeCalcDlg::actExchange_DeleteItemExecute);
    connect(actExchange_Rename, &QAction::triggered, this, &TExchangeCalcDlg::actExchange_RenameExecute);
    connect(btnExchange_EditStringList, &QPushButton::clicked, this,
            &TExchangeCalcDlg::actExchange_EditStringListExecute);
    connect(btn3, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);

    // The current item becomes null when the list is emptied; the panel is then left to the code
    // that emptied it.
    connect(chklstExChangeItem, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            ShowExchangeItem(CurrentItem());
    });
    // itemChanged also fires for text, flags and data, not just for the check mark. A null pointer
    // means a row that has not been given its item yet, as when actExchange_AddItemExecute sets
    // the flags first.
    connect(chklstExChangeItem, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (FFilling)
            return;
        if (auto* x = static_cast<TExchangeItem*>(item->data(kItemRole).value<void*>())) {
            x->Selected = item->checkState() == Qt::Checked;
            FChanged = true;
        }
    });
    // textEdited fires for typing only, so filling these edits from ShowExchangeItem does not
    // reach paramChanged.
    for (QLineEdit* e : {edtXParam, edtYParam, edtZParam})
        connect(e, &QLineEdit::textEdited, this, &TExchangeCalcDlg::paramChanged);
    // textChanged fires for setPlainText as well. Without the FFilling test, merely showing an
    // item would write its script back and count as a change.
    connect(mmoScript, &QPlainTextEdit::textChanged, this, [this] {
        if (FFilling)
            return;
        if (TExchangeItem* x = CurrentItem()) {
            x->ExchangeContent.SetText(mmoScript->toPlainText());
            FChanged = true;
        }
    });
    for (QLineEdit* e : {edtExpression, edtPriceRate, edtrgRate, edtclRate, edtjxRate})
        connect(e, &QLineEdit::textChanged, this, &TExchangeCalcDlg::ratesChanged);
    connect(lstexchange, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (!FFilling && column == 1)
            FChanged = true;
    });
    connect(lstexchange, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        if (row)
            fillPickList(row);
    });
    for (QWidget* w : {static_cast<QWidget*>(chklstExChangeItem), static_cast<QWidget*>(lstexchange),
                       static_cast<QWidget*>(edtExpression)})
        w->installEventFilter(this);
}

// Returning true consumes the key, so the watched widget does not see an Enter that closed the
// dialog. While the grid's current cell has a persistent editor open, Enter is passed on instead.
bool TExchangeCalcDlg::eventFilter(QObject* watched, QEvent* e) {
    // Enter in the item list, the material grid or the expression closes with OK.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            !(watched == lstexchange && lstexchange->isPersistentEditorOpen(lstexchange->currentIndex()))) {
            accept();
            return true;
        }
    }
    return TBaseDlg::eventFilter(watched, e);
}

// Must run before InitExchange. Until then FRation is null and ratesChanged ignores the edits.
void TExchangeCalcDlg::SetRation(model::TObjectNode* ration, QStringList* replacements) {
    FRation = ration;
    FReplacements = replacements;
}

// Fills the window from the ration, with FFilling up until the end. The item pointers put into the
// list belong to the ration's ExData, so an item removed there must lose its list row too.
void TExchangeCalcDlg::InitExchange() {
    FFilling = true;
    FFile = dynamic_cast<documents::TProjectFile*>(FRation->BaseFile());
    FMaterials = FFile ? FFile->MaterialNotation : QStringList();
    btnExchange_EditStringList->setVisible(IsAdminMode());
    chklstExChangeItem->clear();
    model::TObjExData* ex = FRation->ExData.get();
    for (int i = 0; i < ex->ItemCount(); ++i) {
        TExchangeItem* x = ex->Items(i);
        auto* item = new QListWidgetItem(x->Title, chklstExChangeItem);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(x->Selected ? Qt::Checked : Qt::Unchecked);
        item->setData(kItemRole, QVariant::fromValue(static_cast<void*>(x)));
    }
    if (chklstExChangeItem->count() > 0) {
        chklstExChangeItem->setCurrentRow(0);
        ShowExchangeItem(CurrentItem());
    }
    FFilling = true;
    edtExpression->setText(FRation->View->AmountExpression);
    edtPriceRate->setText(QStringLiteral("1"));
    edtrgRate->setText(RateText(ex->GetrgRate()));
    edtclRate->setText(RateText(ex->GetclRate()));
    edtjxRate->setText(RateText(ex->GetjxRate()));
    lstexchange->clear();
    // FRows and the grid rows are created in the same order, and ApplyExchange later pairs them by
    // index.
    FRows = ExchangeMaterialRows(FRation, FMaterials);
    for (const TExchangeMaterialRow& r : FRows) {
        auto* row = new QTreeWidgetItem(lstexchange, {r.Current, r.Choice});
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        row->setData(0, kItemRole, QVariant::fromValue(static_cast<void*>(r.Node)));
    }
    if (lstexchange->topLevelItemCount() > 0) {
        fillPickList(lstexchange->topLevelItem(0));
        lstexchange->setCurrentItem(lstexchange->topLevelItem(0));
    }
    // Needed after the filling, because ratesChanged does not look at FFilling. Setting the
    // expression already compares all five edits while the rate edits are not filled yet, which
    // can raise FChanged without any user edit.
    FChanged = false;
    FFilling = false;
    ApplyFontSize(true);
    UpdateActions();
    edtExpression->setFocus();
}

// Works out the entries for one row from the code part of its current material. It runs when a row
// becomes current, and for the first row during InitExchange.
void TExchangeCalcDlg::fillPickList(QTreeWidgetItem* row) {
    row->setData(1, kPickRole, MaterialPickList(FMaterials, CodePart(row->text(0))));
}

// Gives null when no row is current or the row carries no item pointer, so callers have to test
// the result.
TExchangeItem* TExchangeCalcDlg::CurrentItem() const {
    QListWidgetItem* item = chklstExChangeItem->currentItem();
    return item ? static_cast<TExchangeItem*>(item->data(kItemRole).value<void*>()) : nullptr;
}

// Puts one item's script and parameters into the right-hand side. FFilling is saved and restored
// rather than cleared, so a call from within InitExchange does not end the filling early.
void TExchangeCalcDlg::ShowExchangeItem(TExchangeItem* x) {
    if (!x)
        return;
    const bool was = FFilling;
    FFilling = true;
    mmoScript->setPlainText(x->ExchangeContent.ToStringList().join(QLatin1Char('\n')));
    edtXParam->setText(x->XParam);
    edtYParam->setText(x->YParam);
    edtZParam->setText(x->ZParam);
    // The X label doubles as the message that there are no parameters, so it stays visible and
    // gets 300 instead of 89 as its minimum width for the longer text. The Y and Z pairs are
    // simply hidden when undefined.
    if (!x->ParamDefX.isEmpty()) {
        lblXParamName->setText(x->ParamDefX);
        lblXParamName->setMinimumWidth(89);
        edtXParam->setVisible(true);
    } else {
        lblXParamName->setText(QStringLiteral("无参数可设置。"));
        lblXParamName->setMinimumWidth(300);
        edtXParam->setVisible(false);
    }
    lblXParamName->setVisible(true);
    lblYParamName->setText(x->ParamDefY);
    lblZParamName->setText(x->ParamDefZ);
    lblYParamName->setVisible(!x->ParamDefY.isEmpty());
    edtYParam->setVisible(!x->ParamDefY.isEmpty());
    lblZParamName->setVisible(!x->ParamDefZ.isEmpty());
    edtZParam->setVisible(!x->ParamDefZ.isEmpty());
    FFilling = was;
}

// Stores all three edits whichever one was typed in. That does no harm to hidden ones, since
// ShowExchangeItem filled them with the item's own values. Typing a parameter also selects the
// item.
void TExchangeCalcDlg::paramChanged() {
    if (FFilling)
        return;
    TExchangeItem* x = CurrentItem();
    if (!x)
        return;
    x->XParam = edtXParam->text();
    x->YParam = edtYParam->text();
    x->ZParam = edtZParam->text();
    x->Selected = true;
    const bool was = FFilling;
    FFilling = true;
    // Selected is already set above, so the flag keeps the itemChanged handler from doing the same
    // work again.
    chklstExChangeItem->currentItem()->setCheckState(Qt::Checked);
    FFilling = was;
    FChanged = true;
}

// Runs on each text change of the five edits and compares them with the ration. It only raises
// FChanged, so typing a value and then restoring it still leaves the window changed.
void TExchangeCalcDlg::ratesChanged() {
    if (!FRation)
        return;
    if (ExchangeEditsChanged(FRation, edtExpression->text(), edtPriceRate->text(), edtrgRate->text(),
                             edtclRate->text(), edtjxRate->text()))
        FChanged = true;
}

// Adding needs a writable document; deleting and renaming need a current item as well. The action
// that clears the selection is not touched here.
void TExchangeCalcDlg::UpdateActions() {
    const bool editable = !IsReadOnly();
    const bool current = CurrentItem() != nullptr;
    actExchange_AddItem->setEnabled(editable);
    actExchange_DeleteItem->setEnabled(editable && current);
    actExchange_Rename->setEnabled(editable && current);
}

// Clears the check mark and the item's Selected together, because the handler that normally
// carries one to the other is muted. FChanged is raised even if nothing was checked before.
void TExchangeCalcDlg::actExchange_CancelSelectExecute() {
    const bool was = FFilling;
    FFilling = true;
    for (int i = 0; i < chklstExChangeItem->count(); ++i) {
        QListWidgetItem* item = chklstExChangeItem->item(i);
        if (auto* x = static_cast<TExchangeItem*>(item->data(kItemRole).value<void*>()))
            x->Selected = false;
        item->setCheckState(Qt::Unchecked);
    }
    FFilling = was;
    FChanged = true;
}

void TExchangeCalcDlg::actExchange_AddItemExecute() {
    if (IsReadOnly())
        return;
    QString name;
    if (!app::ShowInputQuery(QStringLiteral("增加换算"), QStringLiteral("输入名称"), name))
        return;
    // The model item is created first, as the list row needs its pointer.
    TExchangeItem* x = FRation->ExData->AddExChangeItem();
    x->Title = name;
    auto* item = new QListWidgetItem(name, chklstExChangeItem);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    const bool was = FFilling;
    FFilling = true;
    item->setCheckState(Qt::Unchecked);
    // The pointer must be in place before the row becomes current, since that signal calls
    // CurrentItem, which reads it.
    item->setData(kItemRole, QVariant::fromValue(static_cast<void*>(x)));
    chklstExChangeItem->setCurrentItem(item);
    FFilling = was;
    ShowExchangeItem(x);
    FChanged = true;
    UpdateActions();
}

// Removes the current item from the list and from ExData after a confirmation, then shows a
// neighbour or empties the panel.
void TExchangeCalcDlg::actExchange_DeleteItemExecute() {
    TExchangeItem* x = CurrentItem();
    if (IsReadOnly() || !x || !app::ConfirmOkCancel(QStringLiteral("确定删除?")))
        return;
    const int old = chklstExChangeItem->currentRow();
    {
        const bool was = FFilling;
        FFilling = true;
        // takeItem hands the row over to the caller, hence the delete. The row goes before the
        // model item, so no list row points at a deleted item while the selection moves on. ExData
        // is addressed through IndexOf and not the row number.
        delete chklstExChangeItem->takeItem(old);
        FRation->ExData->DeleteExChangeItem(FRation->ExData->IndexOf(x));
        FFilling = was;
    }
    // The row above becomes current: deleting row 2 leads to row 1, and deleting row 0 stays at 0.
    // The index reaches the count only when the list is now empty, and the panel is cleared in
    // that case.
    const int index = old == 0 ? 0 : old - 1;
    if (index >= chklstExChangeItem->count()) {
        const bool was = FFilling;
        FFilling = true;
        mmoScript->clear();
        edtXParam->clear();
        edtYParam->clear();
        edtZParam->clear();
        lblXParamName->setText(QStringLiteral("X参数"));
        lblYParamName->setText(QStringLiteral("Y参数"));
        lblZParamName->setText(QStringLiteral("Z参数"));
        FFilling = was;
    } else {
        chklstExChangeItem->setCurrentRow(index);
        ShowExchangeItem(CurrentItem());
    }
    FChanged = true;
    UpdateActions();
}

// The input starts with the present title. The list text is set with FFilling up because setText
// raises itemChanged.
void TExchangeCalcDlg::actExchange_RenameExecute() {
    TExchangeItem* x = CurrentItem();
    if (IsReadOnly() || !x)
        return;
    QString name = x->Title;
    if (!app::ShowInputQuery(QStringLiteral("重命名"), QStringLiteral("输入名称"), name))
        return;
    x->Title = name;
    const bool was = FFilling;
    FFilling = true;
    chklstExChangeItem->currentItem()->setText(name);
    FFilling = was;
    FChanged = true;
}

void TExchangeCalcDlg::actExchange_EditStringListExecute() { EditMaterialWritings(FFile, FMaterials); }

// Lets the user edit the project's material list, and serves both forms of the window. It returns
// false without touching anything when there is no project or the editor is cancelled. A changed
// list goes into the project at once, whatever happens to the conversion window afterwards; on
// success the caller's copy is brought up to date even if no line changed.
bool EditMaterialWritings(documents::TProjectFile* file, QStringList& materials) {
    if (!file)
        return false;
    // The editor works on a copy, so cancelling leaves the project's list as it was and the
    // comparison below can tell whether anything changed.
    QStringList lines = file->MaterialNotation;
    if (!app::ShowEditDlg(lines, QStringLiteral("编辑 材料写法 T1234567=名称 规格\\替换的强度粒径等等")))
        return false;
    if (lines != file->MaterialNotation) {
        file->MaterialNotation = lines;
        // The list belongs to the project: a changed list is a changed document.
        file->SetModified(true);
    }
    materials = lines;
    return true;
}

// Writes the expression only if the computed text differs from the stored one, then the rates, and
// appends the replacement lines to the caller's list. The units factor is at least 1, so a
// UnitsRate of 0 is passed as 1.
void TExchangeCalcDlg::ApplyExchange() {
    const QString stored = FRation->View->AmountExpression;
    const bool unitExchange = FFile && FFile->FileCalcOption->UnitExchange;
    const int units = std::max(1, FRation->View->UnitsRate);
    const QString text = ExchangeExpressionFor(edtExpression->text(), stored, units, unitExchange);
    if (text != stored)
        FRation->View->SetAmountExpression(text);
    ApplyExchangeRates(FRation, edtrgRate->text(), edtclRate->text(), edtjxRate->text(), edtPriceRate->text());
    // Works on a copy of the rows and puts the text of column 1 into each Choice. The loop stops
    // at the shorter of the two, so a row without its counterpart is not read.
    std::vector<TExchangeMaterialRow> rows = FRows;
    for (size_t i = 0; i < rows.size() && int(i) < lstexchange->topLevelItemCount(); ++i)
        rows[i].Choice = lstexchange->topLevelItem(int(i))->text(1);
    if (FReplacements)
        *FReplacements << ExchangeReplacementLines(rows);
}

// Only this window's copy of the list is emptied, not the project's.
void TExchangeCalcDlg::ReleaseExchange() { FMaterials.clear(); }

// The file rule's JsExchange picks the second form; without a file the first one is used. The main
// window is the Qt parent, but the returned pointer is the owner: a dialog destroyed earlier takes
// itself off its parent's list, so it is not deleted twice.
std::unique_ptr<IExchangeWindow> CreateExchangeWindow(documents::TProjectFile* file) {
    if (file && file->FileRule->JsExchange)
        return std::make_unique<TExchangeCalc2Dlg>(app::MainWindow());
    return std::make_unique<TExchangeCalcDlg>(app::MainWindow());
}

// Returns true only when changes were applied, so cancelling, or pressing OK with nothing changed,
// gives false. It also gives false before any window appears if the ration is null, has no ExData
// or does not belong to a project file.
bool ShowExchangeCalcDlg(model::TObjectNode* ration, QStringList& replacements) {
    auto* file = ration ? dynamic_cast<documents::TProjectFile*>(ration->BaseFile()) : nullptr;
    if (!file || !ration->ExData)
        return false;
    std::unique_ptr<IExchangeWindow> w = CreateExchangeWindow(file);
    QDialog* dlg = w->Dialog();
    model::TObjView* v = ration->View.get();
    dlg->setWindowTitle(dlg->windowTitle() +
                        QStringLiteral(" 编号:%1 名称:%2 单位:%3").arg(v->GetCode(), v->GetName(), v->GetUnits()));
    w->ShowExchangeBox()->setChecked(file->FileCalcOption->ShowExchangeDlg);
    // The order matters: InitExchange reads the ration that SetRation stores.
    w->SetRation(ration, &replacements);
    w->InitExchange();
    bool applied = false;
    if (app::ExecDialog(dlg) == QDialog::Accepted && w->Changed()) {
        w->ApplyExchange();
        applied = true;
    }
    // Saved outside the test above, so the check box takes effect even when the window is
    // cancelled.
    file->FileCalcOption->ShowExchangeDlg = w->ShowExchangeBox()->isChecked();
    w->ReleaseExchange();
    return applied;
}

}  // namespace qv::tools::editing
