/*
 * Edits the sources of a data source list in a modal window: a check mark on the left puts a
 * source in use, and the controls on the right show and change the current one. Edits go straight
 * into the list's own items through change() or levelChecked(), so leaving without OK has to call
 * Restore(). Filling the widgets fires the same signals as a user's edit. While that happens
 * fUpdating is true and the handlers ignore them.
 */
#include "reports/dialogs/set_data_source_param_dlg.h"

#include "app/windows/message_boxes.h"
#include "documents/records/data_source_list.h"
#include "model/core/shared_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace qv::reports {

using documents::TDataSourceItem;

namespace {
constexpr int kSourceRole = Qt::UserRole + 1;
}

TSetDataSourceParamDlg::TSetDataSourceParamDlg(documents::TDataSourceList& AList, QWidget* AParent)
    : app::TBaseDlg(AParent), fEdit(AList) {
    setWindowTitle(QStringLiteral("设置数据源参数"));
    buildWindow();
    FillLevels();
    // The first item added to an empty combo box becomes current and emits currentIndexChanged;
    // the flag keeps that from being taken as a choice of kind.
    fUpdating = true;
    // Kinds are added in order from 0, so the box's index is the kind itself. The index handler
    // and ShowSource() rely on this.
    for (int i = 0; i < model::ReportDataKindCount; ++i)
        cbbType1->addItem(model::ReportDataKindName(i));
    fUpdating = false;
    const int first = fEdit.FirstUsed();
    // With a negative index no row is selected here, and the controls on the right stay unfilled
    // until one is picked.
    if (first >= 0) {
        chklstDataSource->setCurrentRow(first);
        ShowSource(first);
    }
}

