#include "project_window/bills/launchers/page_files.h"

#include "model/core/budget_exception.h"
#include "model/core/model_types.h"
#include "model/nodes/sheet_node.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

namespace qv::project_window {

std::unique_ptr<model::TSheetNode> ReadPageFile(const QString& APath) {
    QFile in(APath);
    if (!in.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray bytes = in.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    auto page = std::make_unique<model::TSheetNode>();
    try {
        if (!page->LoadfromStream(&buffer))
            return nullptr;
    } catch (const model::TBudgetException&) {
        return nullptr;
    }
    return page;
}

bool WritePageFile(model::TSheetNode* APage, const QString& APath) {
    if (!APage)
        return false;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!APage->SaveToStream(&buffer, model::CurrentFileVersion))
            return false;
    }
    QSaveFile out(APath);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return false;
    return out.commit();
}

}  // namespace qv::project_window
