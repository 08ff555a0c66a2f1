#include "project_window/bills/bill_dialogs.h"

#include "model/nodes/object_node.h"

namespace qv::project_window {

namespace {
std::unique_ptr<IBillGridDialogs>& instance() {
    static std::unique_ptr<IBillGridDialogs> dialogs = MakeEditingBillDialogs();
    return dialogs;
}
}  // namespace

std::unique_ptr<model::TObjectNode> IBillGridDialogs::NewTempNode(model::TObjectNode*) { return nullptr; }
std::unique_ptr<model::TObjectNode> IBillGridDialogs::NewScriptNode(model::TObjectNode*) { return nullptr; }

IBillGridDialogs& BillGridDialogs() { return *instance(); }

void SetBillGridDialogs(std::unique_ptr<IBillGridDialogs> ADialogs) {
    instance() = ADialogs ? std::move(ADialogs) : MakeEditingBillDialogs();
}

}  // namespace qv::project_window
