/*
 * Keeps the lists of a structure node's scripted objects and one shared Pascal editor in step.
 * Selecting a node refills the lists, changing the row or tab loads that object's lines into the
 * editor, and an edit is written back into the object at once. Rows carry bare addresses of
 * document objects, so a row must not outlive its object. The dialog's LoadingGuard is raised
 * during refills so that changes made by code are not stored as edits. Compiling and running use
 * the host made in Load, which therefore has to come first.
 */
#include "tools/templates/template_scripts_page.h"

#include "app/windows/base_childwin.h"
#include "app/windows/childwin_script_site.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/base_file.h"
#include "documents/files/project_file.h"
#include "documents/records/check_list.h"
#include "documents/records/macro_list.h"
#include "model/core/budget_exception.h"
#include "model/content/obj_view.h"
#include "model/storage/the_memory_stream.h"
#include "model/structure/struct_node.h"
#include "platform/pascal/script_engine.h"
#include "scripting/script_host.h"
#include "tools/templates/script_code_template_dlg.h"
#include "tools/templates/template_editor_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

namespace qv::tools::templates {

namespace {

// Item data slot for the object's address; it lies above Qt::UserRole, so it stays apart from the
// roles Qt uses itself.
constexpr int kObjectRole = Qt::UserRole + 10;

// Turns the current row back into its object, or gives null when the list has no current row. The
// stored number carries no type, so T must be the type whose address was put into that list; a
// wrong T still compiles.
template <class T>
T* itemObject(const QListWidget* AList) {
    const QListWidgetItem* item = AList->currentItem();
    return item ? reinterpret_cast<T*>(item->data(kObjectRole).value<quintptr>()) : nullptr;
}

// Passing AList to the item's constructor appends the row and makes the list its owner. AObject is
// kept as an address only, so deleting the row leaves the object alone.
void addObject(QListWidget* AList, const QString& AText, const void* AObject) {
    auto* item = new QListWidgetItem(AText, AList);
    item->setData(kObjectRole, QVariant::fromValue(quintptr(AObject)));
}

// A null record, or one that is not a TCostTableList, leaves the list empty, because the cast then
// yields null and the loop does not start. Null entries are skipped, so row numbers may differ
// from table indexes. Both texts go through one arg call, so a percent sign in the code is not
// taken for a place marker: "A1" and "Fees" give "A1 Fees".
void fillTables(QListWidget* AList, model::TStructRecord* ARecord) {
    AList->clear();
    auto* tables = dynamic_cast<documents::TCostTableList*>(ARecord);
    for (int i = 0; tables && i < tables->ItemCount(); ++i)
        if (documents::TCostTable* t = tables->Items(i))
            addObject(AList, QStringLiteral("%1 %2").arg(t->Code(), t->Title), t);
}

}  // namespace

// Written by hand and not checked against the engine, so a change to the script functions
// registered in Load has to be repeated here.
QString TemplateScriptHelpText() {
    return QStringLiteral(
        "一、全局变量\n"
        "  BaseFile: TBaseFile  当前文件\n"
        "  ProFile: TProjectFile  当前工程文件\n"
        "    ProFile.LoadSheetNodeToTreeList; ProFile.LoadStructNode; ProFile.LoadSeepObjectNodeToTreeListNode\n"
        "  CurrentStructNode: TStructNode  当前项目节点\n"
        "  CurrentSheetNode: TSheetNode  当前页面\n"
        "  CurrentCostTable: TCostTable  当前费用表\n"
        "    InsertItemS, Cells, CellsByStr, SetValues(代码: Print, Ind, Total, Treeidx), GetValues\n"
        "    CurCostTableRow  当前行\n"
        "  CurrentCheckItem: TCheckItem  当前检查项\n"
        "    AddResultItem; 结果类型 cst_budget=0, cst_costtable=1, cst_basicitem=2, cst_other=3\n"
        "  CurrentMacroItem: TMacroItem  当前扩展功能 (fileCount, files)\n"
        "  CurrentObjectNode: TObjectNode  当前节点\n"
        "  CurrentBasicList, CurrentBasicItem  工料机汇总与当前工料机\n"
        "  BaseChildWin: TBaseChildwin  (HasAdminAccounts, SetModified)\n"
        "  BudgetDataBase: TBudgetDataBase  定额库\n"
        "  CurrentTreeList  (只用于清单页面、工料机汇总、费用表: lstBudgetNode, lstCostTable, lstIndexCostTable)\n"
        "\n"
        "二、全局方法\n"
        "  writeln(s)  例: writeln('合计');\n"
        "  readln(s)  例: readln(s);\n"
        "  MessageBox  例: MessageBox('内容', '标题', 0);\n"
        "  GetObjectNodeInBudgetDataBaseByCode(ACode, ABid)  ABid 为空是当前专业, 例: n := GetObjectNodeInBudgetDataBaseByCode('A1-1', '');\n"
        "  LoadCostTableToTreeList  例: LoadCostTableToTreeList;\n"
        "  ShowIndexTableBudgetNodeSource  例: ShowIndexTableBudgetNodeSource;\n"
        "  ShowIndexTableBasicItemSource  例: ShowIndexTableBasicItemSource;\n"
        "\n"
        "三、引擎环境变量\n"
        "  fPascalScript: GetVersion, GetName, GetType\n");
}

TTemplateScriptsPage::TTemplateScriptsPage(TTemplateEditorDlg& AEditor) : fEditor(AEditor) {
    // "项目内容".
    fContent = new QWidget;
    // The order of the addTab calls below is a contract: GetEditedItem switches on the indexes 0
    // to 3, and EditTableMacros jumps to index 2.
    ContentTabs = new QTabWidget;
    lstCost = new QListWidget;
    lstCheck = new QListWidget;
    lstIndex = new QListWidget;
    auto* macros = new QWidget;
    lblMacroOwner = new QLabel;
    lstMacro = new QListWidget;
    lstFiles = new QListWidget;
    lstFiles->setViewMode(QListView::IconMode);
    lstFiles->setIconSize(QSize(32, 32));
    auto* ml = new QVBoxLayout(macros);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->addWidget(lblMacroOwner);
    // The stretch factors give the functions two thirds of the spare height and their attachments
    // one third.
    ml->addWidget(lstMacro, 2);
    ml->addWidget(lstFiles, 1);
    ContentTabs->addTab(lstCost, QStringLiteral("费用表"));
    ContentTabs->addTab(lstCheck, QStringLiteral("检查内容"));
    ContentTabs->addTab(macros, QStringLiteral("扩展功能"));
    ContentTabs->addTab(lstIndex, QStringLiteral("经济指标"));
    (new QVBoxLayout(fContent))->addWidget(ContentTabs);

    // The help text and the two message lists get no parent here. As with any Qt widget, the
    // parent they are later placed under becomes their owner; the page's destructor does not
    // delete them.
    fHelp = new QPlainTextEdit;
    fHelp->setReadOnly(true);
    fHelp->setPlainText(TemplateScriptHelpText());
    lstCompile = new QListWidget;
    lstOutput = new QListWidget;

    // The page.
    Editor = new QsciScintilla;
    Editor->setLexer(new QsciLexerPascal(Editor));
    Editor->setMarginType(0, QsciScintilla::NumberMargin);
    // The sample string sets the width, leaving room for line numbers of five digits.
    Editor->setMarginWidth(0, QStringLiteral("00000"));
    Editor->setUtf8(true);
    Editor->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Undo, redo, compile and execute take positions 0 to 3 on the bar and the check box position
    // 4. SetPanels relies on this when it inserts the help action.
    auto* bar = new QToolBar;
    actUndo = bar->addAction(QStringLiteral("撤消"), Editor, &QsciScintilla::undo);
    actRedo = bar->addAction(QStringLiteral("重做"), Editor, &QsciScintilla::redo);
    actCompile = bar->addAction(QStringLiteral("编译"), this, [this] { CompileScript(Editor->text().split(QLatin1Char('\n'))); });
    actExecute = bar->addAction(QStringLiteral("执行"), this, [this] { Execute(); });
    // Not placed on the tool bar; it is reached through the editor's context menu.
    actCodeTemplate = new QAction(QStringLiteral("引用模板"), this);
    connect(actCodeTemplate, &QAction::triggered, this, [this] { InsertCodeTemplate(); });
    Editor->addAction(actExecute);
    Editor->addAction(actCompile);
    Editor->addAction(actCodeTemplate);
    chkUseScript = new QCheckBox(QStringLiteral("采用脚本计算(只用于费用表)"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(Editor, 1);
    QToolBar* helpBar = bar;
    helpBar->addWidget(chkUseScript);

    // Context menus of the lists.
    auto menuAction = [this](QListWidget* AList, const QString& AText, auto AFn) {
        // The page owns the action. Under ActionsContextMenu a list shows its own actions as the
        // menu, in the order they are added here.
        auto* a = new QAction(AText, this);
        connect(a, &QAction::triggered, this, AFn);
        AList->setContextMenuPolicy(Qt::ActionsContextMenu);
        AList->addAction(a);
        return a;
    };
    actEditTableMacros = menuAction(lstCost, QStringLiteral("编辑扩展功能"), [this] { EditTableMacros(false); });
    actEditIndexMacros = menuAction(lstIndex, QStringLiteral("编辑扩展功能"), [this] { EditTableMacros(true); });
    actFileMacros = menuAction(lstMacro, QStringLiteral("显示文件的扩展功能"), [this] { ShowFileMacros(); });
    actBasicMacros = menuAction(lstMacro, QStringLiteral("显示工料机扩展功能"), [this] { ShowBasicMacros(); });
    actAddFile = menuAction(lstFiles, QStringLiteral("增加附件"), [this] {
        // An empty path means nothing to do, whether there was no share data to ask or no file was
        // chosen.
        app::TShareData* data = app::ShareData();
        const QString path = data ? data->AskOpenFileName(QString(), QStringLiteral("所有文件(*.*)|*.*"), QString()) : QString();
        if (!path.isEmpty())
            AddAttachment(path);
    });
    actDeleteFile = menuAction(lstFiles, QStringLiteral("删除附件"), [this] {
        if (app::ConfirmYesNo(QStringLiteral("删除附件?")))
            DeleteAttachment();
    });
    actRenameFile = menuAction(lstFiles, QStringLiteral("附件重命名..."), [this] {
        QListWidgetItem* item = lstFiles->currentItem();
        if (!item) return;
        QString name = item->text();
        if (app::ShowInputQuery(QStringLiteral("重命名"), QStringLiteral("名称"), name))
            RenameAttachment(name);
    });
    actSaveFileAs = menuAction(lstFiles, QStringLiteral("另存为.."), [this] {
        app::TShareData* data = app::ShareData();
        const QString path = data ? data->AskSaveFileName(QStringLiteral("txt"), QStringLiteral(".txt(txt文本文件)|*.txt"), QString(), QString())
                                  : QString();
        if (!path.isEmpty())
            SaveAttachmentAs(path);
    });

    // Any change of the current row reloads the editor, even in a list whose tab is hidden;
    // ShowEditedItem itself picks the object by the visible tab.
    for (QListWidget* l : {lstCost, lstCheck, lstMacro, lstIndex})
        connect(l, &QListWidget::currentItemChanged, this, [this, l] {
            // Attachments belong to the current function, so they are refilled whenever that row
            // changes.
            if (l == lstMacro)
                FillFiles();
            ShowEditedItem();
        });
    connect(ContentTabs, &QTabWidget::currentChanged, this, [this] { ShowEditedItem(); });
    connect(Editor, &QsciScintilla::textChanged, this, [this] { TextChanged(); });
    // clicked is emitted for the user's clicks and not for setChecked, so showing a table's flag
    // does not write it back. With a check or a function being edited, CostTable is null and the
    // click stores nothing.
    connect(chkUseScript, &QCheckBox::clicked, this, [this](bool on) {
        if (fEditor.LoadingGuard) return;
        if (documents::TCostTable* t = GetEditedItem().CostTable)
            t->UseScript = on;
    });
    connect(lstFiles, &QListWidget::currentItemChanged, this, [this] { UpdateActions(); });
    connect(&fEditor, &TTemplateEditorDlg::StructNodeSelected, this, [this](model::TStructNode* n) { NodeSelected(n); });
    UpdateActions();
}

TTemplateScriptsPage::~TTemplateScriptsPage() = default;

QWidget* TTemplateScriptsPage::HelpPanel() const { return fHelp; }
QWidget* TTemplateScriptsPage::CompileList() const { return lstCompile; }
QWidget* TTemplateScriptsPage::OutputList() const { return lstOutput; }

void TTemplateScriptsPage::SetPanels(QDockWidget* ACompile, QDockWidget* AOutput, QDockWidget* AHelp) {
    fCompileDock = ACompile;
    fOutputDock = AOutput;
    auto* help = AHelp->toggleViewAction();
    help->setText(QStringLiteral("帮助"));
    // Position 4 is the check box, so the help action lands between execute and the check box.
    // Were the bar shorter, value(4) would give null and insertAction would append instead.
    if (auto* bar = findChild<QToolBar*>())
        bar->insertAction(bar->actions().value(4), help);
}

// Must run before CompileScript or RunScript, which use fHost without testing it. The site is made
// first because the host is built on it.
void TTemplateScriptsPage::Load() {
    // The editor's own host over the window: the window's registrations in their order; the
    // editor's writeln and readln in their place; no library calls and no file requests.
    fSite = std::make_unique<app::TChildwinScriptSite>(fEditor.Window());
    fHost = std::make_unique<scripting::TScriptHost>(*fSite);
    pascal::TScriptEngine& e = fHost->Engine();
    e.AddFunction(QStringLiteral("procedure writeln(s: string)"), [this](pascal::TCall& c) {
        // Output is appended and nothing here clears it, so lines of successive runs follow one
        // another.
        lstOutput->addItem(c.Str(0));
        if (fOutputDock)
            fOutputDock->show();
    });
    // Assigning c[0] is what hands the text back through the var parameter. It happens whatever
    // the query returns, so the script gets an empty string if value was left untouched.
    e.AddFunction(QStringLiteral("procedure readln(var s: string)"), [this](pascal::TCall& c) {
        QString value;
        app::ShowInputQuery(fSite->ApplicationTitle(), QString(), value);
        c[0] = pascal::TValue::Wide(value);
    });
    e.SetStepLimit(50'000'000);
}

// At most one field of the result is set, and none when the visible list has no current row. Tabs
// 0 and 3 both answer with CostTable, so callers handle cost tables and index tables alike.
TEditedItem TTemplateScriptsPage::GetEditedItem() const {
    TEditedItem item;
    switch (ContentTabs->currentIndex()) {
        case 0: item.CostTable = itemObject<documents::TCostTable>(lstCost); break;
        case 1: item.CheckItem = itemObject<documents::TCheckItem>(lstCheck); break;
        case 2: item.MacroItem = itemObject<documents::TMacroItem>(lstMacro); break;
        case 3: item.CostTable = itemObject<documents::TCostTable>(lstIndex); break;
        default: break;
    }
    return item;
}

// Without a node only fNode changes; the lists are left as they are.
void TTemplateScriptsPage::NodeSelected(model::TStructNode* ANode) {
    fNode = ANode;
    if (!ANode)
        return;
    bool& guard = fEditor.LoadingGuard;
    // The former value is put back instead of false, so that nested refills do not lower the guard
    // for an outer one that is still working.
    const bool was = guard;
    guard = true;
    fillTables(lstCost, ANode->CostTableList.get());
    fillTables(lstIndex, ANode->GetIndexTable());
    lstCheck->clear();
    // The checks come from the file, not from the node, so each node shows the same ones.
    documents::TCheckList* checks = fEditor.File().CheckList.get();
    for (int i = 0; checks && i < checks->ItemCount(); ++i)
        if (documents::TCheckItem* c = checks->Items(i))
            addObject(lstCheck, c->Name, c);
    guard = was;
    // Follows the release of the guard, since ShowMacros raises and restores it by itself. A node
    // without a macro list passes null and gets an empty list under its own caption.
    ShowMacros(dynamic_cast<documents::TMacroList*>(ANode->MacroList.get()),
               QStringLiteral("项目节点-%1").arg(ANode->View ? ANode->View->GetName() : QString()));
    ShowEditedItem();
}

// Shows the functions of any owner: node, file, project summary or a single table. AList may be
// null, which empties the list but still sets the caption.
void TTemplateScriptsPage::ShowMacros(documents::TMacroList* AList, const QString& AOwner) {
    bool& guard = fEditor.LoadingGuard;
    const bool was = guard;
    guard = true;
    fMacros = AList;
    lblMacroOwner->setText(AOwner);
    lstMacro->clear();
    for (int i = 0; AList && i < AList->ItemCount(); ++i)
        if (documents::TMacroItem* m = AList->Items(i))
            addObject(lstMacro, m->Caption, m);
    // The refilled list may have no current row; the attachments of the function shown before must
    // then disappear as well.
    FillFiles();
    guard = was;
    ShowEditedItem();
}

void TTemplateScriptsPage::ShowFileMacros() { ShowMacros(fEditor.File().MacroList.get(), QStringLiteral("文件的扩展功能")); }

// Without a project the present list stays; UpdateActions disables the menu entry under the same
// condition.
void TTemplateScriptsPage::ShowBasicMacros() {
    if (documents::TProjectFile* p = fEditor.Project())
        ShowMacros(p->SummaryMacros.get(), QStringLiteral("工料机的扩展功能"));
}

// Takes the table from the current row of its list and does nothing when there is none.
void TTemplateScriptsPage::EditTableMacros(bool AIndexTable) {
    auto* t = itemObject<documents::TCostTable>(AIndexTable ? lstIndex : lstCost);
    if (!t)
        return;
    if (AIndexTable) {
        bool& guard = fEditor.LoadingGuard;
        const bool was = guard;
        guard = true;
        chkUseScript->setChecked(t->UseScript);
        guard = was;
    }
    ShowMacros(t->MacroList.get(),
               QStringLiteral("%1-%2 %3").arg(AIndexTable ? QStringLiteral("经济指标") : QStringLiteral("费用表"), t->Code(), t->Title));
    // The list is filled before the tab changes, because the switch triggers ShowEditedItem, which
    // reads the current row of lstMacro.
    ContentTabs->setCurrentIndex(2);
}

// setText emits textChanged, and without the guard TextChanged would store the text just loaded as
// if it had been typed. setText also empties the undo history, so undo cannot bring one object's
// script into another; UpdateActions runs afterwards to show that.
void TTemplateScriptsPage::ShowEditedItem() {
    bool& guard = fEditor.LoadingGuard;
    const bool was = guard;
    guard = true;
    const TEditedItem item = GetEditedItem();
    Editor->setText(item.ScriptLines().join(QLatin1Char('\n')));
    // For a check or a function the box keeps its last state.
    if (item.CostTable)
        chkUseScript->setChecked(item.CostTable->UseScript);
    guard = was;
    UpdateActions();
}

// Every edit stores the whole text, split at line feeds, in the object that is visible now, so no
// separate save step is needed when the row changes. The undo and redo buttons are refreshed even
// while the guard is up.
void TTemplateScriptsPage::TextChanged() {
    if (!fEditor.LoadingGuard)
        GetEditedItem().SetScriptLines(Editor->text().split(QLatin1Char('\n')));
    UpdateActions();
}

void TTemplateScriptsPage::UpdateActions() {
    actUndo->setEnabled(Editor->isUndoAvailable());
    actRedo->setEnabled(Editor->isRedoAvailable());
    actEditTableMacros->setEnabled(lstCost->currentItem() != nullptr);
    actEditIndexMacros->setEnabled(lstIndex->currentItem() != nullptr);
    actBasicMacros->setEnabled(fEditor.Project() != nullptr);
    const bool macro = SelectedMacro() != nullptr;
    actAddFile->setEnabled(macro);
    // An attachment command needs both a current function and a current icon.
    const bool file = macro && lstFiles->currentItem();
    actDeleteFile->setEnabled(file);
    actRenameFile->setEnabled(file);
    actSaveFileAs->setEnabled(file);
}

// Replaces the message list with those of this compile and returns whether it succeeded. ALines is
// what gets compiled, while the text stored afterwards is read from the editor; the compile action
// and Execute both pass that same text. Storing happens on failure too, so a broken script is not
// lost.
bool TTemplateScriptsPage::CompileScript(const QStringList& ALines) {
    pascal::TScriptEngine& e = fHost->Engine();
    const bool ok = e.Compile(ALines.join(QLatin1Char('\n')));
    lstCompile->clear();
    for (const pascal::TScriptMessage& m : e.Messages())
        lstCompile->addItem(m.ToString());
    if (ok)
        lstCompile->addItem(QStringLiteral("Succesfully compiled"));
    // Stored as an edit would.
    if (!fEditor.LoadingGuard)
        GetEditedItem().SetScriptLines(Editor->text().split(QLatin1Char('\n')));
    if (fCompileDock)
        fCompileDock->show();
    return ok;
}

// May be called before Load, when it answers false.
bool TTemplateScriptsPage::IsRunning() const { return fHost && fHost->Engine().Running(); }

// A run in progress makes this a no-op, so a script that is still busy is not recompiled
// underneath itself. A failed compile stops here with its messages listed.
void TTemplateScriptsPage::Execute() {
    if (IsRunning())
        return;
    if (!CompileScript(Editor->text().split(QLatin1Char('\n'))))
        return;
    RunScript();
}

void TTemplateScriptsPage::RunScript() {
    // The current objects are those the editor shows.
    scripting::TScriptContext& c = fHost->Context;
    // Order matters: old objects are cleared, the hook fills in what the window offers, and the
    // page's own choices then overwrite that.
    c.ClearObjects();
    if (TemplateEditorHooks().WindowObjects)
        TemplateEditorHooks().WindowObjects(fEditor.Window(), c);
    // With no node selected, a node set by the hook stays in place.
    if (fNode)
        c.CurrentStructNode = fNode;
    // Unlike the node, these three are assigned even when null, so a list without a current row
    // clears what the hook had set. They are read from their lists whichever tab is visible.
    c.CurrentCostTable = itemObject<documents::TCostTable>(lstCost);
    c.CurrentCheckItem = itemObject<documents::TCheckItem>(lstCheck);
    c.CurrentMacroItem = itemObject<documents::TMacroItem>(lstMacro);
    bool compiled = false;
    fHost->RunScriptLines(Editor->text().split(QLatin1Char('\n')), &compiled);
    const pascal::TScriptEngine& e = fHost->Engine();
    bool failed = false;
    // Messages starting with "Compiler:" belong to the compile step and do not count; a single
    // message of another kind marks the run as failed. If all of them carry the prefix, or there
    // are none, the run is reported as successful.
    for (const QString& m : fHost->LastMessages())
        if (!m.startsWith(QLatin1String("Compiler:")))
            failed = true;
    // A script that did not compile was not executed, so no execution result is added.
    if (!compiled)
        return;
    lstCompile->addItem(failed ? e.LastError().ToString() : QStringLiteral("Succesfully executed"));
}

void TTemplateScriptsPage::CancelRun() {
    // IsRunning also proves that fHost exists.
    if (IsRunning())
        fHost->Cancel();
}

// A declined dialog or an empty template leaves the editor untouched. An inserted text reaches the
// document through textChanged, like typing.
void TTemplateScriptsPage::InsertCodeTemplate() {
    QString text;
    if (!SelectScriptCodeTemplate(text, this) || text.isEmpty())
        return;
    // One undoable step in place of the selection, at the cursor when nothing is selected.
    Editor->beginUndoAction();
    if (Editor->hasSelectedText())
        Editor->replaceSelectedText(text);
    else
        Editor->insert(text);
    Editor->endUndoAction();
}

documents::TMacroItem* TTemplateScriptsPage::SelectedMacro() const { return itemObject<documents::TMacroItem>(lstMacro); }

// Rebuilds the icons from the current function; with none selected the list stays empty.
void TTemplateScriptsPage::FillFiles() {
    lstFiles->clear();
    documents::TMacroItem* m = SelectedMacro();
    QFileIconProvider icons;
    for (int i = 0; m && i < m->fileCount(); ++i) {
        auto* item = new QListWidgetItem(icons.icon(QFileInfo(m->fileNames(i))), m->fileNames(i), lstFiles);
        // The icon finds its file by the file's bytes object, not by position.
        item->setData(kObjectRole, QVariant::fromValue(quintptr(m->files(i))));
    }
    UpdateActions();
}

// Looks the position up at the moment of use, so the remaining icons need no renumbering after a
// deletion. Returns null and sets the index to -1 when there is no function, no icon, or the
// function does not know the stream. AIndex may be null.
model::TtheMemoryStream* TTemplateScriptsPage::SelectedFile(int* AIndex) const {
    documents::TMacroItem* m = SelectedMacro();
    auto* stream = itemObject<model::TtheMemoryStream>(lstFiles);
    const int at = m && stream ? m->Indexof(stream) : -1;
    if (AIndex)
        *AIndex = at;
    return at >= 0 ? stream : nullptr;
}

void TTemplateScriptsPage::AddAttachment(const QString& APath) {
    documents::TMacroItem* m = SelectedMacro();
    if (!m)
        return;
    try {
        // Comes before the icon is created, so a refused file raises its exception with the list
        // unchanged. The returned index gives access to the stored name and stream.
        const int at = m->AddFile(APath);
        QFileIconProvider icons;
        auto* item = new QListWidgetItem(icons.icon(QFileInfo(m->fileNames(at))), m->fileNames(at), lstFiles);
        item->setData(kObjectRole, QVariant::fromValue(quintptr(m->files(at))));
    } catch (const model::TBudgetException& e) {
        app::ShowError(e.Message());
    }
}

void TTemplateScriptsPage::DeleteAttachment() {
    int at = -1;
    // A non-null result also guarantees a current function and a current icon, which the next
    // lines use untested.
    if (!SelectedFile(&at))
        return;
    // The data goes first, while the row is still current. Deleting a QListWidgetItem then takes
    // it out of its list.
    SelectedMacro()->DeleteFile(at);
    delete lstFiles->currentItem();
    UpdateActions();
}

void TTemplateScriptsPage::RenameAttachment(const QString& ANewName) {
    int at = -1;
    if (!SelectedFile(&at))
        return;
    SelectedMacro()->ReName(at, ANewName);
    // Only the caption needs changing, since the icon is tied to its data by address and not by
    // name.
    lstFiles->currentItem()->setText(ANewName);
}

void TTemplateScriptsPage::SaveAttachmentAs(const QString& APath) {
    model::TtheMemoryStream* stream = SelectedFile(nullptr);
    if (!stream)
        return;
    // QSaveFile writes to a temporary file and replaces the target only in commit, so an existing
    // file stays whole if writing fails.
    QSaveFile f(APath);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(stream->Bytes());
        f.commit();
    }
}

}  // namespace qv::tools::templates
