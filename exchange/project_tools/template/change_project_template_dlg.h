#pragma once
// "替换工程的模板": the template replacement dialog and, derived from it, the tax-system
// conversion dialog. Both drive TTemplateChange over the open project and a new project
// `budpronew`, which the entry functions save where the user says.

#include "app/windows/base_dlg.h"
#include "exchange/project_tools/template/template_change.h"

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace qv::documents {
class TProjectFile;
}

namespace qv::exchange {

class TChangeProjectTemplateDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TChangeProjectTemplateDlg(const QString& ATemplate, documents::TProjectFile& AProject, QWidget* parent = nullptr,
                              bool AConversion = false);
    ~TChangeProjectTemplateDlg() override;

    // "开始更新": one whole update; false when the template did not load.
    bool actUpdate();
    TTemplateChangeOptions Options() const;
    documents::TProjectFile& NewProject() { return *budpronew; }
    TTemplateChange& Change() { return *FChange; }
    bool Updated() const { return FUpdated; }

    QGroupBox* grpContent;
    QCheckBox* chkInfo;
    QCheckBox* chkFee;
    QCheckBox* chkCostTable;
    QCheckBox* chkReport;
    QCheckBox* chkBasicScrip;
    QCheckBox* chkAll;
    QCheckBox* chkSourceFL = nullptr;         // replacement only
    QCheckBox* chkBasicTaxRate = nullptr;     // conversion only
    QCheckBox* chkreserveOtherCost = nullptr; // conversion only
    QLabel* lblmsg = nullptr;                 // conversion only
    QProgressBar* pb1;
    QPushButton* btnUpdate;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QCheckBox* chkOpen;

    // Where the new project is saved after "确定"; empty cancels. Defaults to the shared
    // save dialog.
    std::function<QString()> AskSavePath;

protected:
    const bool FConversion;

private:
    QString FTemplate;
    documents::TProjectFile& FProject;
    std::unique_ptr<documents::TProjectFile> budpronew;
    std::unique_ptr<TTemplateChange> FChange;
    bool FUpdated = false;
};

class TChangeTaxProTemplateDlg : public TChangeProjectTemplateDlg {
    Q_OBJECT
public:
    TChangeTaxProTemplateDlg(const QString& ATemplate, documents::TProjectFile& AProject, QWidget* parent = nullptr);
};

// The dialog modally, then the save: OK true also when the save is cancelled (no file);
// APath the saved file when "替换后打开工程" is checked.
bool ReplaceProjectTemplate(const QString& ATemplate, documents::TProjectFile& AProject, QString& APath);
bool ConvertToVatTemplate(const QString& ATemplate, documents::TProjectFile& AProject, QString& APath);

}  // namespace qv::exchange