void TSetDataSourceParamDlg::buildWindow() {
    resize(720, 460);
    auto* top = new QHBoxLayout;
    chklstDataSource = new QListWidget(this);
    chklstDataSource->setObjectName(QStringLiteral("chklstDataSource"));
    chklstDataSource->setMaximumWidth(260);
    top->addWidget(chklstDataSource);

    auto* right = new QVBoxLayout;
    auto* grid = new QGridLayout;
    cbbType1 = new QComboBox(this);
    cbbType1->setObjectName(QStringLiteral("cbbType1"));
    grid->addWidget(new QLabel(QStringLiteral("类型："), this), 0, 0);
    grid->addWidget(cbbType1, 0, 1);
    cbbDBCode1 = new QComboBox(this);
    cbbDBCode1->setObjectName(QStringLiteral("cbbDBCode1"));
    cbbDBCode1->setEditable(true);
    grid->addWidget(new QLabel(QStringLiteral("代码："), this), 1, 0);
    grid->addWidget(cbbDBCode1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("(多个采用\\分开;支持指定专业如：U1.FF)"), this), 2, 1);
    right->addLayout(grid);
    chklstindstr1 = new QListWidget(this);
    chklstindstr1->setObjectName(QStringLiteral("chklstindstr1"));
    right->addWidget(chklstindstr1, 1);
    chkMergeReation = new QCheckBox(QStringLiteral("合并定额(仅限于工程量项目使用)"), this);
    right->addWidget(chkMergeReation);
    auto* filter = new QHBoxLayout;
    chkhasFilter = new QCheckBox(QStringLiteral("排除条件："), this);
    edtFilterText = new QLineEdit(this);
    edtFilterText->setToolTip(QStringLiteral(
        "多条件筛选说明：使用and、or 连接：例如 [上级类型]=8 or  ([上级类型]=7 and [类型]<>8 ) \r\n 操作符有：＜、＞、＜=、＞=、=、＜＞、AND、OR、NOT、like "));
    filter->addWidget(chkhasFilter);
    filter->addWidget(edtFilterText, 1);
    right->addLayout(filter);
    right->addWidget(new QLabel(QStringLiteral("(例如： 单位 like '平%' ；编号='1-1') "), this));
    chkIncChildNode = new QCheckBox(QStringLiteral("包含子节点(仅限分部分项使用)"), this);
    chkExproxVsData = new QCheckBox(QStringLiteral("准备送审数据"), this);
    chkExportSliptCLBasic =
        new QCheckBox(QStringLiteral("不分解配合比材料(仅限分部分项清单的工料机与分部分项定额的工料机)"), this);
    for (QCheckBox* c : {chkIncChildNode, chkExproxVsData, chkExportSliptCLBasic})
        right->addWidget(c);
    top->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnOk->setDefault(true);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    connect(chklstDataSource, &QListWidget::itemChanged, this, [this](QListWidgetItem* row) { levelChecked(row); });
    connect(chklstDataSource, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list loses its current row, and there is then no source to show.
        if (!fUpdating && row >= 0)
            ShowSource(row);
    });
    connect(cbbType1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        change([this, index](TDataSourceItem& s) {
            TDataSourceEdit::SetKind(s, index);
            // setText() emits itemChanged for this row, so levelChecked() runs and stores the same
            // check state once more.
            if (QListWidgetItem* row = chklstDataSource->currentItem())
                row->setText(model::ReportDataKindName(index));
            // Comes after SetKind(), so that the type rows are built from what the source holds
            // for its new kind.
            showTypes(s);
        });
    });
    // An editable combo box emits this both for typing and for picking another entry, so both
    // reach Code.
    connect(cbbDBCode1, &QComboBox::editTextChanged, this,
            [this](const QString& text) { change([text](TDataSourceItem& s) { s.Code = text; }); });
    connect(chklstindstr1, &QListWidget::itemChanged, this, [this] { typesChecked(); });
    // Binds a check box to one bool field through a member pointer, so that a toggle writes that
    // field of the current source.
    auto box = [this](QCheckBox* c, bool TDataSourceItem::*field) {
        connect(c, &QCheckBox::toggled, this, [this, field](bool on) { change([field, on](TDataSourceItem& s) { s.*field = on; }); });
    };
    box(chkMergeReation, &TDataSourceItem::MergeRation);
    box(chkhasFilter, &TDataSourceItem::HasFilter);
    box(chkIncChildNode, &TDataSourceItem::IncChildNode);
    box(chkExproxVsData, &TDataSourceItem::ExportVsData);
    box(chkExportSliptCLBasic, &TDataSourceItem::NoSplitCLBasic);
    connect(edtFilterText, &QLineEdit::textChanged, this,
            [this](const QString& text) { change([text](TDataSourceItem& s) { s.FilterText = text; }); });
}

void TSetDataSourceParamDlg::FillLevels() {
    const bool was = fUpdating;
    // The rows belong to the widget from their construction, so setCheckState() emits itemChanged
    // before the index is stored. Without the flag levelChecked() would read index 0 for row 3 and
    // write that row's mark into source 0.
    fUpdating = true;
    chklstDataSource->clear();
    documents::TDataSourceList& list = fEdit.List();
    for (int i = 0; i < list.GetItemCount(); ++i) {
        auto* row = new QListWidgetItem(fEdit.LevelText(i), chklstDataSource);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(list.GetItems(i)->Used ? Qt::Checked : Qt::Unchecked);
        row->setData(kSourceRole, i);
    }
    fUpdating = was;
}

// Finds the source by the index kept in the current row. Null while no row is current, which
// change() takes as nothing to edit.
TDataSourceItem* TSetDataSourceParamDlg::CurrentSource() const {
    QListWidgetItem* row = chklstDataSource->currentItem();
    return row ? fEdit.List().GetItems(row->data(kSourceRole).toInt()) : nullptr;
}

