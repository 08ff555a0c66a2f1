/*
 * Derives the index page's tabs, edits its rows, runs the analysis and creates index tables, all
 * without a widget. Functions work directly on the model objects passed in and keep no state of
 * their own; results go back as indexes, flags or result codes. The analysis first loads pages,
 * then collects nodes, then calculates them one by one. Both creation functions finish in
 * ShowIndexTableTabs for a project, but leave the tabs alone in template mode.
 */
#include "project_window/index_tables/index_table_rules.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/project_file.h"
#include "documents/records/index_table.h"
#include "model/structure/budget_tab_set.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/cost_tables/cost_table_rows.h"
#include "platform/filer/filer.h"

#include <QFile>

namespace qv::project_window::index_tables {

using documents::TCostTable;
using model::TStructNode;

QString IndexInfoTabCaption() { return QStringLiteral("WZB\\工程概况"); }

// The two-argument arg() replaces both places in one pass, so a code that itself contains "%2"
// stays as it is.
QString IndexCostTableTabCaption(const TCostTable& t) { return QStringLiteral("%1\\%2").arg(t.Codeid, t.Title); }

// A null list leaves just the information tab, and null entries are skipped. Tab numbers can
// therefore drift from list indexes: entries T0, null, T2 give tabs 1 and 2, so take the table
// from the tab's pointer.
std::vector<TIndexTab> IndexTableTabs(const documents::TIndexTable& table) {
    std::vector<TIndexTab> tabs{{IndexInfoTabCaption(), nullptr}};
    documents::TCostTableList* list = table.CostTables();
    for (int i = 0; list && i < list->ItemCount(); ++i)
        if (TCostTable* t = list->Items(i))
            tabs.push_back({IndexCostTableTabCaption(*t), t});
    return tabs;
}

// With 3 tabs a stored 2 stays 2, while 3 or -1 gives 0.
int ActiveIndexTab(int stored, int count) { return stored >= 0 && stored < count ? stored : 0; }

// ---- analysis ------------------------------------------------------------------------------

namespace {
// Adds descendants but not the node it is called with, so the caller appends the root. Root with A
// (child A1) and B gives A1, A, B. A node without a table is still descended into.
void childrenFirst(TStructNode* node, std::vector<TStructNode*>& out) {
    for (int i = 0; i < node->GetStructCount(); ++i) {
        TStructNode* child = node->GetStructNodes(i);
        childrenFirst(child, out);
        if (child->HasIndexTable())
            out.push_back(child);
    }
}
}  // namespace

std::vector<TStructNode*> IndexAnalysisOrder(TStructNode* root) {
    std::vector<TStructNode*> out;
    if (!root)
        return out;
    childrenFirst(root, out);
    if (root->HasIndexTable())
        out.push_back(root);
    return out;
}

void RunIndexAnalysis(TStructNode* root, const std::function<void(TStructNode*)>& onNode) {
    if (!root)
        return;
    // Comes before the order is taken, because the node list is built once and not refreshed
    // during the loop.
    root->LoadAllSheetsByLazy();
    for (TStructNode* node : IndexAnalysisOrder(root)) {
        if (onNode)
            onNode(node);
        if (auto* table = dynamic_cast<documents::TIndexTable*>(node->GetIndexTable()))
            table->Calculate();
    }
}

// ---- statistics rows -----------------------------------------------------------------------

int AppendIndexCostRow(TCostTable& t) {
    documents::TCostTableItem* row = t.AddItem();
    if (t.IsTreeView)
        row->fTreeidx = t.GetNewTreeidx(QString());
    return t.indexof(row);
}

int InsertIndexCostRow(TCostTable& t, int focused) {
    if (focused < 0 || focused >= t.RowCount())
        return -1;
    QString key;
    // The key is worked out before InsertItem, while the tree and the focused index still match
    // the rows. A focused row without a parent leaves the key empty.
    if (t.IsTreeView && !t.Items(focused)->fTreeidx.isEmpty()) {
        const cost_tables::TCostTree tree = cost_tables::TCostTree::Build(t);
        if (const int parent = tree.Parent[size_t(focused)]; parent >= 0)
            key = t.GetNewTreeidx(t.Items(parent)->fTreeidx);
    }
    documents::TCostTableItem* row = t.InsertItem(focused);
    row->fTreeidx = key;
    return t.indexof(row);
}

// ---- information rows ----------------------------------------------------------------------

bool IndexInfoCellEditable(bool readOnly, const model::TFileInfoItem* item, int col) {
    if (readOnly || !item || col < 1 || col > 6)
        return false;
    // A fixed row keeps its code: formulas and reports address it.
    return !(col == 1 && item->fReadOnly);
}

bool IndexInfoRowDeletable(const model::TFileInfoItem* item) { return item && !item->fReadOnly; }

bool CommitIndexInfoCell(model::TFileInfoItem& item, int col, const QString& text) {
    QString* field = nullptr;
    switch (col) {
    case 1: field = &item.fCode; break;
    case 2: field = &item.fValue; break;
    case 3: field = &item.fRemark; break;
    case 4: field = &item.fAText; break;
    case 5: field = &item.fBText; break;
    case 6: field = &item.fCText; break;
    default: return false;
    }
    // Typing "abc" over "ABC" counts as no change: the old spelling stays and the result is false.
    if (field->compare(text, Qt::CaseInsensitive) == 0)
        return false;
    *field = text;
    return true;
}

TOutsideRead ReadGeneralInfoFile(model::TFileInfo& page, const QString& path) {
    model::TFileInfo scratch(nullptr);
    TOutsideRead read = ReadOutsideFile(scratch, path);
    if (!read.Ok())
        return read;
    // The version is the file's first integer, read through a second opening. If that fails it
    // stays 0, and the page then keeps its own title and flags.
    int version = 0;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            filer::TReader r(&file);
            try {
                version = r.ReadInteger();
            } catch (const filer::EReadError&) {
            }
        }
    }
    // Saved up front because the copy through the stream writes over the page's own fields.
    const QString title = page.Title, code = page.Codeid;
    const QByteArray content = page.Content;
    const bool flag = page.PageFlag;
    const uint8_t kind = page.PageKind;
    if (!CopyThroughStream(scratch, page)) {
        read.Result = TOutsideReadResult::Failed;
        return read;
    }
    // Version 18 puts the five saved fields back; version 19 keeps those from the file.
    if (version <= 18) {
        page.Title = title;
        page.Codeid = code;
        page.Content = content;
        page.PageFlag = flag;
        page.PageKind = kind;
    }
    return read;
}

