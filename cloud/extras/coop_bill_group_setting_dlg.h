#pragma once
// "智能组价": the scope and the sources of smart pricing, then the run over the bills one per
// timer tick with pause and continue, the progress and the success rate. The project's
// automatic calculation and conversion window stay off while the dialog is open; the units
// the copies changed are calculated when it closes.

#include "app/windows/base_dlg.h"
#include "cloud/extras/smart_pricing.h"

#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;

namespace qv::documents {
class TAutoCalcGuard;
class TProjectFile;
}  // namespace qv::documents

namespace qv::cloud {

class TCoopBillGroupSettingDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TCoopBillGroupSettingDlg(documents::TProjectFile& AFile, model::TStructNode* ASelected,
                             QWidget* AParent = nullptr);
    ~TCoopBillGroupSettingDlg() override;

    void InitBillGroupDlg();
    void SuspendCalcOptions();
    void RestoreCalcOptions();
    // "立即开始组价"
    void act_BillGroupExecute();
    // The pause / continue / finish picture.
    void img1Click();

    const TSmartPricingRun& Run() const { return FRun; }
    int CurrentTab() const;

    QRadioButton* rbCurrent;
    QRadioButton* rbAll;
    QCheckBox* chkeUseNrvData;
    QCheckBox* chkQYYun;
    QCheckBox* chkGRYun;
    QCheckBox* chkUseFussy;
    QPushButton* imgFill;
    QProgressBar* g1;
    QPushButton* img1;
    QLabel* lblCurCount;
    QLabel* lblNullCount;
    QLabel* lblPercent;
    QPushButton* btnok;
    QTimer* tmrStep;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void tick();
    void showCounters();
    void showState();

    documents::TProjectFile& FFile;
    model::TStructNode* FSelected;
    TSmartPricingRun FRun;
    std::unique_ptr<documents::TAutoCalcGuard> FHeld;
    QStackedWidget* pgcMain;
};

// Opens the dialog for a project; true when it closed with OK. ASuccesses receives the number
// of bills that took a composition (they changed whatever the dialog's result).
bool ShowCoopBillGroupSetting(documents::TProjectFile& AFile, model::TStructNode* ASelected,
                              int* ASuccesses = nullptr);

}  // namespace qv::cloud
