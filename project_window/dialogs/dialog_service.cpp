#include "project_window/dialogs/dialog_service.h"

#include "model/object_node.h"
#include "model/struct_node.h"
#include "project_window/dialogs/pickers.h"

namespace qv::project_window {

bool IProjectDialogs::Available(TProjectDialog ADialog) const {
    return ADialog == TProjectDialog::PasteTarget || ADialog == TProjectDialog::UnitChoice;
}

model::TStructNode* IProjectDialogs::PasteTarget(documents::TProjectFile* AFile,
                                                 model::TStructNode* ANode) {
    return ShowProStructDlg(AFile, ANode);
}

bool IProjectDialogs::UnitChoice(model::TObjectNode* ABill) { return ShowExchangeBillNodeDlg(ABill); }

std::unique_ptr<model::TObjectNode> IProjectDialogs::ProvisionalItem(const QString&, int) {
    return nullptr;
}

std::unique_ptr<model::TObjectNode> IProjectDialogs::RationToBill(model::TObjectNode*) {
    return nullptr;
}

namespace {
std::unique_ptr<IProjectDialogs>& instance() {
    static std::unique_ptr<IProjectDialogs> dialogs = std::make_unique<IProjectDialogs>();
    return dialogs;
}
}  // namespace

IProjectDialogs& ProjectDialogs() { return *instance(); }

void SetProjectDialogs(std::unique_ptr<IProjectDialogs> ADialogs) {
    instance() = ADialogs ? std::move(ADialogs) : std::make_unique<IProjectDialogs>();
}

}  // namespace qv::project_window