// ---- creation ------------------------------------------------------------------------------

TIndexCreation CreateIndexTablesFromTemplate(documents::TProjectFile& f) {
    if (f.TemplateMode()) {
        if (model::TStructRoot* root = f.TemplateNodeRoot())
            root->ApplyTemplateIndexTable(true);
        return TIndexCreation::TemplateRoot;
    }
    // Must precede fetching the template root, which is read only afterwards and may still be
    // null.
    f.SetTemplateLoaded(true);
    model::TStructRoot* templateRoot = f.TemplateNodeRoot();
    if (!templateRoot || !templateRoot->HasIndexTable())
        return TIndexCreation::NoTemplateTable;
    f.StructRoot()->ApplyTemplateIndexTable(false);
    ShowIndexTableTabs(f.StructRoot());
    return TIndexCreation::Created;
}

TIndexCreation CreateIndexTablesFromFile(documents::TProjectFile& f, const QString& path, QString& message) {
    const bool templ = f.TemplateMode();
    TStructNode* root = templ ? static_cast<TStructNode*>(f.TemplateNodeRoot()) : f.StructRoot();
    if (!root)
        return TIndexCreation::Failed;
    const TOutsideRead read = ReadOutside([&] { return root->LoadIndexTableFromFile(path, false); });
    // The message is filled in for this result alone; on other failures the caller's string is
    // untouched.
    if (read.Result == TOutsideReadResult::TooNew) {
        message = read.Message;
        return TIndexCreation::TooNew;
    }
    if (!read.Ok())
        return TIndexCreation::Failed;
    if (templ)
        return TIndexCreation::TemplateRoot;
    ShowIndexTableTabs(root);
    return TIndexCreation::Created;
}

void ShowIndexTableTabs(TStructNode* node) {
    if (!node)
        return;
    model::TBudgetTabSetGroup& group = node->TabSets;
    // An empty group is built from the node's stored page state first, otherwise the loop below
    // would have no entry to find.
    if (group.GetItemCount() == 0)
        group.BuildFromVisiblePage(node->VisiblePage, node->CurrentSheetIndex, node->FeeListIndex, true);
    // Stops at the first match and leaves the other entries' visibility alone. A node without such
    // an entry keeps its current tab, and its children are still visited.
    for (int i = 0; i < group.GetItemCount(); ++i)
        if (model::TBudgetTabSetItem* item = group.GetItems(i); item && item->Kind == 64) {
            item->Visible = true;
            group.ItemIndex = i;
            group.LastIndex = i;
            break;
        }
    for (int i = 0; i < node->GetStructCount(); ++i)
        ShowIndexTableTabs(node->GetStructNodes(i));
}

}  // namespace qv::project_window::index_tables
