#pragma once
// The dialog that pushes changed resource items into listed files.
#include "libraries/tools/update_files.h"

#include <QDialog>
#include <vector>

class QAction;
class QCheckBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace qv::libraries {

class TUpdateRationFileByBasicNodeDlg : public QDialog {
    Q_OBJECT
public:
    // The items stay the caller's; the dialog never changes them.
    explicit TUpdateRationFileByBasicNodeDlg(std::vector<model::TObjectNode*> items, QWidget* parent = nullptr);

    QPlainTextEdit* lstFiles;
    QCheckBox* chkCode;
    QCheckBox* chkName;
    QCheckBox* chkSpec;
    QCheckBox* chkUnits;
    QCheckBox* chkPrice;
    QCheckBox* chkAttrib;
    QCheckBox* chkCalc;
    QProgressBar* pb1;
    QAction* act_Run;
    QAction* act_UpdateTaxRate;
    QAction* act_DatabaseRation;
    QAction* act_OpenFile;
    QAction* act_Clear;
    QPushButton* BtnRun;
    QPushButton* btnUpdateTaxRate;
    QPushButton* BtnDatabaseRation;
    QPushButton* btnClose;

    bool IsRunning() const { return FRunning; }

    void reject() override;

private:
    void run(QAction* action, TUpdateFilesMode mode);
    void setRunning(bool running, QAction* action);
    void addFiles(const QStringList& paths);
    std::vector<model::TObjectNode*> FItems;
    bool FRunning = false;
    bool FCancel = false;
};

// Shows the dialog modally for items.
void ShowUpdateFilesDlg(const std::vector<model::TObjectNode*>& items, QWidget* parent = nullptr);

}  // namespace qv::libraries
