/*
 * Builds the picker window and turns the user's choice into cell text in two steps: Choice reads
 * the widgets into a plain struct, and PickerResult validates and formats that struct without
 * needing a window. SelectReportField joins the two and changes the caller's text only when the
 * dialog is confirmed and the choice is valid. Choosing a table refills the field list through
 * fillFields, and filling_ keeps the handlers quiet while the list is rebuilt.
 */
#include "report_engine/designer/field_picker.h"

#include "report_engine/ui/library_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::report::designer {

// The part before the bar goes into the cell. The rest only explains the item in the list, and
// PickerResult cuts it off.
const QStringList& PickerConstants() {
    static const QStringList items = {
        QStringLiteral("第 [PAGE#] 页 共 [TOTALPAGES] 页 |  第几页共几页"),
        QStringLiteral("[LINE#]                          |  行序号(如有分部则分部内重新排)"),
        QStringLiteral("[LINETHROUGH#]                   |  行序号(不分组,一直向下排)"),
        QStringLiteral("[DATE]                           |  XXXX年XX月XX日"),
    };
    return items;
}

const QStringList& PickerTables() {
    static const QStringList items = {QStringLiteral("cdsMaster"), QStringLiteral("cdsTable"),
                                      QStringLiteral("cdsTable2"), QStringLiteral("cdsTable3"),
                                      QStringLiteral("cdsTable4"), QStringLiteral("qryMaster"),
                                      QStringLiteral("cdsTable5"), QStringLiteral("cdsTable6")};
    return items;
}

QString FieldTypeText(int dataType) {
    switch (dataType) {
    case 0: return QStringLiteral("字符串");
    case 1: return QStringLiteral("数据");
    case 2: return QStringLiteral("内置变量");
    default: return QString();
    }
}

// Writes *text only when it returns true. For table cdsMaster and name A the prefixed forms are
// [cdsMaster."A"] and <cdsMaster."A">, the plain ones [A] and <A>.
bool PickerResult(const TPickerChoice& c, QString* text) {
    switch (c.Tab) {
    case 0: {
        // Without a selected field the name box's text is the name.
        if (c.Name.isEmpty()) return false;
        if (c.Prefix) {
            const QString ref = QStringLiteral("%1.\"%2\"").arg(c.Table, c.Name);
            *text = c.AngleForm ? QStringLiteral("<%1>").arg(ref) : QStringLiteral("[%1]").arg(ref);
        } else {
            *text = c.AngleForm ? QStringLiteral("<%1>").arg(c.Name) : QStringLiteral("[%1]").arg(c.Name);
        }
        return true;
    }
    case 1:
        if (c.Variable.isEmpty()) return false;
        *text = QStringLiteral("[%1]").arg(c.Variable);
        return true;
    case 2: {
        if (c.Constant.isEmpty()) return false;
        // Only the first bar splits the item, and the padding goes with the trim: "[DATE]      |
        // XXXX..." gives "[DATE]". An item without a bar is used whole.
        const qsizetype bar = c.Constant.indexOf(u'|');
        *text = (bar < 0 ? c.Constant : c.Constant.left(bar)).trimmed();
        return true;
    }
    default: return false;
    }
}

// Keeps the fields in fields_, since fillFields walks them again at every change of table.
TzpReprotFieldDlg::TzpReprotFieldDlg(const TReportfields& fields, QWidget* parent)
    : QDialog(parent), fields_(fields) {
    setWindowTitle(QStringLiteral("选择变量"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);

    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    fieldList_ = new QTreeWidget(page);
    fieldList_->setRootIsDecorated(false);
    fieldList_->setHeaderLabels({QStringLiteral("变量"), QStringLiteral("说明"), QStringLiteral("类型"),
                                 QStringLiteral("表名")});
    fieldList_->setColumnWidth(0, 100);
    fieldList_->setColumnWidth(1, 150);
    fieldList_->setColumnWidth(3, 80);
    grid->addWidget(fieldList_, 0, 0, 1, 4);
    prefix_ = new QCheckBox(QStringLiteral("前缀表名:"), page);
    tables_ = new QComboBox(page);
    tables_->addItems(PickerTables());
    // Done before the table signal is connected, so starting without a table neither filters the
    // list nor ticks the prefix box.
    tables_->setCurrentIndex(-1);
    name_ = new QLineEdit(page);
    angle_ = new QCheckBox(QStringLiteral("<t.\"xxx\">"), page);
    angle_->setToolTip(QStringLiteral("新的报表引擎支持<>格式,例如 <cdsMaster.\"A\">"));
    grid->addWidget(prefix_, 1, 0);
    grid->addWidget(tables_, 1, 1);
    grid->addWidget(name_, 1, 2);
    grid->addWidget(angle_, 1, 3);
    tabs_->addTab(page, QStringLiteral("数据字段"));

    variables_ = new QListWidget;
    for (const TReportfield& f : fields_)
        if (f.Kind == 1) variables_->addItem(f.Name);
    tabs_->addTab(variables_, QStringLiteral("变量"));
    constants_ = new QListWidget;
    constants_->addItems(PickerConstants());
    tabs_->addTab(constants_, QStringLiteral("常量"));

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    fillFields(QString());
    // The item is null when the list loses its current item; the name box then keeps its text,
    // which the user may also have typed.
    connect(fieldList_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!filling_ && item) name_->setText(item->text(0));
    });
    connect(tables_, &QComboBox::currentTextChanged, this, [this](const QString& table) {
        if (filling_) return;
        // Picking a table implies a qualified name, so the prefix is ticked here; the user can
        // still clear it afterwards.
        prefix_->setChecked(true);
        fillFields(table);
    });
    resize(520, 420);
}

// Lists the fields of Kind 0 whose data set matches the table, ignoring case. An empty table lists
// them all.
void TzpReprotFieldDlg::fillFields(const QString& table) {
    filling_ = true;
    fieldList_->clear();
    for (const TReportfield& f : fields_) {
        if (f.Kind != 0) continue;
        if (!table.isEmpty() && f.DataSet.compare(table, Qt::CaseInsensitive) != 0) continue;
        fieldList_->addTopLevelItem(new QTreeWidgetItem({f.Name, f.Description, FieldTypeText(f.DataType), f.DataSet}));
    }
    filling_ = false;
}

TPickerChoice TzpReprotFieldDlg::Choice() const {
    TPickerChoice c;
    c.Tab = tabs_->currentIndex();
    c.Prefix = prefix_->isChecked();
    c.Table = tables_->currentText();
    c.Name = name_->text();
    c.AngleForm = angle_->isChecked();
    // An item can be current without being selected, so both are checked; otherwise an item that
    // merely has the focus would count as chosen.
    if (QListWidgetItem* v = variables_->currentItem(); v && v->isSelected()) c.Variable = v->text();
    if (QListWidgetItem* k = constants_->currentItem(); k && k->isSelected()) c.Constant = k->text();
    return c;
}

bool SelectReportField(const TReportfields& fields, QString& text, QWidget* parent) {
    TzpReprotFieldDlg dlg(fields, parent);
    if (!LibraryDesignDialog(dlg)) return false;
    QString result;
    if (!PickerResult(dlg.Choice(), &result)) return false;
    text = result;
    return true;
}

}  // namespace qv::report::designer
