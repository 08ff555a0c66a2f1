/*
 * Lets the user pick the structure nodes that receive the source's fee data. One dialog class
 * serves both entry functions: FWhole decides in Apply whether everything is copied or only the
 * rows named in FRowKeys.
 */
#include "tools/pricing/fees/copy_dynamic_data_dlg.h"

#include "model/structure/struct_node.h"
#include "tools/pricing/fees/dynamic_data_copy.h"

#include <QApplication>

namespace qv::tools::pricing {

TCopyDynamicDataToStructNodeDlg::TCopyDynamicDataToStructNodeDlg(model::TStructNode* source, bool whole,
                                                                 const QStringList& rowKeys, QWidget* parent)
    : TStructPickDlg(QStringLiteral("取费定额拷贝到"), source, parent), FWhole(whole), FRowKeys(rowKeys) {
    setObjectName(QStringLiteral("CopyDynamicDataToStructNodeDlg"));
    // The first test always fails, so nothing starts checked and the user has to choose each
    // target; the second limits the choice to nodes that have fee data.
    lstStruct->Fill(
        source, [](model::TStructNode*) { return false; },
        [](model::TStructNode* n) { return n->HasDynamicData(); });
}

void TCopyDynamicDataToStructNodeDlg::Apply() {
    if (FWhole)
        CopyDynamicDataTo(FSource, lstStruct->CheckedNodes());
    else
        CopyDynamicDataRowsTo(FSource, FRowKeys, lstStruct->CheckedNodes());
}

bool CopyDynamicDataToStructNodes(model::TStructNode* source) {
    if (!source)
        return false;
    // The row keys stay empty because Apply does not read them for a whole copy.
    TCopyDynamicDataToStructNodeDlg dlg(source, true, {}, QApplication::activeWindow());
    return RunStructPickDlg(dlg);
}

bool CopyDynamicDataRowsToStructNodes(model::TStructNode* source, const QStringList& rowKeys) {
    if (!source)
        return false;
    TCopyDynamicDataToStructNodeDlg dlg(source, false, rowKeys, QApplication::activeWindow());
    return RunStructPickDlg(dlg);
}

}  // namespace qv::tools::pricing
