#pragma once
// "导入清单指引": a workbook's visible sheets listed row by row with a check box that excludes a
// row; three column choices name the bill code, work content and ration code columns, and the
// import fills the guidance of one chapter's bills, looking rations up in the ration libraries
// through the library shortcut.

#include "app/windows/base_dlg.h"
#include "libraries/import/guidance_excel_import.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTreeWidget;

namespace qv::model {
class TObjectNode;
}
namespace qv::workbook {
class TWorkbookReader;
}

namespace qv::libraries {

class TImportZyToBillDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TImportZyToBillDlg(model::TObjectNode* ARoot, const QString& AChapterPrefix, QWidget* parent = nullptr);
    ~TImportZyToBillDlg() override;

    bool OpenWorkbook(const QString& APath);
    void LoadSheetToList(int AIndex);
    std::vector<TGuidanceRow> ListRows() const;
    // The import; the dialog closes with OK afterwards unless a range was malformed.
    void ImportGuidance();

    QLineEdit* edtFile = nullptr;
    QPushButton* btnOpen = nullptr;
    QComboBox* cbb4 = nullptr;  // bill code
    QComboBox* cbb1 = nullptr;  // work content
    QComboBox* cbb2 = nullptr;  // ration codes
    QLineEdit* edtBidStr = nullptr;
    QTreeWidget* lv1 = nullptr;
    QTabBar* tsExcelTab = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void chooseFile();
    void updateImport();
    void resetColumns();

    model::TObjectNode* FRoot;
    QString FPrefix;
    std::unique_ptr<workbook::TWorkbookReader> FReader;
    QStringList FSheets;  // visible sheet names, in tab order
    bool FBusy = false;
};

// Shows the dialog for the bill library root and the chapter prefix; true when it closed
// with OK.
bool ShowImportZyDialog(model::TObjectNode* ARoot, const QString& AChapterPrefix, QWidget* parent = nullptr);

}  // namespace qv::libraries
