/*
 * Two pick dialogs that copy fee data from one structure node to the checked ones: the first a
 * whole cost table, the second a single cell. Each constructor fills the tree with two tests, one
 * for the rows checked at the start and one for the rows that may be checked, and Apply hands the
 * checked nodes to the copy routines of cost_table_copy.h.
 */
#include "tools/pricing/fees/copy_cost_table_dlg.h"

#include "model/structure/struct_node.h"
#include "tools/pricing/fees/cost_table_copy.h"

#include <QApplication>

namespace qv::tools::pricing {

TCopyCostTableToStructNodeDlg::TCopyCostTableToStructNodeDlg(model::TStructNode* source, const QString& code,
                                                             QWidget* parent)
    : TStructPickDlg(QStringLiteral("费用表拷贝到专业（单位）"), source, parent), FCode(code) {
    setObjectName(QStringLiteral("CopyCostTableToStructNodeDlg"));
    const auto hasList = [](model::TStructNode* n) { return CostTablesOf(n) != nullptr; };
    // A node needs only a table list here, not the table itself, because CopyCostTableTo adds a
    // missing table. Nodes of the source's own kind (equal Attrib) start checked.
    lstStruct->Fill(
        source, [source, hasList](model::TStructNode* n) { return n->Attrib == source->Attrib && hasList(n); }, hasList);
}

void TCopyCostTableToStructNodeDlg::Apply() { CopyCostTableTo(FSource, FCode, lstStruct->CheckedNodes()); }

TCopyCostTableDataToStructNodeDlg::TCopyCostTableDataToStructNodeDlg(model::TStructNode* source,
                                                                     const QStringList& keys, QWidget* parent)
    : TStructPickDlg(QStringLiteral("单位格拷贝到专业（单位）"), source, parent), FKeys(keys) {
    setObjectName(QStringLiteral("CopyCostTableDataToStructNodeDlg"));
    // value(0) tolerates an empty key list, where at(0) would fail.
    const QString code = keys.value(0);
    // Stricter than the table dialog: a cell can only be written into a table that already exists.
    const auto hasTable = [code](model::TStructNode* n) { return CostTableOf(n, code) != nullptr; };
    lstStruct->Fill(
        source, [source, hasTable](model::TStructNode* n) { return n->Attrib == source->Attrib && hasTable(n); },
        hasTable);
}

void TCopyCostTableDataToStructNodeDlg::Apply() { CopyCostTableCellTo(FSource, FKeys, lstStruct->CheckedNodes()); }

bool CopyCostTableToStructNodes(model::TStructNode* source, const QString& code) {
    if (!source)
        return false;
    TCopyCostTableToStructNodeDlg dlg(source, code, QApplication::activeWindow());
    return RunStructPickDlg(dlg);
}

bool CopyCostTableCellToStructNodes(model::TStructNode* source, const QStringList& keys) {
    if (!source)
        return false;
    TCopyCostTableDataToStructNodeDlg dlg(source, keys, QApplication::activeWindow());
    return RunStructPickDlg(dlg);
}

}  // namespace qv::tools::pricing
