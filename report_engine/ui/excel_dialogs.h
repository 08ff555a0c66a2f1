#pragma once
// The options dialogs of the Excel exports: "输出到 Excel 文档" of the first path and "导出到
// Excel" of the second. Each edits a plain settings value; a text the export cannot use (a
// bad page range, scale or margin) is refused with a message and the dialog stays open.

#include "platform/report/excel/spreadsheet_ml.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace qv::report {

struct TFreeExcelSettings {
    bool CellsMerged = true, CellsWrapWords = true, CellsBorders = true, HighQuality = true;
    bool PageBreaks = true, ExportPictures = true, OpenExcelAfterExport = false, FastExport = false;
    bool ExportXML = true;
    bool HasPageHead = false;
    bool IsManyExport = false;
    QString PageRange;
    double ScaleX = 1.0, ScaleY = 1.0;
    double LeftMargin = 0, TopMargin = 0;
};

class TfrOLEExcelSet : public QDialog {
public:
    TfrOLEExcelSet(const TFreeExcelSettings& settings, QWidget* parent = nullptr);
    TFreeExcelSettings Settings() const { return s_; }
    void accept() override;

    QCheckBox *Merged, *WrapWords, *Borders, *Styles, *PageBreaks, *Pictures, *OpenAfter, *Quick, *NoHead;
    QLineEdit *Pages, *ScaleX, *ScaleY, *Top, *Left;

private:
    TFreeExcelSettings s_;
};

struct TFastExcelSettings {
    bool MergeCells = true, Wysiwyg = true, Continuous = false, ExportPictures = true, AsText = false;
    bool Background = true, FastExport = true, PageBreaks = true, GridLines = true, OpenExcelAfterExport = false;
    bool CallerFile = false;  // the engine's entries: the open-in-Excel box is hidden and off
    int PageChoice = 0;       // 0 all, 1 current, 2 the page text
    QString PageRange;
};

class TfrxXLSExportDialog : public QDialog {
public:
    TfrxXLSExportDialog(const TFastExcelSettings& settings, QWidget* parent = nullptr);
    TFastExcelSettings Settings() const { return s_; }
    void accept() override;

    QRadioButton *All, *Current, *PagesChoice;
    QLineEdit* Pages;
    QCheckBox *Merge, *Wysiwyg, *Continuous, *Pictures, *AsText, *Background, *Fast, *PageBreaks, *GridLines,
        *OpenAfter;

private:
    TFastExcelSettings s_;
};

// The XML export of the second path: the split into worksheets and the page options.
struct TFastXmlSettings {
    bool ExportPageBreaks = true, Wysiwyg = true, Background = true, EmptyLines = true;
    bool SuppressPageHeadersFooters = false, OpenExcelAfterExport = false, HasPageHead = false;
    qv::rpt::TSplitToSheet Split = qv::rpt::TSplitToSheet::ssNotSplit;
    int RowsCount = 0;
    int PageChoice = 0;  // 0 all, 1 current, 2 the page text
    QString PageRange;
};

class TfrxXMLExportDialog : public QDialog {
public:
    TfrxXMLExportDialog(const TFastXmlSettings& settings, QWidget* parent = nullptr);
    TFastXmlSettings Settings() const { return s_; }
    void accept() override;

    QRadioButton *All, *Current, *PagesChoice, *NotSplit, *ReportPages, *PrintOnPrev, *RowsChoice;
    QLineEdit *Pages, *Rows;
    QCheckBox *Continuous, *PageBreaks, *Wysiwyg, *Background, *OpenAfter, *NoHead;

private:
    TFastXmlSettings s_;
};

// Shows an options dialog through the library's answerer (tests) or modally.
bool RunExcelDialog(QDialog& dialog);

}  // namespace qv::report
