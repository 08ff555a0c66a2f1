#pragma once
// "模板编辑": the template administrator's editor of the active document's template-level
// settings. It works on the live document: every change is written at once, there is no
// copy and no cancel. The pages "脚本编辑" and "其他配置" are classes of their own.

#include "app/windows/base_dlg.h"

#include <QPair>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

namespace qv::app {
class TBaseChildwin;
}
namespace qv::documents {
class TBaseFile;
class TProjectFile;
}
namespace qv::model {
class TStructNode;
}
namespace qv::scripting {
struct TScriptContext;
}

namespace qv::tools::templates {

class TTemplateScriptsPage;
class TTemplateOtherPage;

class TTemplateEditorDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TTemplateEditorDlg(app::TBaseChildwin& AWindow, documents::TBaseFile& AFile, QWidget* parent = nullptr);
    ~TTemplateEditorDlg() override;

    void LoadOptions();
    bool LoadingGuard = false;
    documents::TBaseFile& File() const { return fFile; }
    documents::TProjectFile* Project() const;
    app::TBaseChildwin& Window() const { return fWindow; }
    // The node of the selected item of the tree "项目结构" shows; null when none.
    model::TStructNode* SelectedStructNode() const;

    QMainWindow* Frame = nullptr;
    QTabWidget* Pages = nullptr;  // "文件选项", "脚本编辑", "其他配置"
    QDockWidget* dockStruct = nullptr;
    QDockWidget* dockContent = nullptr;
    QDockWidget* dockHelp = nullptr;
    QTabWidget* StructTabs = nullptr;  // "当前工程", "模板工程"
    QTreeWidget* tvCurrent = nullptr;
    QTreeWidget* tvTemplate = nullptr;
    TTemplateScriptsPage* Scripts = nullptr;
    TTemplateOtherPage* Other = nullptr;

    // "文件选项"
    QPlainTextEdit* mmoRemark = nullptr;
    QLineEdit* edtPassword1 = nullptr;
    QLineEdit* edtPassword2 = nullptr;
    QPushButton* btnSetPassword = nullptr;
    QLabel* lblEditPassword = nullptr;
    QCheckBox* chkMultiProject = nullptr;
    QCheckBox* chkView[5] = {};
    QLineEdit* edtViewName[5] = {};
    QLineEdit* edtViewKind[4] = {};
    QLineEdit* edtWidth = nullptr;
    QCheckBox* chkRationFee = nullptr;
    QCheckBox* chkAmountExp = nullptr;
    QCheckBox* chkBillFeature = nullptr;
    QPushButton* btnSaveSettings = nullptr;
    QLineEdit* edtTenderType = nullptr;
    QTableWidget* grdTender = nullptr;
    QPushButton* btnClearHistory = nullptr;
    QRadioButton* rbRule[3] = {};
    QLineEdit* edtDataIndex = nullptr;
    QCheckBox* chkPart[3] = {};
    QCheckBox* chkSheet[3] = {};
    QRadioButton* rbMainBasic = nullptr;
    QRadioButton* rbAppointed = nullptr;
    QPushButton* btnHashTable = nullptr;
    QLineEdit* edtTemplateMark = nullptr;
    QCheckBox* chkSamePrice = nullptr;
    QPlainTextEdit* mmoClasses = nullptr;
    QPlainTextEdit* mmoABCD = nullptr;
    QCheckBox* chkSecondExchange = nullptr;
    QCheckBox* chkExchangeOnScript = nullptr;
    QCheckBox* chkHideStructTotal = nullptr;
    QComboBox* cbMarketPrice = nullptr;

signals:
    void StructNodeSelected(model::TStructNode* ANode);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    QWidget* BuildFileOptions();
    void ConnectFileOptions();
    void FillTenderGrid();
    void TenderGridEdited();
    void SetPassword();
    void SaveSettings();

    app::TBaseChildwin& fWindow;
    documents::TBaseFile& fFile;
    bool fPasswordStandIn = false;
};

// What only the document window knows: its current objects (focused row, page, node), which
// a run from the editor sees before the editor binds its own selections.
struct TTemplateEditorHooks {
    std::function<void(app::TBaseChildwin&, scripting::TScriptContext&)> WindowObjects;
};
TTemplateEditorHooks& TemplateEditorHooks();

// Opens the editor modally on the window's document.
void ShowTemplateEditor(app::TBaseChildwin& AWindow);
// "编辑模板": the template administrator's rights, the question when they were granted just
// now, the editor, then the document marked modified.
void RunTemplateEditorAction(app::TBaseChildwin* AWindow);

}  // namespace qv::tools::templates
