#pragma once
// "模板工程报表": a stored report of a template project copied into a report of the open
// project. The user picks the template (through the chooser the caller hands in), a level, a
// group and one report of the group. The template is loaded for the dialog only.

#include "app/windows/base_dlg.h"

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace qv::documents {
class TProjectFile;
class TReportItem;
}  // namespace qv::documents

namespace qv::reports {

// Asks for a template: the tab index (0 = a template project) and its file; false on Cancel.
using TTemplateChooser = std::function<bool(int& ATabIndex, QString& AFileName)>;

class TAddTemplateProjectReportDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TAddTemplateProjectReportDlg(QWidget* AParent = nullptr);
    ~TAddTemplateProjectReportDlg() override;

    // Loads the template; false (and its reason shown) when it does not load.
    bool LoadTemplate(const QString& AFileName);
    void SetLevel(int ALevel);  // 2 whole project, 3 unit, 4 trade
    int Level() const;
    void FillGroups();
    void FillReports();
    documents::TReportItem* ChosenReport() const;
    documents::TProjectFile* Template() const { return fTemplate.get(); }

    QLabel* lblFile = nullptr;
    QComboBox* cbbStructNode = nullptr;
    QComboBox* cbbReportType = nullptr;
    QTreeWidget* lstReportList = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    void accept() override;

private:
    std::unique_ptr<documents::TProjectFile> fTemplate;
    bool fFilling = false;
};

// True when a report was chosen and copied into ATarget (TReportItem::Assign).
bool ShowAddTemplateProjectReportDlg(documents::TReportItem* ATarget, int ALevel,
                                     const TTemplateChooser& AChooseTemplate, QWidget* AParent = nullptr);

}  // namespace qv::reports