void TSetDataSourceParamDlg::showTypes(const TDataSourceItem& ASource) {
    // The old value is put back instead of false because ShowSource() calls this in the middle of
    // its own update and goes on setting controls afterwards.
    const bool was = fUpdating;
    // Without the flag, checking the first row would run typesChecked() on a half-filled list: of
    // the checked types 1 and 4, only type 1 would be written back to the source.
    fUpdating = true;
    chklstindstr1->clear();
    for (int i = 0; i < ASource.IndStrChoices.Count(); ++i) {
        const QString text = ASource.IndStrChoices.Strings(i);
        auto* row = new QListWidgetItem(text, chklstindstr1);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(TDataSourceEdit::TypeChecked(ASource, text) ? Qt::Checked : Qt::Unchecked);
    }
    fUpdating = was;
}

// Loads one source into the controls on the right. It ends by setting fUpdating to false whatever
// it was before, so it must not be called from inside another update.
void TSetDataSourceParamDlg::ShowSource(int AIndex) {
    TDataSourceItem* s = fEdit.List().GetItems(AIndex);
    if (!s)
        return;
    fUpdating = true;
    QStringList choices;
    for (int i = 0; i < s->CodeChoices.Count(); ++i)
        choices << s->CodeChoices.Strings(i);
    const QString code = s->Code;
    cbbDBCode1->clear();
    cbbDBCode1->addItems(choices);
    // Filling the emptied box makes its first choice current, so the text has to be set in both
    // cases: a match selects its entry, while a negative index puts the source's own code in the
    // edit field.
    const int at = TDataSourceEdit::CodeChoiceIndex(choices, code);
    if (at >= 0)
        cbbDBCode1->setCurrentIndex(at);
    else
        cbbDBCode1->setEditText(code);
    cbbType1->setCurrentIndex(s->Kind);
    showTypes(*s);
    chkMergeReation->setChecked(s->MergeRation);
    chkhasFilter->setChecked(s->HasFilter);
    edtFilterText->setText(s->FilterText);
    chkIncChildNode->setChecked(s->IncChildNode);
    chkExproxVsData->setChecked(s->ExportVsData);
    chkExportSliptCLBasic->setChecked(s->NoSplitCLBasic);
    fUpdating = false;
}

// The way from the controls on the right to the record: AChange runs at once on the current
// source, and is dropped while the widgets are being filled or when no row is current.
void TSetDataSourceParamDlg::change(const std::function<void(TDataSourceItem&)>& AChange) {
    if (fUpdating)
        return;
    if (TDataSourceItem* s = CurrentSource())
        AChange(*s);
}

// Uses the row that changed and not the current one, which need not be the same, and so does not
// go through change().
void TSetDataSourceParamDlg::levelChecked(QListWidgetItem* ARow) {
    if (fUpdating || !ARow)
        return;
    // The row's text stays until the list is filled again.
    if (TDataSourceItem* s = fEdit.List().GetItems(ARow->data(kSourceRole).toInt()))
        s->Used = ARow->checkState() == Qt::Checked;
}

// Collects the checked rows anew after each click, in row order, so SetCheckedTypes() gets the
// full selection and not just the row that changed.
void TSetDataSourceParamDlg::typesChecked() {
    change([this](TDataSourceItem& s) {
        QStringList rows;
        for (int i = 0; i < chklstindstr1->count(); ++i)
            if (chklstindstr1->item(i)->checkState() == Qt::Checked)
                rows << chklstindstr1->item(i)->text();
        TDataSourceEdit::SetCheckedTypes(s, rows);
    });
}

// Answers true only for OK; a null list answers false without showing the window.
bool ShowDataSourceParam(documents::TDataSourceList* AList, QWidget* AParent) {
    if (!AList)
        return false;
    TSetDataSourceParamDlg dlg(*AList, AParent);
    const bool ok = app::ExecDialog(&dlg) == QDialog::Accepted;
    // The items were changed while the window was open, so Cancel or closing it must undo those
    // edits before the caller uses the list again.
    if (!ok)
        dlg.Edit().Restore();
    return ok;
}

}  // namespace qv::reports
