/*
 * Runs the macro, check and cost table scripts of a document window. A caller puts the objects a
 * script may see into Context and then reaches Run, which compiles the text if needed, sets the
 * path policy, rights and grid for the run, executes it and clears Context again. There are two
 * engines, made when first needed: one for the thread the host was created on, and one for
 * calculation off that thread, which gets no dialogs or form classes. Both share Context, the data
 * sets and the last messages, and reach the window through the site interface.
 */
#include "scripting/script_host.h"

#include "platform/dataset/client_data_set.h"
#include "platform/dataset/script/dataset_import.h"

#include "documents/files/base_file.h"
#include "documents/records/check_list.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/library/data_index.h"
#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "documents/records/macro_list.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/model_document.h"
#include "model/structure/struct_document_site.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "platform/pascal/script_engine.h"
#include "scripting/binding_support.h"
#include "scripting/grid_binding.h"
#include "scripting/model_binding.h"
#include "scripting/script_host_hooks.h"
#include "documents/files/auto_calc_guard.h"
#include "model/nodes/object_node.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

namespace qv::scripting {

using pascal::TScriptEngine;

// One set of hooks for the whole process. RegisterForms is copied when a host is constructed, so
// it must be set before that, whereas ShowReplaceDialog is read at the time of the call.
TScriptHostHooks& ScriptHostHooks() {
    static TScriptHostHooks hooks;
    return hooks;
}

namespace {

// The nodes of a replacement dialog's list: only live resource nodes of this document whose
// owner is a ration; anything else ends the call with a script error.
QList<model::TObjectNode*> ReplaceDialogNodes(TCall& c, documents::TBaseFile* ADocument) {
    QList<model::TObjectNode*> out;
    pascal::TStringsObject* list = pascal::AsStrings(c[0].p);
    if (!list)
        throw EScriptError(QStringLiteral("Invalid argument 1"));
    for (const TValue& v : list->Objects) {
        // Lines of the string list without an object are skipped, not refused.
        if (!v.p)
            continue;
        // Must come before the dynamic_cast, which would otherwise read the memory of an object
        // already freed.
        if (!c.Engine->IsLive(v))
            throw EScriptError(QStringLiteral("Nil object reference"));
        auto* n = dynamic_cast<model::TObjectNode*>(static_cast<model::TCustomNode*>(v.p));
        // A range test on the enumeration: it relies on the resource kinds lying together between
        // saBasic and saSB.
        const bool resource = n && n->Attrib >= model::saBasic && n->Attrib <= model::saSB;
        if (!resource || !n->ParentNode() || n->ParentNode()->Attrib != model::saRation ||
            !ADocument || FileOfNode(n) != ADocument)
            throw EScriptError(QStringLiteral("Invalid argument 1: not a resource line of a ration of this document"));
        out.append(n);
    }
    return out;
}

// Takes the whole content wherever the stream stands, then puts the position back so the script's
// own reading goes on unchanged. A nil argument gives empty bytes.
QByteArray StreamBytes(TCall& c, int AIndex) {
    if (!c[AIndex].p)
        return QByteArray();
    TStreamArgument stream(c, AIndex);
    QIODevice* d = stream.Device();
    if (!d)
        return QByteArray();
    const qint64 at = d->pos();
    d->seek(0);
    const QByteArray bytes = d->readAll();
    d->seek(at);
    return bytes;
}

}  // namespace

// Keeps a later run from seeing objects of an earlier one, which may be gone by then.
// CurCostTableRow is a plain number and keeps its value.
void TScriptContext::ClearObjects() {
    CurrentStructNode = nullptr;
    CurrentSheetNode = nullptr;
    CurrentCheckItem = nullptr;
    CurrentMacroItem = nullptr;
    CurrentBasicList = nullptr;
    CurrentCostTable = nullptr;
    CurrentObjectNode = nullptr;
    CurrentBasicItem = nullptr;
    CurrentTreeList = nullptr;
}

// One engine with everything registered; the window's own and, made when first needed,
// the calculation thread's, which touches no widget.
struct TScriptHost::TEngineSlot {
    // Declared before DataSets, which is built on it: members are destroyed in reverse order, so
    // the import goes while its engine still exists.
    TScriptEngine Engine;
    // The standard import of data sets, registered first (before the model's binding).
    std::unique_ptr<dataset::TDataSetImport> DataSets;
    // Set before Register, which reads it to decide what this engine is given.
    bool CalcThread = false;
    QString LastText;  // compiled last: the same text is not compiled again
    bool LastCompiled = false;
    QStringList LastCompileMessages;
};

// The constructing thread becomes the window's thread: SlotForThisThread compares against it, so a
// host must be created there.
TScriptHost::TScriptHost(IScriptHostSite& ASite)
    : fSite(ASite), fFolders(ASite.Folders()), fRegisterForms(ScriptHostHooks().RegisterForms),
      fThread(QThread::currentThread()) {
    // Names count from 1 while the array counts from 0: index 0 is cdsData1. Register publishes
    // them to scripts under the same names.
    for (int i = 0; i < kScriptDataSetCount; ++i)
        fDataSets[size_t(i)] = std::make_unique<dataset::TClientDataSet>(QStringLiteral("cdsData%1").arg(i + 1));
}

// Defined here, where TEngineSlot is a complete type, as the unique pointers to it need for
// deletion.
TScriptHost::~TScriptHost() = default;

TScriptHost::TEngineSlot& TScriptHost::MainSlot() {
    if (!fMain) {
        auto slot = std::make_unique<TEngineSlot>();
        Register(*slot, fFolders);
        for (const auto& windowPart : fWindowRegistrations)
            windowPart(slot->Engine);
        if (fStepLimitSet)
            slot->Engine.SetStepLimit(fStepLimit);
        // Stored only after everything is registered, so an exception on the way leaves no
        // half-filled engine and the next call starts afresh.
        fMain = std::move(slot);
    }
    return *fMain;
}

TScriptEngine& TScriptHost::Engine() { return MainSlot().Engine; }

// Registrations add up and are kept for when the window's engine is made; if it exists already,
// the new one is applied at once. The calculation engine does not get them.
void TScriptHost::SetWindowRegistration(std::function<void(TScriptEngine&)> ARegister) {
    if (!ARegister)
        return;
    fWindowRegistrations.push_back(ARegister);
    if (!fMain)
        return;
    ARegister(fMain->Engine);
    // The same text compiles again against the new declarations.
    fMain->LastText.clear();
}

void TScriptHost::SetStepLimit(qint64 ASteps) {
    fStepLimit = ASteps;
    fStepLimitSet = true;
    if (fMain)
        fMain->Engine.SetStepLimit(ASteps);
    if (fCalc)
        fCalc->Engine.SetStepLimit(ASteps);
}

// Any thread other than the window's shares the one calculation slot. It is made without a lock,
// so only one such thread may use the host at a time.
TScriptHost::TEngineSlot& TScriptHost::SlotForThisThread() {
    if (QThread::currentThread() == fThread)
        return MainSlot();
    if (!fCalc) {
        fCalc = std::make_unique<TEngineSlot>();
        fCalc->CalcThread = true;
        Register(*fCalc, fSite.Folders());
        if (fStepLimit > 0)
            fCalc->Engine.SetStepLimit(fStepLimit);
    }
    return *fCalc;
}

void TScriptHost::Log(TEngineSlot& ASlot, const QString& AText) {
    if (!ASlot.CalcThread) {
        fSite.WriteDebugLog(AText);
        return;
    }
    // The calculation thread writes nothing itself: the lines reach the log on the
    // window's thread once the calculation lets its loop run again.
    IScriptHostSite* site = &fSite;
    // The line is delivered later, when the host may already be destroyed. The lambda holds only a
    // weak reference and the site pointer, and uses the pointer only while the reference is alive.
    std::weak_ptr<int> alive = fAlive;
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [site, alive, AText] { if (!alive.expired()) site->WriteDebugLog(AText); }, Qt::QueuedConnection);
}

