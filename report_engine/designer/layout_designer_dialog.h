#pragma once
// "报表设计器": the designer of a report in advanced format. It edits the layout itself, the
// pages of bands that hold positioned text objects, in place of the grid of the report model:
// each object's name, text, place, size, font and alignment, each band's name and height, and
// text objects added to or deleted from a band. The report's fields and custom variables are
// listed for the texts to refer to.

#include "platform/report/layout.h"
#include "report_engine/designer/report_field.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::report::designer {

class TLayoutDesignerDlg : public QDialog {
    Q_OBJECT
public:
    TLayoutDesignerDlg(qv::rpt::TLayoutReport layout, const TReportfields& fields, QWidget* parent = nullptr);

    const qv::rpt::TLayoutReport& Layout() const { return layout_; }

    // The tree of pages, bands and objects; selecting an item shows what it holds.
    QTreeWidget* tvLayout = nullptr;
    // The fields and, under " 自定义变量", the custom variables; a double click puts "[name]"
    // into the text at the caret.
    QTreeWidget* tvVariables = nullptr;
    QLineEdit* edtName = nullptr;
    QPlainTextEdit* mmoText = nullptr;
    QDoubleSpinBox* spnLeft = nullptr;
    QDoubleSpinBox* spnTop = nullptr;
    QDoubleSpinBox* spnWidth = nullptr;
    QDoubleSpinBox* spnHeight = nullptr;
    QComboBox* cbbFont = nullptr;
    QDoubleSpinBox* spnFontSize = nullptr;
    QCheckBox* chkBold = nullptr;
    QCheckBox* chkItalic = nullptr;
    QComboBox* cbbAlign = nullptr;
    QPushButton* btnAddText = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    // The object or band the selected tree item stands for (null for none or another kind).
    qv::rpt::TLayoutObject* SelectedObject();
    qv::rpt::TLayoutBand* SelectedBand();

private:
    void fillTree();
    void showSelected();
    void storeObject();
    void storeBand();
    void addText();
    void deleteObject();
    static QString objectCaption(const qv::rpt::TLayoutObject& o);

    qv::rpt::TLayoutReport layout_;
    bool updating_ = false;
};

}  // namespace qv::report::designer
