/*
 * Lets a user edit one report row in a modal form and writes the result back only after
 * confirmation. The constructor copies the row into the controls, the user edits those, and Store
 * copies them back; EditRowProperty runs the sequence and skips Store when the dialog is not
 * accepted. Two fixed lists feed the combo boxes, and positions in them double as data: a row type
 * is its list position, and a data set position leads to the stored name. The dialog holds
 * references to the model and the row, so both must outlive it.
 */
#include "report_engine/designer/row_property_dialog.h"

#include "platform/rtl/rtl.h"
#include "report_engine/ui/library_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qv::report::designer {

// The position of an item is the row type itself, since the dialog passes combo indexes straight
// to and from RowType. Items must therefore stay in numeric order without gaps: "5=主表数据 " sits at
// index 5 and selects type 5.
const QStringList& RowTypeItems() {
    // Trailing blanks are part of the stored items.
    static const QStringList items = {
        QStringLiteral("0=首页标题"), QStringLiteral("1=未页汇总"), QStringLiteral("2=页眉"),
        QStringLiteral("3=页脚 "), QStringLiteral("4=主表表头 "), QStringLiteral("5=主表数据 "),
        QStringLiteral("6=主数小计 "), QStringLiteral("7=二级表头 "), QStringLiteral("8=二级数据 "),
        QStringLiteral("9=二级小计 "), QStringLiteral("10=三级表头 "), QStringLiteral("11=三级数据 "),
        QStringLiteral("12=三级小计 "), QStringLiteral("13=覆盖"), QStringLiteral("14=数据抬头 "),
        QStringLiteral("15=数据抬脚 "), QStringLiteral("16=分部"), QStringLiteral("17=分部小计 "),
        QStringLiteral("18=交叉表头 "), QStringLiteral("19=交叉数据 "), QStringLiteral("20=交叉小计 "),
        QStringLiteral("21=填充空白行 "), QStringLiteral("22=无 ")};
    return items;
}

// The combo box shows Text in this same order and Store looks up Stored by the selected index, so
// the list and the box must not be sorted or filtered separately.
const QList<TDataSetItem>& DataSetItems() {
    static const QList<TDataSetItem> items = {
        {QStringLiteral("无"), QString()},
        {QStringLiteral("cdsMaster (0) "), QStringLiteral("fdsMaster")},
        {QStringLiteral("cdsTable   (1) "), QStringLiteral("fdsTable")},
        {QStringLiteral("cdsTable2 (2)   "), QStringLiteral("fdsTable2")},
        {QStringLiteral("cdsTable3 (3) "), QStringLiteral("fdsTable3")},
        {QStringLiteral("cdsTable4 (4) "), QStringLiteral("fdsTable4")},
        {QStringLiteral("cdsTable5 (5) "), QStringLiteral("fdsTable5")},
        {QStringLiteral("cdsTable6 (6) "), QStringLiteral("fdsTable6")},
        {QStringLiteral("qryMaster (7) "), QStringLiteral("fdsQryMaster")},
        {QStringLiteral("qrytemp    (8)"), QStringLiteral("fdsQrytemp")},
        {QStringLiteral("qrytemp2  (9) "), QStringLiteral("fdsQrytemp2")},
        {QStringLiteral("qrytemp3  (10)"), QStringLiteral("fdsQrytemp3")},
        {QStringLiteral("qrytemp4  (11) "), QStringLiteral("fdsQrytemp4")},
    };
    return items;
}

