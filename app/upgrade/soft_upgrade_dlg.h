#pragma once
// "软件升级": the plans offered by the service, a plan's files (those that failed in red),
// the downloads of what the plan needs with a progress bar and cancelling between files, and
// "安装(&S)" that applies the verified files and closes with OK.

#include "app/windows/base_dlg.h"

#include <memory>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace qv::app {

class TUpgradeSession;

class TSoftUpgradeDlg : public TBaseDlg {
    Q_OBJECT
public:
    TSoftUpgradeDlg(std::unique_ptr<TUpgradeSession> ASession, QWidget* parent = nullptr);
    ~TSoftUpgradeDlg() override;

    TUpgradeSession& Session() const { return *FSession; }
    // Reads the plans and shows the details (what showing the dialog does).
    void FormShow();
    void BtnUpdateClick();
    void btnUpgradeClick();
    void BtnDeateimClick();
    bool Busy() const { return FBusy; }
    // Called after each item of a download run (tests cancel from here).
    std::function<void(int)> OnItemDone;

    QLabel* lblCaption;
    QListWidget* lstgroup;
    QListWidget* lstItem;
    QProgressBar* pb1;
    QPushButton* BtnUpdate;
    QPushButton* btnUpgrade;
    QPushButton* BtnDeateim;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void readItems();
    void fillItems();
    void planChanged();

    std::unique_ptr<TUpgradeSession> FSession;
    bool FBusy = false;
    bool FCancel = false;
    bool FShown = false;
    bool FFillingPlans = false;
};

// The dialog over the web address of the work-group information; true when the upgrade was
// installed (the program then ends and starts again).
bool ShowUpgradeDialog();

}  // namespace qv::app
