#include "tools/editing/guidance/bill_guide_popup.h"

#include "documents/files/project_file.h"
#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_data.h"
#include "model/core/model_document.h"
#include "model/nodes/bill_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/guidance/bill_point_to_ration.h"
#include "tools/editing/guidance/guidance_lookup.h"

namespace qv::tools::editing {

QString GuidanceBillSearchCode(const model::TBillNode& ABill) {
    const model::TObjData* data = ABill.Data();
    return (data ? data->Code : QString()).left(9);
}

const model::TBillNode* GuidanceEntrySource(model::TBillNode& ABill, documents::TBudgetDataBase* ADb,
                                            const documents::TProjectFile* AFile,
                                            std::unique_ptr<model::TObjectNode>& ALibraryBill) {
    ALibraryBill.reset();
    if (ABill.ZyItemCount() > 0)
        return &ABill;
    const QString code = GuidanceBillSearchCode(ABill);
    if (!ADb || code.isEmpty())
        return nullptr;
    const QString loadClass = AFile ? AFile->FileRule->BudgetDataBaseIndstr : QString();
    if (!ADb->SearchObject(code, documents::TFileTypeSet{model::ftBill}, loadClass, QString(), ABill.Bid) ||
        ADb->GetSearchDataIndexCount() == 0)
        return nullptr;
    ALibraryBill = ADb->SearchObjectNode(ADb->GetSearchDataIndexs(0), false, AFile ? AFile->FileRule.get() : nullptr);
    return dynamic_cast<const model::TBillNode*>(ALibraryBill.get());
}

std::vector<TGuidePopupRow> GuidePopupRows(const model::TBillNode* ASource) {
    std::vector<TGuidePopupRow> rows;
    int heading = -1;
    for (int i = 0; ASource && i < ASource->ZyItemCount(); ++i) {
        const model::TBillZYItemRec* r = ASource->ZyItems(i);
        if (!r)
            continue;
        TGuidePopupRow row;
        row.Entry = r;
        row.Heading = IsGuidanceHeading(*r);
        row.Parent = row.Heading ? -1 : heading;
        if (row.Heading)
            heading = int(rows.size());
        rows.push_back(row);
    }
    return rows;
}

model::TObjectNode* InsertGuidanceRation(model::TBillNode& ABill, const model::TBillZYItemRec& AEntry,
                                         documents::TBudgetDataBase& ADb, documents::TProjectFile* AFile) {
    auto* unit = dynamic_cast<model::TStructNode*>(ABill.StructNode());
    const QString unitIndex = unit ? unit->DataBaseIndexStr : QString();
    bool scratch = false;
    bool& flag = AFile ? AFile->FileRule->HasAutoCalc : scratch;
    const bool autoCalc = flag;
    model::TObjectNode* placed = nullptr;
    {
        // Restored also when the insertion raises.
        const model::TFlagGuard guard(flag, false);
        TRationSearch s;
        s.Code = AEntry.fCode;
        s.Index = rtl::Trim(AEntry.LibIndex);
        if (s.Index.isEmpty())
            s.Index = ABill.Bid;
        if (s.Index.isEmpty())
            s.Index = unitIndex;
        s.FallbackIndex = unitIndex;
        s.LoadClass = AFile ? AFile->FileRule->BudgetDataBaseIndstr : QString();
        s.UnitIndex = unitIndex;
        s.Prefix = true;
        std::unique_ptr<model::TObjectNode> ration = FetchGuidanceRation(ADb, AFile ? AFile->FileRule.get() : nullptr, s);
        if (!ration)
            return nullptr;
        placed = ration.get();
        model::TObjectNode* last = ABill.GetLastChild2();
        if (last && int(last->Attrib) % 128 == model::saBlank)
            ABill.InsertNodeBefore(last, std::move(ration));
        else
            ABill.AddNode(std::move(ration));
    }
    if (autoCalc)
        placed->Calculate();
    return placed;
}

}  // namespace qv::tools::editing

namespace qv::tools::editing {

QPoint GuidePopupPosition(const QRect& ACell, const QSize& APopup, const QRect& AScreen) {
    QPoint at(ACell.left(), ACell.bottom() + 1);
    if (at.y() + APopup.height() > AScreen.bottom() + 1)
        at.setY(ACell.top() - APopup.height());
    return at;
}

}  // namespace qv::tools::editing
