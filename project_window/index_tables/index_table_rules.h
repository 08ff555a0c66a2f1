#pragma once
// The index-table page without widgets: the tabs of a node's index table, the information
// rows' edit rules, the statistics rows' keys for append and insert, the analysis order over
// the project, and the two roads that create index tables (from the template and from a
// .gczb file).

#include "project_window/dialogs/outside_file.h"

#include <QString>
#include <functional>
#include <vector>

namespace qv::documents {
class TCostTable;
class TIndexTable;
class TProjectFile;
}  // namespace qv::documents
namespace qv::model {
class TFileInfo;
struct TFileInfoItem;
class TStructNode;
}  // namespace qv::model

namespace qv::project_window::index_tables {

// The caption of tab 0, the general information (no table).
QString IndexInfoTabCaption();
// "code\title" of a statistics table's tab.
QString IndexCostTableTabCaption(const documents::TCostTable& ATable);

struct TIndexTab {
    QString Caption;
    documents::TCostTable* Table = nullptr;  // null for tab 0
};
// Tab 0, then one tab per statistics table in list order.
std::vector<TIndexTab> IndexTableTabs(const documents::TIndexTable& ATable);
// The stored tab index when it lies within the tabs, else 0.
int ActiveIndexTab(int AStored, int ATabCount);

// ---- analysis ------------------------------------------------------------------------------
// The nodes whose index tables the analysis recalculates, in its order: every structure node
// below the root depth first, children before the node, then the root; only nodes that
// have their own table.
std::vector<model::TStructNode*> IndexAnalysisOrder(model::TStructNode* ARoot);
// Loads every page not yet read, then recalculates the tables in that order; AOnNode is told
// each node before its table is calculated.
void RunIndexAnalysis(model::TStructNode* ARoot, const std::function<void(model::TStructNode*)>& AOnNode = {});

// ---- statistics rows -----------------------------------------------------------------------
// "增加行": a row appended; in a tree table it takes the next free top-level key. Its index.
int AppendIndexCostRow(documents::TCostTable& ATable);
// "插入行" before row AFocused: in a tree table whose focused row has a key, under the
// focused row's parent with the first free key there, or at the top level without key; -1
// when AFocused is not a row of the table. The new row's index.
int InsertIndexCostRow(documents::TCostTable& ATable, int AFocused);

// ---- information rows ----------------------------------------------------------------------
// Columns: 0 序号, 1 代码, 2 值, 3 备注, 4 A文本, 5 B文本, 6 C文本.
bool IndexInfoCellEditable(bool AReadOnly, const model::TFileInfoItem* AItem, int ACol);
// A fixed row is never deleted.
bool IndexInfoRowDeletable(const model::TFileInfoItem* AItem);
// Stores an edited cell when it differs ignoring letter case; true on a change.
bool CommitIndexInfoCell(model::TFileInfoItem& AItem, int ACol, const QString& AText);

// ".gcgk" ("打开..." of the information rows): the file read into a scratch page first; on
// success the page takes its rows and option lines, and for a file above version 18 also its
// title, code, content and both flags. A failed or refused read changes nothing.
TOutsideRead ReadGeneralInfoFile(model::TFileInfo& APage, const QString& APath);

// ---- creation ------------------------------------------------------------------------------
enum class TIndexCreation {
    Created,          // every structure node of the project has its table
    TemplateRoot,     // template editing mode: only the template's root
    NoTemplateTable,  // "工程模板内无经济指标数据，无法创建"
    Failed,           // the file did not read: nothing changed
    TooNew,           // the file's version is too new: nothing changed
};
// From the template's root table to every structure node (tables of another node kind are
// left out); in template editing mode an empty table for the template's root when it has
// none.
TIndexCreation CreateIndexTablesFromTemplate(documents::TProjectFile& AFile);
// From a .gczb file, read once; AMessage receives the refusal of a too new file.
TIndexCreation CreateIndexTablesFromFile(documents::TProjectFile& AFile, const QString& APath, QString& AMessage);
// Every structure node's first index-table entry (page kind 64) becomes visible and its
// group's current and active entry.
void ShowIndexTableTabs(model::TStructNode* ARoot);

}  // namespace qv::project_window::index_tables
