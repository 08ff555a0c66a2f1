/*
 * Converts a page to and from its bare stream bytes through an in-memory buffer.
 */
#include "documents/files/page_file.h"

#include "model/core/budget_exception.h"
#include "model/core/model_types.h"
#include "model/nodes/sheet_node.h"

#include <QBuffer>

namespace qv::documents {

std::unique_ptr<model::TSheetNode> ReadPageBytes(const QByteArray& ABytes) {
    QByteArray bytes = ABytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    auto page = std::make_unique<model::TSheetNode>();
    // A stream can fail by a false result or by a TBudgetException; both give null, while other
    // exceptions pass to the caller.
    try {
        if (!page->LoadfromStream(&buffer))
            return nullptr;
    } catch (const model::TBudgetException&) {
        return nullptr;
    }
    return page;
}

QByteArray PageBytes(model::TSheetNode* APage) {
    QByteArray bytes;
    if (!APage)
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Bytes written before a failure are dropped, so no caller gets part of a page.
    if (!APage->SaveToStream(&buffer, model::CurrentFileVersion))
        return {};
    return bytes;
}

}  // namespace qv::documents