// The order matters: data sets, form classes, model binding and grid binding come before the
// members added below, which look up classes registered by then.
void TScriptHost::Register(TEngineSlot& ASlot, const TScriptFolders& AFolders) {
    TScriptEngine& e = ASlot.Engine;
    const bool calc = ASlot.CalcThread;
    ASlot.DataSets = std::make_unique<dataset::TDataSetImport>(e);
    // Published as a function that fetches the set by index, so both engines work on the same data
    // set objects of this host.
    for (int i = 0; i < kScriptDataSetCount; ++i)
        ASlot.DataSets->PublishDataSet(QStringLiteral("cdsData%1").arg(i + 1), [this, i] { return fDataSets[size_t(i)].get(); });
    // The form classes of the GUI libraries first: the binding's window classes derive from them.
    if (!calc && fRegisterForms)
        fRegisterForms(e);
    RegisterModelBinding(e);
    RegisterGridBinding(e);

    // The folders become constants of the engine and stay as they were at registration. The path
    // policy in Run asks the site for its folders anew each time.
    const TScriptFolders& f = AFolders;
    const std::pair<const char*, QString> folders[] = {
        {"gAppDir", f.AppDir}, {"gHomeDir", f.HomeDir}, {"gSysTempDir", f.SysTempDir},
        {"gMyDocumentDir", f.MyDocumentDir}, {"gTempDir", f.TempDir}, {"gBackupDir", f.BackupDir},
        {"gDataBaseDir", f.DataBaseDir}, {"gFormulaDir", f.FormulaDir}, {"gProjectDir", f.ProjectDir},
        {"gDownLoadDir", f.DownLoadDir}, {"gTemplateDir", f.TemplateDir}};
    for (const auto& [name, value] : folders)
        e.AddConstant(QLatin1String(name), "string", TValue::Wide(value));
    e.AddConstant("gCloseNet", "Boolean", TValue::Bool(f.CloseNet));
    e.AddConstant("gAutoLogin", "Boolean", TValue::Bool(f.AutoLogin));

    // The calculation engine is given no dialog handlers, as these reach the window.
    if (!calc) {
        pascal::TScriptDialogs dialogs;
        dialogs.ShowMessage = [this](const QString& t) { fSite.ShowMessage(t); };
        dialogs.MessageDlg = [this](const QString& t, int type, int buttons) { return fSite.MessageDlg(t, type, buttons); };
        dialogs.InputQuery = [this](const QString& cap, const QString& prompt, QString& v) { return fSite.InputQuery(cap, prompt, v); };
        e.SetDialogs(dialogs);
    }

    // The lookup result is used directly, so TApplication and TBaseChildwin must have been
    // registered by the steps above.
    TScriptClass* app = e.FindClass(QStringLiteral("TApplication"));
    app->AddProperty("Title", "string", TPropertyAccess::ReadOnly,
                     [this](TCall& c) { c.Result = TValue::Wide(fSite.ApplicationTitle()); });
    TScriptClass* win = e.FindClass(QStringLiteral("TBaseChildwin"));
    win->AddMethod("procedure UpdateChildwin", [this](TCall&) { fSite.UpdateChildwin(); });
    win->AddMethod("function HasAdminAccounts: Boolean", [this](TCall& c) { c.Result = TValue::Bool(fSite.HasAdminAccounts()); });
    win->AddMethod("procedure SetModified(AValue: Boolean)", [this](TCall& c) { fSite.SetModified(c.Bool(0)); });

    // Outside administrator mode the text is dropped without an error. The slot is looked up at
    // the call, so output of the calculation thread takes the queued way.
    e.AddFunction("procedure writeln(s: string)", [this](TCall& c) {
        if (fSite.IsAdminMode()) Log(SlotForThisThread(), c.Str(0));
    });
    // The variable is assigned in either case: a cancelled dialog and the calculation thread both
    // give an empty string, not the old content.
    e.AddFunction("procedure readln(var s: string)", [this, calc](TCall& c) {
        QString value;
        if (!calc && fSite.InputQuery(fSite.ApplicationTitle(), QString(), value)) c[0] = TValue::Wide(value);
        else c[0] = TValue::Wide(QString());
    });
    e.AddFunction("function GetObjectNodeInBudgetDataBaseByCode(ACode:string;ABid:string):TObjectNode", [this, calc](TCall& c) {
        c.Result = TValue::Nil();
        documents::TBudgetDataBase* db = calc ? nullptr : fSite.BudgetDataBase();
        if (!db) return;
        const documents::TFileTypeSet all{model::ftPro, model::ftBill, model::ftRation, model::ftBasic};
        const QString code = c.Str(0), bid = c.Str(1);
        bool found = db->SearchObject(code, all, QString(), QString(), bid);
        model::TStructNode* unit = Context.CurrentStructNode;
        // Without a current structure node the window's document's rule serves and the
        // retry with the node's library text has nothing to take.
        if (!found && bid.isEmpty() && unit)
            found = db->SearchObject(code, all, QString(), QString(), unit->DataBaseIndexStr);
        if (!found || db->GetSearchDataIndexCount() == 0) return;
        // The rule comes from the document of the current structure node, and from the window's
        // document when there is no node or it belongs to none.
        documents::TBaseFile* doc = unit ? FileOfNode(unit) : nullptr;
        if (!doc) doc = fSite.Document();
        auto node = db->SearchObjectNode(db->GetSearchDataIndexs(0), db->hasBeforeChar, doc ? doc->FileRule.get() : nullptr);
        // The database returns an owned node; release passes it on to GiveNode, after which the
        // script's engine is responsible for it.
        c.Result = GiveNode(c, node.release());
    });
    // The position in this array is cast to TReplaceDialogKind, so the order of the declarations
    // must match the enumeration.
    const char* replaceDialogs[] = {
        "function ShowOtherConcreteReplacedialog(ANodesList:TStringList;AFile:TMemoryStream):Boolean",
        "function ShowOtherCementReplacedialog(ANodesList:TStringList;AFile:TMemoryStream):Boolean",
        "function ShowOtherCementReplacedialogEx(ANodesList:TStringList;AFile:TMemoryStream;ATitle:string):Boolean",
        "function ShowOtherCementReplacedialogEx2(ANodesList:TStringList;AFile, ASzFile:TMemoryStream;ATitle:string):Boolean"};
    for (int kind = 0; kind < 4; ++kind)
        e.AddFunction(QLatin1String(replaceDialogs[kind]), [this, kind, calc](TCall& c) {
            // Set first, so that the early return below answers False.
            c.Result = TValue::Bool(false);
            documents::TBaseFile* doc = calc ? nullptr : fSite.Document();
            TReplaceDialogRequest request;
            request.Kind = TReplaceDialogKind(kind);
            request.Document = doc;
            // The nodes are checked before the test for a document. On the calculation thread doc
            // is null, so a list holding any object ends in a script error, while a list without
            // objects gives False.
            request.Nodes = ReplaceDialogNodes(c, doc);
            request.File = StreamBytes(c, 1);
            if (request.Kind == TReplaceDialogKind::CementEx2)
                request.SzFile = StreamBytes(c, 2);
            // The title is the last argument in both forms: index 2 of three for CementEx, and
            // index 3 of four for CementEx2, where the second stream comes in between.
            if (request.Kind == TReplaceDialogKind::CementEx || request.Kind == TReplaceDialogKind::CementEx2)
                request.Title = c.Str(c.Count - 1);
            if (!doc || !ScriptHostHooks().ShowReplaceDialog)
                return;
            // The dialogs make many changes: no recalculation after each; the first dialog
            // of the rules recalculates the current structure node once after.
            documents::TAutoCalcGuard hold(doc);
            const bool ok = ScriptHostHooks().ShowReplaceDialog(request);
            if (ok && request.Kind == TReplaceDialogKind::CementEx && Context.CurrentStructNode)
                Context.CurrentStructNode->Calc();
            c.Result = TValue::Bool(ok);
        });
    // Names are compared without regard to case, and every plugin that matches is run, not just
    // the first. The warning appears only when none did.
    e.AddFunction("procedure RunPlugin(AName:string)", [this, calc](TCall& c) {
        if (calc) return;
        const QString name = c.Str(0);
        const QStringList names = fSite.PluginNames();
        bool any = false;
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0) {
                any = true;
                fSite.RunPlugin(i);
            }
        if (!any) fSite.ShowWarning(QStringLiteral("运行插件"), QStringLiteral("无插件-") + name);
    });

    // Converts to the root pointer while the class is still known. Passing a node straight to
    // TValue::Object could give the script a different address from the one the binding casts back
    // from.
    auto obj = [](auto* p) { return Obj(p); };
    e.AddVariable("Application", "TApplication", [calc] {
        // A stand-in object: scripts read its Title.
        static int token = 0;
        return calc ? TValue::Nil() : TValue::Object(&token);
    });
    e.AddVariable("fPascalScript", "TPascalScript", [this] { return TValue::Object(&fPascalScript); });
    // The variables are functions, not stored values: an engine is registered once, while Context
    // and the site's document change from run to run.
    e.AddVariable("BaseFile", "TBaseFile", [this] { return Doc(fSite.Document()); });
    e.AddVariable("BudgetDataBase", "TBudgetDataBase", [this, calc] {
        return calc ? TValue::Nil() : TValue::Object(fSite.BudgetDataBase());
    });
    e.AddVariable("BaseChildWin", "TBaseChildwin", [this, calc] { return calc ? TValue::Nil() : TValue::Object(&fSite); });
    e.AddVariable("CurrentCostTable", "TCostTable", [this, obj] { return obj(Context.CurrentCostTable); });
    e.AddVariable("CurrentStructNode", "TStructNode", [this, obj] { return obj(Context.CurrentStructNode); });
    e.AddVariable("CurrentSheetNode", "TSheetNode", [this, obj] { return obj(Context.CurrentSheetNode); });
    e.AddVariable("CurrentCheckItem", "TCheckItem", [this] { return TValue::Object(Context.CurrentCheckItem); });
    e.AddVariable("CurrentMacroItem", "TMacroItem", [this] { return TValue::Object(Context.CurrentMacroItem); });
    e.AddVariable("CurrentObjectNode", "TObjectNode", [this, obj] { return obj(Context.CurrentObjectNode); });
    e.AddVariable("CurrentBasicItem", "TBasicItem", [this, obj] { return obj(Context.CurrentBasicItem); });
    e.AddVariable("CurrentBasicList", "TBasicList", [this, obj] { return obj(Context.CurrentBasicList); });
    // Goes out as an ITreeListGrid pointer, the type the grid binding casts Self back to.
    e.AddVariable("CurrentTreeList", "TBudgetTreeList", [this, calc] {
        return calc ? TValue::Nil() : TValue::Object(Context.CurrentTreeList);
    });
    // The only variable here with a setter, so a script can pass a row number back through it.
    e.AddVariable("CurCostTableRow", "Longint", [this] { return TValue::Int(Context.CurCostTableRow); },
                  [this](const TValue& v) { Context.CurCostTableRow = int(v.ToInt()); });
}

