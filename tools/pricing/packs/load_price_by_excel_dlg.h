#pragma once
// "Excel载价" / "工程文件载价": one stay-on-top window for the program that loads prices into
// the resources of a project window from a workbook sheet or another project's resources.
// The table, match and price roads are price_load's; this class binds widgets only.

#include "app/windows/base_dlg.h"
#include "tools/pricing/packs/price_load.h"

#include <QPointer>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTreeWidget;

namespace qv::tools::pricing {

class IPriceLoadHost;

class TLoadPriceByExcelDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TLoadPriceByExcelDlg(QWidget* AParent = nullptr);
    ~TLoadPriceByExcelDlg() override;

    // Opening: the mode, the host and the project's auto-calculation value at this moment.
    void Open(bool AProjectMode, IPriceLoadHost* AHost, bool AAutoCalc);
    // Reads a source file as "打开..." does after its file dialog; false with the message shown.
    bool OpenSource(const QString& AFile);
    void SetLoadMode(bool AProjectMode);
    bool ProjectMode() const { return FProjectMode; }
    bool HasContext() const { return FHost != nullptr; }
    const TPriceSourceTable& Shown() const { return FShown; }
    TLoadOptions Options() const;
    // "开始载价"; the count loaded.
    int LoadPrices();
    // The double-click on a shown row.
    void LoadRow(int ARow);
    // The host is freed: the context is dropped without touching its project.
    void Forget(IPriceLoadHost* AHost);

    QTabBar* tsSheet;
    QTreeWidget* lstExcel;
    QGroupBox* grpColumns;
    QGroupBox* grpMatch;
    QComboBox* cbbCode;
    QComboBox* cbbName;
    QComboBox* cbbUnit;
    QComboBox* cbbGg;
    QComboBox* cbbPrice;
    QComboBox* cbbNameandSpec;
    QComboBox* cbbRemark;
    QCheckBox* chkCode;
    QCheckBox* chkName;
    QCheckBox* chkGg;
    QCheckBox* chkUnit;
    QRadioButton* rball;
    QRadioButton* rbselectline;
    QCheckBox* chkIncTaxPrice;
    QCheckBox* chkBrand;
    QCheckBox* chkMemo;
    QLineEdit* edtsearchkey;
    QCheckBox* chkCancelLoadPrice;
    QCheckBox* chk1;
    QProgressBar* progress;
    QLabel* lblFile;
    QPushButton* btnOpen;
    QPushButton* btnLoad;
    QPushButton* btnSearch;
    QPushButton* btnReLoad;
    QAction* actExcel_OpenFile;
    QAction* actExcel_ClearSet;
    QAction* actExcel_LoadPrice;
    QAction* actExcel_search;
    QAction* actExcel_ReLoad;

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    void buildWindow();
    void fillGrid();
    void readSheet(int ASheet);
    void actExcel_OpenFileExecute();
    void actExcel_ClearSetExecute();
    void actExcel_searchExecute();
    void actExcel_ReLoadExecute();
    void updateActions();
    // The closing steps: recalculation when prices were loaded, the auto-calculation value
    // given at opening; the context is dropped.
    void finish();
    TAskUnit asker() const;

    bool FProjectMode = false;
    IPriceLoadHost* FHost = nullptr;
    QPointer<QWidget> FHostWindow;
    bool FAutoCalc = false;
    bool FLoaded = false;
    bool FReading = false;
    QString FFile;
    TPriceSourceTable FTable;  // the snapshot after each read
    TPriceSourceTable FShown;
};

// The program's one loader window, made on first use.
TLoadPriceByExcelDlg* PriceLoadDialog();
// Drops AHost when the loader holds it (and makes no loader).
void ForgetPriceLoadHost(IPriceLoadHost* AHost);
// Open the loader over a project window; both return true.
bool ShowExcelPriceLoad(IPriceLoadHost* AHost, bool AAutoCalc);
bool ShowProjectPriceLoad(IPriceLoadHost* AHost, bool AAutoCalc);

}  // namespace qv::tools::pricing
