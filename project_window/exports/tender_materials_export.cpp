/*
 * Gathers material rows from the structure tree and passes them to the Excel writer under a file
 * name obtained from a callback. Collecting comes first and touches no file, so an empty result
 * ends the export before the user is asked for anything.
 */
#include "project_window/exports/tender_materials_export.h"

#include "app/windows/message_boxes.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"

#include <QCoreApplication>
#include <QSet>

namespace qv::project_window {

std::vector<std::optional<TTenderMaterialLine>> CollectTenderMaterialLines(model::TStructNode* ARoot) {
    std::vector<std::optional<TTenderMaterialLine>> lines;
    QSet<QString> seen;
    // GetStructNext2 sets the order of the rows and ends the walk with null; a null root gives an
    // empty result.
    for (model::TObjectNode* n = ARoot; n; n = n->GetStructNext2()) {
        auto* s = dynamic_cast<model::TStructNode*>(n);
        model::TObjectNode* list = s ? s->TenderMaterialNode() : nullptr;
        for (int i = 0; list && i < list->NodeCount(); ++i) {
            model::TObjectNode* m = list->Nodes(i);
            // A node without a view is skipped before its GUID is recorded, so a later node with
            // the same GUID can still supply the line.
            if (!m || !m->View || seen.contains(m->TenderGUID))
                continue;
            seen.insert(m->TenderGUID);
            TTenderMaterialLine line;
            line.Code = m->View->Code;
            line.Name = m->View->Name;
            line.Spec = m->View->SpecName;
            line.Units = m->View->Units;
            line.Price = m->View->Price;
            line.AnswerGuid = m->AnswerGuid;
            line.Remark = m->Remark;
            line.AText = m->View->A_Wb.Text();
            line.BText = m->View->B_Wb.Text();
            line.CText = m->View->C_Wb.Text();
            line.DText = m->View->D_Wb.Text();
            lines.emplace_back(std::move(line));
        }
    }
    return lines;
}

bool ExportProjectTenderMaterials(model::TStructNode* ARoot, const QString& AFolder, const TAskSaveName& AAsk) {
    const std::vector<std::optional<TTenderMaterialLine>> lines = CollectTenderMaterialLines(ARoot);
    if (lines.empty() || !AAsk)
        return false;
    QString file = AAsk(QStringLiteral("xlsx"), QStringLiteral("Excel文件(*.xlsx)"), QStringLiteral("招标要求材料汇总"),
                        AFolder);
    if (file.isEmpty())
        return false;
    // The workbook layer writes xlsx only: an older extension is given the one it writes.
    if (file.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        file += u'x';
    // Handles pending events, such as repainting after the dialog, before the writing holds up the
    // event loop.
    QCoreApplication::processEvents();
    QString error;
    if (!ExportTenderMaterialsToExcel(file, lines, &error)) {
        // A failure that brings no text is passed on as false without a warning.
        if (!error.isEmpty())
            app::ShowWarning(error);
        return false;
    }
    return true;
}

}  // namespace qv::project_window
