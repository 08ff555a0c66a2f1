/*
 * Joins a script editor page with panels that are handed out to be docked elsewhere: the content
 * tabs, the help text and the two message lists. The constructor builds all widgets, SetPanels
 * passes in the docks, and Load creates the script engine, without which nothing can be compiled.
 * After that the dialog's node selection drives the page through NodeSelected.
 */
#pragma once
// "脚本编辑" of the template editor with its panel "项目内容": the cost tables, checks,
// extension functions and index tables of the selected structure node, their scripts in a
// highlighting editor, compiled and run against the live document by the editor's own host.

#include "tools/templates/template_editor_presenter.h"

#include <QWidget>
#include <memory>

class QAction;
class QCheckBox;
class QDockWidget;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QTabWidget;
class QsciScintilla;

namespace qv::app {
class TChildwinScriptSite;
}
namespace qv::documents {
class TMacroList;
}
namespace qv::model {
class TStructNode;
class TtheMemoryStream;
}
namespace qv::scripting {
class TScriptHost;
}

namespace qv::tools::templates {

class TTemplateEditorDlg;

// Holds document objects by bare pointer and owns only the site and the host.
class TTemplateScriptsPage : public QWidget {
    Q_OBJECT
public:
    explicit TTemplateScriptsPage(TTemplateEditorDlg& AEditor);
    // Defined in the source file because the unique_ptr members point to types that are only
    // declared here, and deleting them needs the full types.
    ~TTemplateScriptsPage() override;

    QWidget* ContentPanel() const { return fContent; }
    QWidget* HelpPanel() const;
    QWidget* CompileList() const;
    QWidget* OutputList() const;
    // ACompile and AOutput may be null, as they are tested before use; AHelp must exist.
    void SetPanels(QDockWidget* ACompile, QDockWidget* AOutput, QDockWidget* AHelp);
    void Load();

    // Result is worked out from the visible tab on each call, so it should not be kept across a
    // change of row or tab.
    TEditedItem GetEditedItem() const;
    bool CompileScript(const QStringList& ALines);
    void Execute();
    // Runs the editor's text without the busy check and the compile report that Execute puts in
    // front.
    void RunScript();
    void CancelRun();
    bool IsRunning() const;
    void InsertCodeTemplate();

    // Extension-function owners.
    void ShowMacros(documents::TMacroList* AList, const QString& AOwner);
    void ShowFileMacros();
    void ShowBasicMacros();
    // True takes the table from lstIndex, false from lstCost.
    void EditTableMacros(bool AIndexTable);
    // Attachments of the selected extension function.
    void AddAttachment(const QString& APath);
    void DeleteAttachment();
    void RenameAttachment(const QString& ANewName);
    void SaveAttachmentAs(const QString& APath);

    QTabWidget* ContentTabs = nullptr;
    QListWidget* lstCost = nullptr;
    QListWidget* lstCheck = nullptr;
    QListWidget* lstMacro = nullptr;
    QListWidget* lstIndex = nullptr;
    QListWidget* lstFiles = nullptr;
    QLabel* lblMacroOwner = nullptr;
    QsciScintilla* Editor = nullptr;
    QCheckBox* chkUseScript = nullptr;
    QListWidget* lstCompile = nullptr;
    QListWidget* lstOutput = nullptr;
    QAction* actUndo = nullptr;
    QAction* actRedo = nullptr;
    QAction* actCompile = nullptr;
    QAction* actExecute = nullptr;
    QAction* actCodeTemplate = nullptr;
    QAction* actEditTableMacros = nullptr;
    QAction* actEditIndexMacros = nullptr;
    QAction* actFileMacros = nullptr;
    QAction* actBasicMacros = nullptr;
    QAction* actAddFile = nullptr;
    QAction* actDeleteFile = nullptr;
    QAction* actRenameFile = nullptr;
    QAction* actSaveFileAs = nullptr;

private:
    void NodeSelected(model::TStructNode* ANode);
    void ShowEditedItem();
    void TextChanged();
    void FillFiles();
    // AIndex receives the position within the function's files, or -1.
    model::TtheMemoryStream* SelectedFile(int* AIndex) const;
    documents::TMacroItem* SelectedMacro() const;
    void UpdateActions();

    TTemplateEditorDlg& fEditor;
    QWidget* fContent = nullptr;
    QPlainTextEdit* fHelp = nullptr;
    // Both docks are null until SetPanels; messages are still collected in the lists without them.
    QDockWidget* fCompileDock = nullptr;
    QDockWidget* fOutputDock = nullptr;
    documents::TMacroList* fMacros = nullptr;
    // Declared before fHost, so it is destroyed after the host that was built on it.
    std::unique_ptr<app::TChildwinScriptSite> fSite;
    std::unique_ptr<scripting::TScriptHost> fHost;
    // Null until a node is selected, and again when the selection is cleared.
    model::TStructNode* fNode = nullptr;
};

// The reference text of "帮助文档" for template scripts.
QString TemplateScriptHelpText();

}  // namespace qv::tools::templates