// Returns false only when the text does not compile. A script that stops with a run-time error
// still gives true, and its error is found in fLastMessages.
bool TScriptHost::Run(TEngineSlot& ASlot, const QStringList& ALines, bool* ACompiled) {
    TScriptEngine& e = ASlot.Engine;
    const QString text = ALines.join(QLatin1Char('\n'));
    fLastMessages.clear();
    Log(ASlot, QStringLiteral("编译中..."));
    // Compiles when the text differs from the last one or the engine holds no compiled program;
    // otherwise a repeated macro or table script goes straight to execution.
    if (text != ASlot.LastText || !e.Compiled()) {
        ASlot.LastText = text;
        ASlot.LastCompiled = e.Compile(text);
        // Kept with the slot because a run that skips compiling still reports the messages of the
        // compilation it uses.
        ASlot.LastCompileMessages.clear();
        for (const pascal::TScriptMessage& m : e.Messages())
            ASlot.LastCompileMessages << QStringLiteral("Compiler: ") + m.ToString();
    }
    // Compiler messages and run-time errors go to the debug log in every mode: a template
    // administrator cannot find a failing script of a received file otherwise.
    for (const QString& m : ASlot.LastCompileMessages) {
        Log(ASlot, m);
        fLastMessages << m;
    }
    if (ACompiled)
        *ACompiled = ASlot.LastCompiled;
    if (!ASlot.LastCompiled) {
        Log(ASlot, QStringLiteral("编译失败"));
        // Context is emptied on this path too, so callers must fill it before each run.
        Context.ClearObjects();
        return false;
    }
    Log(ASlot, QStringLiteral("编译完成"));

    const TScriptFolders folders = fSite.Folders();
    // Reads are limited to these folders and writes to TempDir. The policy and the rights below
    // are locals declared before their scopes, so each scope ends before the object it points to.
    const TScriptPathPolicy policy({folders.AppDir, folders.DataBaseFolder, folders.ProjectFolder,
                                    folders.TemplatesFolder, folders.TempDir},
                                   folders.TempDir);
    TPathPolicyScope pathScope(&policy);
    TScriptRights rights;
    rights.IsAdmin = [this] { return fSite.IsAdminMode(); };
    rights.Protect = [this](const QString& p) { return fSite.ProtectPassword(p); };
    TScriptRightsScope rightsScope(&rights);
    // Called only once the script has compiled, and only for the window's engine.
    if (!ASlot.CalcThread && fBeforeExecute)
        fBeforeExecute();
    // Remembered and put back after Execute, so that a run started inside another leaves the outer
    // run's grid in force.
    ITreeListGrid* outerGrid = CurrentGrid();
    SetCurrentGrid(ASlot.CalcThread ? nullptr : Context.CurrentTreeList);

    const bool ok = e.Execute();
    SetCurrentGrid(outerGrid);
    if (ok) {
        Log(ASlot, QStringLiteral("成功执行"));
    } else {
        const pascal::TRuntimeError& err = e.LastError();
        // An error X in procedure P at position 12, row 3, column 5 reads: X at P.12 (3:5).
        const QString line = QStringLiteral("%1 at %2.%3 (%4:%5)")
                                 .arg(err.Message).arg(err.Proc).arg(err.Position).arg(err.Row).arg(err.Col);
        Log(ASlot, line);
        fLastMessages << line;
    }
    Context.ClearObjects();
    return true;
}

