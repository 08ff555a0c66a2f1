#pragma once
// "批量的导入Excel ": a workbook shown one tab per sheet over a preview grid; the user maps
// columns, lets the program recognise row types or sets them by hand, excludes rows and then
// builds a page from the rows ("数据导入"). The algorithms sit in plain classes beside it
// (column map, row table, page import, session); the dialog reads its controls into them.

#include "app/windows/base_dlg.h"
#include "exchange/excel/excel_columns.h"
#include "exchange/excel/excel_import_session.h"
#include "exchange/excel/excel_rows.h"
#include "exchange/excel/excel_sheet_source.h"

#include <QElapsedTimer>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QTabBar;
class QTableView;
class QTreeWidget;

namespace qv::exchange {

class IProjectImportHost;
class TExcelPreviewModel;

class TImportDataFromExcelDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TImportDataFromExcelDlg(documents::TProjectFile& AFile, model::TSheetNode* ATarget, QWidget* AParent = nullptr);
    ~TImportDataFromExcelDlg() override;

    // Opens a workbook (the open dialog's answer); false with the message shown when the
    // reader refuses it. The row recognition runs again in any case.
    bool OpenWorkbook(const QString& APath);
    // The workbook opened last (empty before one opened).
    const QString& WorkbookPath() const { return FWorkbookPath; }
    // Loads the sheet of a tab (from 0).
    bool LoadSheet(int ATab);
    void RecognizeRows();
    // "数据导入" into the page selected in the tree.
    void ImportPage();
    // "清单匹配导入" / "工程量匹配导入" into the bills of the page selected in the tree.
    void ImportIntoBills(bool AQuantities);
    TExcelColumnMap ColumnMap() const;
    TPageImportOptions ImportOptions() const;
    TExcelImportSession& Session() { return *FSession; }
    TExcelRowTable& Rows() { return FRows; }

    QTreeWidget* tvStruct;
    QSpinBox* edtStartRow;
    QSpinBox* edtColumnCount;
    QCheckBox* chk1;
    QCheckBox* chkVsView;
    QCheckBox* chkAppend;
    QCheckBox* chkAddRatoinByBillPrice;
    QCheckBox* chkBilldownBlank;
    QCheckBox* chkBillDownLineIntoInd;
    QCheckBox* chkName;
    QCheckBox* chkInd;
    QCheckBox* chkUnit;
    QCheckBox* chkCode;
    QComboBox* cbbbit;
    QComboBox* cbbCode;
    QComboBox* cbbName;
    QComboBox* cbbIndstr;
    QComboBox* cbbUnits;
    QComboBox* cbbAmount;
    QComboBox* cbbZhPrice;
    QComboBox* cbbZhTotal;
    QPushButton* btnMoveCol;
    QPushButton* btnClear;
    QCheckBox* chkDefBillbyFBQD;
    QCheckBox* chkDefBillByCode;
    QRadioButton* rbDefBill;
    QRadioButton* rbDefRation;
    QRadioButton* rbDefBasic;
    QCheckBox* chkallowSJ;
    QTabBar* tsSheet;
    QTableView* lstExcel;
    QStatusBar* stat1;
    QProgressBar* pb1;
    QLabel* lblPath;
    QAction* act_OpenExcel;
    QAction* act_improtFBFX;
    QAction* act_AutoCodeType;

private:
    QComboBox* addSelector(const QString& AName);
    void showColumns(const TExcelColumnMap& AMap);
    model::TSheetNode* selectedPage() const;
    void updateActions();
    // Repaints progress without taking user input, at most every 100 ms.
    void paintProgress();
    void setMoreColumns();

    documents::TProjectFile& FFile;
    std::unique_ptr<TExcelImportSession> FSession;
    TExcelRowTable FRows;
    TExcelSheetSource FSource;
    TExcelPreviewModel* FModel;
    QString FWorkbookPath;
    QStringList FMoreColumns;
    QStringList FColumnCaptions;
    bool FLoading = false;
    bool FBusy = false;
    QElapsedTimer FPaint;
};

// Runs the dialog modally for the page and its project; answers whether anything was
// imported. AAudit receives "审价对比" when the page's content was replaced.
bool ShowImportDataFromExcel(IProjectImportHost& AHost, model::TSheetNode* ATarget, bool* AAudit);

}  // namespace qv::exchange
