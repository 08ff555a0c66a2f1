#pragma once
// "系统选项": folders, auto-save interval, input method, font size, network and proxy, unit
// conversions, row colours and the skin. The dialog fills itself from the system object; OK
// checks the whole entry, takes it over and writes setting.xml and system.xml; Cancel
// changes nothing.

#include "app/settings/app_setting_values.h"
#include "app/windows/base_dlg.h"

#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace qv::app {

class TBudgetEditButton;
class TColorBox;

class TAppSettingDlg : public TBaseDlg {
    Q_OBJECT
public:
    enum TPage { pgGeneral = 0, pgNetwork, pgUnits, pgColors, pgSkin };

    // The folder picker (title, start folder) -> the chosen folder, empty when cancelled.
    // QFileDialog::getExistingDirectory unless a test puts its own answer in.
    using TFolderPicker = std::function<QString(QWidget*, const QString&, const QString&)>;
    static TFolderPicker& FolderPicker();

    TAppSettingDlg(TClientSystem& system, QWidget* parent = nullptr);

    // The values of the controls as they stand.
    TAppSettingInput Input() const;
    // Checks and applies the entry and writes the files; false (with the reason shown) when
    // an entry refuses the change: nothing is then applied and the dialog stays open.
    bool ApplySettings();
    void accept() override;

    // Page 0.
    QTabWidget* pcSetting;
    TBudgetEditButton *btnProject, *btnDownload, *btnDataBaseDir, *btnMarketDir, *btnBackupDir, *btnFormula;
    QLineEdit* edtAutoSaveTime;
    QLineEdit* edtpricepackareaname;
    QComboBox* cbbIme;
    QComboBox* cbbFontSizeSet;
    // Page 1.
    QCheckBox *chkCloseNet, *chkAutoLogin, *chUseProxy;
    QLineEdit *edtSoftbackAdminid, *edtWebHost, *edtProxyHost, *edtProxyPort, *edtProxyUserName, *edtProxyPasswd;
    QPushButton *btnChangeWebHost, *BtnTestConnection;
    // Page 2.
    QTableWidget* lstUnitChangeRate;
    QPushButton *btnAddUnit, *btnDeleteUnit;
    // Page 3, in the order of kViewColorEntries (the mode entry excepted).
    QList<TColorBox*> FColorBoxes;
    QRadioButton *rbColor_Level, *rbType;
    // Page 4.
    QListWidget* lstSkinList;
    QLabel *imgSkinPerview, *pnlPngPrive, *lblNote, *lblVersion;
    QCheckBox* chkUseSkin;
    QPushButton *btnOK, *btnCancel;

    void btnDataBaseDirButtonClick(TBudgetEditButton* box);
    void ShowSkinPreview(const QString& name);
    void AddUnitRow();
    void DeleteUnitRows();
    void TestConnection();
    void ChangeWebHost();

private:
    // Takes the typed server over; false, with a message, when none is typed.
    bool serverNamed();
    QWidget* buildGeneralPage();
    QWidget* buildNetworkPage();
    QWidget* buildUnitPage();
    QWidget* buildColorPage();
    QWidget* buildSkinPage();
    void fill();
    void setUnitRow(int row, const TUnitRateRow& r);

    TClientSystem& FSystem;
    QString FSkinFileName;  // the previewed package, taken over on OK
};

// Runs the dialog (on the skin page when skinPage, else on the first page); true on OK.
bool ShowAppSetting(bool skinPage);
// The same with only the tab of one page shown.
bool ShowAppSettingPage(int page);

}  // namespace qv::app