bool TScriptHost::RunScriptLines(const QStringList& ALines, bool* ACompiled) {
    return Run(SlotForThisThread(), ALines, ACompiled);
}

bool TScriptHost::RunScript(const QStringList& ALines) { return RunScriptLines(ALines); }

bool TScriptHost::RunMacroScript(documents::TMacroItem* AItem, ITreeListGrid* ATreeList) {
    if (!AItem)
        return false;
    // Set just before the run, since Run clears these pointers when it ends.
    Context.CurrentMacroItem = AItem;
    Context.CurrentTreeList = ATreeList;
    return RunScript(AItem->Script.ToStringList());
}

bool TScriptHost::RunCheckItemScript(documents::TCheckItem* AItem, model::TObjectNode* ANode) {
    if (!AItem)
        return false;
    Context.CurrentCheckItem = AItem;
    Context.CurrentObjectNode = ANode;
    return RunScript(AItem->ExtLines.ToStringList());
}

// Unlike RunCheckItemScript this sets no object node, so CurrentObjectNode stays as Context has
// it.
bool TScriptHost::RunCheckScript(documents::TCheckItem* AItem) {
    if (!AItem)
        return false;
    Context.CurrentCheckItem = AItem;
    return RunScript(AItem->ExtLines.ToStringList());
}

