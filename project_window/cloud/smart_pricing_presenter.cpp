/*
 * Chooses the group id for a similar-bill query and puts a downloaded composition into a bill.
 * ConfirmSmartPricing holds calculation first, then downloads, copies and trims the rows, and
 * closes them with one blank line. The group price flag is set when the node really is a bill, and
 * the unit is calculated once the hold is over.
 */
#include "project_window/cloud/smart_pricing_presenter.h"

#include "cloud/extras/smart_pricing.h"
#include "documents/files/auto_calc_guard.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"

namespace qv::project_window::cloud_panels {

QString SimilarBillGroupId(const QString& AChosenWorkGroup, const QString& AUserId, const QString& ASourceGroup) {
    if (!ASourceGroup.isEmpty())
        return ASourceGroup;
    return AChosenWorkGroup.isEmpty() ? AUserId : AChosenWorkGroup;
}

bool ConfirmSmartPricing(documents::TProjectFile& AFile, model::TObjectNode& ABill, bool ACover,
                         const TDetailDownload& ADownload) {
    bool taken = false;
    {
        // The inner block ends this hold before the unit's Calc below; a wider scope would run
        // that calculation while still held.
        documents::TAutoCalcGuard held(&AFile);
        if (AFile.FileCalcOption)
            held.Hold(AFile.FileCalcOption->ShowExchangeDlg, false);
        model::TObjectNode* detail = ADownload ? ADownload() : nullptr;
        if (detail) {
            if (ACover)
                while (ABill.NodeCount() > 0)
                    ABill.DeleteNode(0);
            cloud::CopyPricedContent(ABill, *detail, true);
            // Counting down keeps the indexes still to be visited valid after a delete. Old blanks
            // and copied ones both go: A, blank, B becomes A, B before the new blank is added.
            for (int i = ABill.NodeCount() - 1; i >= 0; --i)
                if (ABill.Nodes(i)->Attrib == model::saNone || ABill.Nodes(i)->Attrib == model::saBlank)
                    ABill.DeleteNode(i);
            std::unique_ptr<model::TObjectNode> blank = model::CreateObjectNode(model::ntObject);
            blank->Attrib = model::saBlank;
            ABill.AddNode(std::move(blank));
            if (auto* bill = dynamic_cast<model::TBillNode*>(&ABill))
                bill->SetHasGroupPrice(true);
            taken = true;
        }
    }
    if (auto* unit = dynamic_cast<model::TStructNode*>(ABill.StructNode()))
        unit->Calc();
    return taken;
}

}  // namespace qv::project_window::cloud_panels
