#pragma once
// A project document whose library lookup stands in for the open library database: it knows
// one material line, "{L1}" (中砂), and records every text it is asked for.

#include "documents/files/project_file.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/node_factory.h"

#include <QStringList>

namespace qv::documents::testing {

class TLibraryProject : public TProjectFile {
public:
    QStringList Searches;
    // The line's price and norm price as the library gives them.
    double LibraryPrice = 0;

    std::unique_ptr<model::TObjectNode> SearchLibraryNode(const QString& AText, const QString&) override {
        Searches << AText;
        if (AText != QStringLiteral("{L1}"))
            return nullptr;
        std::unique_ptr<model::TObjectNode> node = CreateObjectNode(model::ntBasic);
        node->Attrib = model::saCL;
        node->View->Code = node->FData->Code = QStringLiteral("L1");
        node->View->Name = node->FData->Name = QStringLiteral("中砂");
        node->View->Amount = node->FData->Amount = 1;
        if (LibraryPrice != 0)
            node->View->Price = node->View->DePrice = LibraryPrice;
        return node;
    }
};

}  // namespace qv::documents::testing