// Returns whether the script compiled, not whether it ran to its end. A table whose script is
// already running counts as success, so the calculation carries on.
bool TScriptHost::ExecCostTableScript(documents::TCostTable* ATable) {
    if (!ATable)
        return false;
    TEngineSlot& slot = SlotForThisThread();
    if (slot.Engine.Running()) {
        // A script that calculates reaches its own table again: the formulas calculate
        // without a second run of the script.
        Log(slot, QStringLiteral("费用表 %1 的脚本正在运行，本次不再执行").arg(ATable->Code()));
        return true;
    }
    // Cell writes of the script start no calculation of their own.
    model::TModelDocument* doc = ATable->Document();
    bool ignored = false;
    // Without a document the guard works on a local flag, which saves a separate path.
    model::TFlagGuard calcing(doc ? doc->Calcing : ignored, true);
    // Saved because Run clears Context, and the calculation may have been started by something
    // that had set a node.
    model::TStructNode* previous = Context.CurrentStructNode;
    // Until this function returns, a script that tries to free the table or its structure node
    // gets a script error from CheckMayFree.
    TKeptWhileRunning kept(ATable, ATable->StructNode());
    Context.CurrentCostTable = ATable;
    Context.CurrentStructNode = ATable->StructNode();
    bool compiled = false;
    try {
        Run(slot, ATable->Script, &compiled);
    } catch (...) {
        compiled = false;
    }
    // The calculation's own log says why a table's script failed, in every mode.
    if (!fLastMessages.isEmpty() && doc)
        if (model::TStructDocumentSite* log = model::StructSiteOf(doc))
            for (const QString& line : fLastMessages)
                log->WriteLog(QStringLiteral("费用表 %1(%2) 脚本: %3").arg(ATable->Code(), ATable->Title, line));
    // Run has cleared both pointers: the structure node goes back to its earlier value, while the
    // table stays set to the one just calculated.
    Context.CurrentStructNode = previous;
    Context.CurrentCostTable = ATable;
    return compiled;
}

// Asks both engines to stop, as it does not look at which one is running.
void TScriptHost::Cancel() {
    // An engine not made yet runs nothing to end.
    if (fMain)
        fMain->Engine.Cancel();
    if (fCalc)
        fCalc->Engine.Cancel();
}

}  // namespace qv::scripting
