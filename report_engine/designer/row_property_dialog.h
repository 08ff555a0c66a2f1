#pragma once
// The row property dialog "行设置": the row's type (which band it becomes), data set,
// height, page conditions, hiding condition and script.

#include "report_engine/model/zp_report.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qv::report::designer {

// The 23 row-type items and the 13 data-set items (list text, stored name), as stored.
const QStringList& RowTypeItems();
struct TDataSetItem {
    QString Text;
    QString Stored;
};
const QList<TDataSetItem>& DataSetItems();
// The item whose stored name equals the data set, letter case ignored; -1 when none.
int DataSetIndex(const QString& dataSet);
// Types 5, 8 and 11 are data rows, the only ones with a data set.
bool RowTypeHasDataSet(int type);

class TzpRepRowPropertyDlg : public QDialog {
    Q_OBJECT
public:
    TzpRepRowPropertyDlg(const TzpReport& model, TzpReportRow& row, QWidget* parent = nullptr);
    // Stores the controls into the row (OK).
    void Store();
    QComboBox* TypeBox() const { return type_; }
    QComboBox* DataSetBox() const { return dataSet_; }
    QLabel* DataSetLabel() const { return dataSetLabel_; }
    QLineEdit* HeightBox() const { return height_; }
    QCheckBox* Box(const QString& caption) const;

private:
    void updateDataSet();
    const TzpReport& model_;
    TzpReportRow& row_;
    QComboBox* type_ = nullptr;
    QComboBox* dataSet_ = nullptr;
    QLabel* dataSetLabel_ = nullptr;
    QLineEdit* height_ = nullptr;
    QLineEdit* hideCondition_ = nullptr;
    QPlainTextEdit* script_ = nullptr;
    QCheckBox *newPage_ = nullptr, *firstPage_ = nullptr, *lastPage_ = nullptr, *repeat_ = nullptr,
              *stretched_ = nullptr, *hidden_ = nullptr, *detailEmpty_ = nullptr;
};

// Shows the dialog on the row; true when the row was stored.
bool EditRowProperty(const TzpReport& model, TzpReportRow& row, QWidget* parent = nullptr);

}  // namespace qv::report::designer
