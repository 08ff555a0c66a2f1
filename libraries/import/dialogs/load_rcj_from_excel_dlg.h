#pragma once
// "Excel导入工料机": a worksheet shown as a grid of rows, each with its exclusion and kind, eight
// fields mapped to worksheet columns by letter, and the import that appends to the library's
// pages or replaces the library by five new pages.

#include "app/windows/base_dlg.h"
#include "libraries/import/basic_excel_import.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabBar;
class QTableWidget;

namespace qv::documents {
class TBaseFile;
}
namespace qv::workbook {
class TWorkbookReader;
}

namespace qv::libraries {

class TLoadRCJFromExceltoDataDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TLoadRCJFromExceltoDataDlg(documents::TBaseFile* ATarget, QWidget* parent = nullptr);
    ~TLoadRCJFromExceltoDataDlg() override;

    // Opens the workbook and shows its first sheet; false (the reader's message shown) when
    // it cannot be read.
    bool OpenWorkbook(const QString& APath);
    void LoadSheet(int AIndex);
    // The grid's rows as the import reads them.
    std::vector<TExcelResourceRow> GridRows() const;
    TExcelMapping Mapping() const;
    void SetKindOfSelected(const QString& AKind);
    void RecognizeKinds();
    // Runs the import; on success "导入完成!" and the dialog closes with OK.
    bool RunImport();

    documents::TBaseFile* OwnLibrary() const { return bscflbasicimprt.get(); }
    bool AppendMode() const;

    QPushButton* btnOpen = nullptr;
    QPushButton* btnImport = nullptr;
    QComboBox* cbbCode = nullptr;
    QComboBox* cbbName = nullptr;
    QComboBox* cbbSimpleName = nullptr;
    QComboBox* cbbSpecName = nullptr;
    QComboBox* cbbUnits = nullptr;
    QComboBox* cbbBudgetPrice = nullptr;
    QComboBox* cbbOldPrice = nullptr;
    QComboBox* cbbSCPrice = nullptr;
    QCheckBox* chkAutoDiscern = nullptr;
    QCheckBox* chkAdd = nullptr;
    QTableWidget* lstExcel = nullptr;
    QTabBar* tsSheet = nullptr;
    QLabel* lblPath = nullptr;
    QProgressBar* pbLoad = nullptr;

private:
    void chooseFile();
    void autoDiscernClicked();
    void updateImport();
    QComboBox* combo(TExcelField AField) const;

    documents::TBaseFile* FTarget;
    std::unique_ptr<documents::TBaseFile> bscflbasicimprt;
    std::unique_ptr<workbook::TWorkbookReader> FReader;
    QString FPath;
    bool FLoading = false;
};

// Shows the dialog for the library; after OK without "追加导入" the library's root copies the
// dialog's own library. True when the dialog ended with OK.
bool ImportBasicFromExcel(documents::TBaseFile* ALibrary, QWidget* parent = nullptr);

}  // namespace qv::libraries