// For example "FDSTABLE" gives 2, the position of "fdsTable". An unknown name gives -1, which
// leaves the combo box without a selection.
int DataSetIndex(const QString& dataSet) {
    const auto& items = DataSetItems();
    for (int i = 0; i < items.size(); ++i)
        if (items[i].Stored.compare(dataSet, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool RowTypeHasDataSet(int type) { return type == 5 || type == 8 || type == 11; }

TzpRepRowPropertyDlg::TzpRepRowPropertyDlg(const TzpReport& model, TzpReportRow& row, QWidget* parent)
    : QDialog(parent), model_(model), row_(row) {
    setWindowTitle(QStringLiteral("行设置"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    type_ = new QComboBox(this);
    type_->addItems(RowTypeItems());
    form->addRow(QStringLiteral("行类型："), type_);
    height_ = new QLineEdit(this);
    form->addRow(QStringLiteral("行高："), height_);
    dataSet_ = new QComboBox(this);
    for (const TDataSetItem& item : DataSetItems()) dataSet_->addItem(item.Text);
    dataSet_->setToolTip(QStringLiteral("行类型选择主数据源才能设置"));
    dataSetLabel_ = new QLabel(QStringLiteral("数据源："), this);
    form->addRow(dataSetLabel_, dataSet_);
    layout->addLayout(form);
    // Each call appends its check box to the layout at once, so the order of the calls is the
    // order on screen.
    auto box = [this, layout](const QString& caption) {
        auto* b = new QCheckBox(caption, this);
        layout->addWidget(b);
        return b;
    };
    newPage_ = box(QStringLiteral("一行一页打印"));
    firstPage_ = box(QStringLiteral("第一页打印"));
    lastPage_ = box(QStringLiteral("最后一页打印"));
    repeat_ = box(QStringLiteral("在所有页内都显示"));
    stretched_ = box(QStringLiteral("自动行高"));
    hidden_ = box(QStringLiteral("隐藏 条件："));
    hideCondition_ = new QLineEdit(this);
    hideCondition_->setToolTip(QStringLiteral("隐藏条件，空则不设条件，全有效。\r\n例如：\r\n ([类型]=6) and ([层次]=2) \r\n "
                                              "([类型]=6) or ([层次]=2) "));
    layout->addWidget(hideCondition_);
    detailEmpty_ = box(QStringLiteral("从表行空时数据继续打印"));
    auto* group = new QGroupBox(QStringLiteral("脚本"), this);
    auto* gl = new QVBoxLayout(group);
    script_ = new QPlainTextEdit(group);
    gl->addWidget(script_);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // A type outside the list, such as 23 or -1, shows as no selection instead of a wrong item,
    // and Store then leaves the row's type alone.
    type_->setCurrentIndex(row.RowType >= 0 && row.RowType < RowTypeItems().size() ? row.RowType : -1);
    height_->setText(qv::rtl::IntToStr(row.Height));
    dataSet_->setCurrentIndex(DataSetIndex(row.DataSet));
    newPage_->setChecked(row.NewPagePerRow);
    firstPage_->setChecked(row.OnFirstPage);
    lastPage_->setChecked(row.OnLastPage);
    repeat_->setChecked(row.RepeatHeader);
    stretched_->setChecked(row.Stretched);
    // The check box means hidden while the row keeps Visible, so the value is inverted here and
    // again in Store.
    hidden_->setChecked(!row.Visible);
    hideCondition_->setText(row.HideCondition);
    detailEmpty_->setChecked(row.PrintIfDetailEmpty);
    script_->setPlainText(row.Script.join(QStringLiteral("\n")));
    // The change signal is connected only after the controls are filled, so the initial enabled
    // state has to be set by hand.
    updateDataSet();
    connect(type_, &QComboBox::currentIndexChanged, this, [this] { updateDataSet(); });
}

// Finds a check box by its exact caption, searching nested children too. Changing a caption in the
// constructor breaks callers that look it up, and they get null.
QCheckBox* TzpRepRowPropertyDlg::Box(const QString& caption) const {
    for (QCheckBox* b : findChildren<QCheckBox*>())
        if (b->text() == caption) return b;
    return nullptr;
}

void TzpRepRowPropertyDlg::updateDataSet() {
    // With no type selected the index is -1, which counts as a type without a data set, so the box
    // is disabled.
    const bool on = RowTypeHasDataSet(type_->currentIndex());
    dataSet_->setEnabled(on);
    dataSetLabel_->setEnabled(on);
}

void TzpRepRowPropertyDlg::Store() {
    row_.NewPagePerRow = newPage_->isChecked();
    row_.OnFirstPage = firstPage_->isChecked();
    row_.OnLastPage = lastPage_->isChecked();
    row_.RepeatHeader = repeat_->isChecked();
    row_.Stretched = stretched_->isChecked();
    row_.Visible = !hidden_->isChecked();
    const QString script = script_->toPlainText();
    // Splitting an empty text would give a list with one empty line, so that case is handled
    // apart. "a\nb" becomes the two lines "a" and "b", the reverse of the join in the constructor.
    row_.Script = script.isEmpty() ? QStringList() : script.split(u'\n');
    // The type goes through the model instead of being assigned directly. Height, data set and the
    // fields below are written after this call, so the dialog's values for them have the last
    // word.
    if (type_->currentIndex() >= 0) model_.SetRowType(row_, type_->currentIndex());
    qint32 height = 0;
    // Text that does not parse as an integer leaves the old height in place, without a message.
    if (qv::rtl::TryStrToInt(height_->text().trimmed(), height)) row_.Height = height;
    // With no selection the row keeps its name, so a data set missing from the list survives an
    // edit. A name that matched in another letter case is rewritten in the list's spelling.
    // Disabling the box does not clear its selection, so this runs for every row type.
    if (dataSet_->currentIndex() >= 0) row_.DataSet = DataSetItems()[dataSet_->currentIndex()].Stored;
    row_.HideCondition = hideCondition_->text();
    row_.PrintIfDetailEmpty = detailEmpty_->isChecked();
}

bool EditRowProperty(const TzpReport& model, TzpReportRow& row, QWidget* parent) {
    TzpRepRowPropertyDlg dlg(model, row, parent);
    // Nothing has touched the row up to here, so cancelling needs no undo.
    if (!LibraryDesignDialog(dlg)) return false;
    dlg.Store();
    return true;
}

}  // namespace qv::report::designer
