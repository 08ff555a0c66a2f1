// Page files (".页面"): read into a fresh page; a page that was read takes a new line and
// writes itself out and back.

#include "documents/files/base_file.h"
#include "documents/files/page_file.h"
#include "fuzz/fuzz_support.h"
#include "model/core/budget_exception.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qv::fuzz::EnsureApplication();
    qv::documents::RegisterDocumentClasses();
    try {
        std::unique_ptr<qv::model::TSheetNode> page = qv::documents::ReadPageBytes(qv::fuzz::Bytes(data, size));
        if (page) {
            page->AddNode(qv::model::CreateObjectNode(qv::model::ntBill));
            qv::documents::ReadPageBytes(qv::documents::PageBytes(page.get()));
        }
    } catch (const qv::model::TBudgetException&) {
        // A refusal in the system's words.
    }
    return 0;
}
