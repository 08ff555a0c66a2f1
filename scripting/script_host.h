#pragma once
// The script host of a document window: one engine with the standard imports, the model
// binding, the grid binding and the host's constants, functions and variables; the script
// context through which callers hand a script its current objects; and the runs of
// macros, checks and cost-table scripts. What only the window knows comes through the
// site; the template editor reuses the host.

#include "scripting/path_policy.h"
#include "scripting/pascal_script.h"
#include "scripting/script_rights.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace qv::dataset {
class TClientDataSet;
}
namespace qv::pascal {
class TScriptEngine;
}
namespace qv::model {
class TBasicItem;
class TBasicList;
class TObjectNode;
class TSheetNode;
class TStructNode;
}
namespace qv::documents {
class TBaseFile;
class TBudgetDataBase;
class TCheckItem;
class TCostTable;
class TMacroItem;
}

namespace qv::scripting {

class ITreeListGrid;

// The system object's folders and flags, as the host's constants give them to scripts.
struct TScriptFolders {
    QString AppDir, HomeDir, SysTempDir, MyDocumentDir, TempDir, BackupDir, DataBaseDir,
        FormulaDir, ProjectDir, DownLoadDir, TemplateDir;
    // The folders as absolute paths, for the file policy (the constants keep the settings).
    QString DataBaseFolder;
    QString ProjectFolder;
    QString TemplatesFolder;  // the project-template folder
    bool CloseNet = false;
    bool AutoLogin = false;
};

class IScriptHostSite {
public:
    virtual ~IScriptHostSite() = default;
    virtual bool IsAdminMode() const = 0;
    virtual documents::TBaseFile* Document() = 0;
    virtual documents::TBudgetDataBase* BudgetDataBase() = 0;
    virtual TScriptFolders Folders() const = 0;
    virtual QString ApplicationTitle() const = 0;
    virtual void UpdateChildwin() = 0;
    virtual bool HasAdminAccounts() = 0;
    virtual void SetModified(bool AValue) = 0;
    // The stored form of a password a script sets.
    virtual QString ProtectPassword(const QString& APlain) const = 0;
    virtual void WriteDebugLog(const QString& AText) = 0;
    // The message-box helpers: false when cancelled.
    virtual bool InputQuery(const QString& ACaption, const QString& APrompt, QString& AValue) = 0;
    virtual void ShowMessage(const QString& AText) = 0;
    virtual int MessageDlg(const QString& AText, int AType, int AButtons) = 0;
    virtual void ShowWarning(const QString& ACaption, const QString& AText) = 0;
    // The plug-in list's names in order, and the run of one (message 1327).
    virtual QStringList PluginNames() const = 0;
    virtual void RunPlugin(int AIndex) = 0;
};

// The current objects a caller hands a script; the objects are cleared after every run,
// the row stays.
struct TScriptContext {
    model::TStructNode* CurrentStructNode = nullptr;
    model::TSheetNode* CurrentSheetNode = nullptr;
    documents::TCheckItem* CurrentCheckItem = nullptr;
    documents::TMacroItem* CurrentMacroItem = nullptr;
    model::TBasicList* CurrentBasicList = nullptr;
    documents::TCostTable* CurrentCostTable = nullptr;
    model::TObjectNode* CurrentObjectNode = nullptr;
    model::TBasicItem* CurrentBasicItem = nullptr;
    ITreeListGrid* CurrentTreeList = nullptr;
    int CurCostTableRow = -1;
    void ClearObjects();
};

class TScriptHost {
public:
    explicit TScriptHost(IScriptHostSite& ASite);
    ~TScriptHost();
    TScriptHost(const TScriptHost&) = delete;
    TScriptHost& operator=(const TScriptHost&) = delete;

    TScriptContext Context;
    // Asked on the window's thread before every run of compiled lines, so that the window
    // fills the context fields its callers left empty (the calculation's engine is never
    // asked: it must touch no widget).
    void SetBeforeExecute(std::function<void()> ABefore) { fBeforeExecute = std::move(ABefore); }
    TPascalScript& PascalScript() { return fPascalScript; }

    // Compiles and runs; false only when the lines do not compile (a run-time error is
    // logged and the result stays true).
    bool RunScript(const QStringList& ALines);
    // The same run; ACompiled tells whether the lines compiled.
    bool RunScriptLines(const QStringList& ALines, bool* ACompiled = nullptr);
    bool RunMacroScript(documents::TMacroItem* AItem, ITreeListGrid* ATreeList);
    bool RunCheckItemScript(documents::TCheckItem* AItem, model::TObjectNode* ANode);
    bool RunCheckScript(documents::TCheckItem* AItem);
    // A cost table's script before its formulas: the table and its structure node become
    // the context (the node is restored afterwards), the lines run; true when they
    // compiled, also after a run-time error. On another thread than the window's (the
    // calculation) a second engine runs that touches no widget.
    bool ExecCostTableScript(documents::TCostTable* ATable);
    // Ends a running script at its next statement (closing the window).
    void Cancel();
    // Messages of the last run: the compiler's and the run-time error, with positions.
    const QStringList& LastMessages() const { return fLastMessages; }

    // The window's engine, made with everything registered on the first ask: opening a window
    // costs no registration until a script runs or someone looks at the engine.
    pascal::TScriptEngine& Engine();
    bool EngineMade() const { return fMain != nullptr; }
    void SetStepLimit(qint64 ASteps);
    // What a window offers its scripts besides the binding (procedures that open its own
    // windows): ARegister runs on the window's engine, at once when it exists, else when it is
    // made, in the order given. The calculation thread's engine, which touches no widget,
    // never gets these.
    void SetWindowRegistration(std::function<void(pascal::TScriptEngine&)> ARegister);

    // The window's five client data sets (cdsData1 .. cdsData5), report data that scripts
    // fill; they live as long as the host.
    static constexpr int kScriptDataSetCount = 5;
    dataset::TClientDataSet* DataSet(int AIndex) const {
        return AIndex >= 0 && AIndex < kScriptDataSetCount ? fDataSets[size_t(AIndex)].get() : nullptr;
    }

private:
    struct TEngineSlot;
    TEngineSlot& SlotForThisThread();
    TEngineSlot& MainSlot();
    std::function<void()> fBeforeExecute;
    void Register(TEngineSlot& ASlot, const TScriptFolders& AFolders);
    bool Run(TEngineSlot& ASlot, const QStringList& ALines, bool* ACompiled);
    void Log(TEngineSlot& ASlot, const QString& AText);

    IScriptHostSite& fSite;
    // What the window's engine is made with, taken when the host is: the folders' constants
    // and the form classes are those of the window's creation, however late the engine is made.
    TScriptFolders fFolders;
    std::function<void(pascal::TScriptEngine&)> fRegisterForms;
    std::vector<std::function<void(pascal::TScriptEngine&)>> fWindowRegistrations;
    bool fStepLimitSet = false;
    TPascalScript fPascalScript;
    std::array<std::unique_ptr<dataset::TClientDataSet>, kScriptDataSetCount> fDataSets;
    std::unique_ptr<TEngineSlot> fMain;
    std::unique_ptr<TEngineSlot> fCalc;
    QThread* fThread = nullptr;
    QStringList fLastMessages;
    qint64 fStepLimit = 0;
    // Lines queued from the calculation thread reach the site only while the host lives.
    std::shared_ptr<int> fAlive = std::make_shared<int>(0);
};

// The answerers of the message functions while no window is there: cancelled.
class TSilentHostSite;

}  // namespace qv::scripting
