#pragma once
// The variable picker "选择变量": a data field, a custom variable or a built-in constant,
// returned as the text a cell needs to refer to it.

#include "report_engine/designer/report_field.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTreeWidget;

namespace qv::report::designer {

// The picker's choice without a window. tab 0 data fields, 1 variables, 2 constants.
struct TPickerChoice {
    int Tab = 0;
    bool Prefix = false;       // "前缀表名:"
    QString Table;
    QString Name;              // the name box
    bool AngleForm = false;    // "<t.\"xxx\">"
    QString Variable;          // the selected variable, empty when none
    QString Constant;          // the selected constant item, empty when none
};
// False when the choice is not valid; the text otherwise.
bool PickerResult(const TPickerChoice& choice, QString* text);
const QStringList& PickerConstants();
const QStringList& PickerTables();
QString FieldTypeText(int dataType);

class TzpReprotFieldDlg : public QDialog {
    Q_OBJECT
public:
    TzpReprotFieldDlg(const TReportfields& fields, QWidget* parent = nullptr);
    TPickerChoice Choice() const;
    QTabWidget* Tabs() const { return tabs_; }
    QTreeWidget* FieldList() const { return fieldList_; }
    QListWidget* VariableList() const { return variables_; }
    QListWidget* ConstantList() const { return constants_; }
    QCheckBox* PrefixBox() const { return prefix_; }
    QComboBox* TableBox() const { return tables_; }
    QLineEdit* NameBox() const { return name_; }
    QCheckBox* AngleBox() const { return angle_; }

private:
    void fillFields(const QString& table);
    TReportfields fields_;
    QTabWidget* tabs_ = nullptr;
    QTreeWidget* fieldList_ = nullptr;
    QListWidget* variables_ = nullptr;
    QListWidget* constants_ = nullptr;
    QCheckBox* prefix_ = nullptr;
    QComboBox* tables_ = nullptr;
    QLineEdit* name_ = nullptr;
    QCheckBox* angle_ = nullptr;
    bool filling_ = false;
};

// Shows the picker; true with the text set on a valid confirmed choice.
bool SelectReportField(const TReportfields& fields, QString& text, QWidget* parent = nullptr);

}  // namespace qv::report::designer
