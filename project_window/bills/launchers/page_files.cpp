/*
 * Moves one page between disk and memory as the whole content of a file; the byte format belongs
 * to documents::ReadPageBytes and PageBytes.
 */
#include "project_window/bills/launchers/page_files.h"

#include "documents/files/page_file.h"
#include "model/nodes/sheet_node.h"

#include <QFile>
#include <QSaveFile>

namespace qv::project_window {

std::unique_ptr<model::TSheetNode> ReadPageFile(const QString& APath) {
    QFile in(APath);
    if (!in.open(QIODevice::ReadOnly))
        return nullptr;
    return documents::ReadPageBytes(in.readAll());
}

bool WritePageFile(model::TSheetNode* APage, const QString& APath) {
    const QByteArray bytes = documents::PageBytes(APage);
    if (bytes.isEmpty())
        return false;
    QSaveFile out(APath);
    // A short write returns before commit(), and QSaveFile then drops its temporary file.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return false;
    return out.commit();
}

}  // namespace qv::project_window
