/*
 * Keeps the open reference ration libraries and looks rations up in them by code. Each library is
 * known by a label taken from its file name, and the list holds the loaded files, so pointers
 * handed out last only until that library is closed.
 */
#include "libraries/windows/reference_libraries.h"

#include "documents/files/ration_file.h"
#include "model/nodes/basic_node.h"
#include "model/content/obj_data.h"
#include "model/structure/struct_root.h"

#include <QFileInfo>

namespace qv::libraries {

// The walk starts after the root, so the root itself never matches. Letter case is ignored and the
// first match in walking order wins.
model::TObjectNode* FindNodeByCode(model::TObjectNode* root, const QString& code, bool rationsOnly) {
    if (!root || code.isEmpty())
        return nullptr;
    for (model::TObjectNode* n = root->GetNofxNext2(); n; n = n->GetNofxNext2()) {
        const bool kind = rationsOnly ? n->Attrib == model::saRation
                                      : dynamic_cast<model::TBasicNode*>(n) != nullptr;
        if (kind && n->Data()->Code.compare(code, Qt::CaseInsensitive) == 0)
            return n;
    }
    return nullptr;
}

TReferenceLibraries::TReferenceLibraries() = default;
TReferenceLibraries::~TReferenceLibraries() = default;

QString TReferenceLibraries::LabelOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // Cuts at the first dot: "a.b.x" becomes "a". Files in different folders can therefore share a
    // label and count as the same library.
    const int dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

documents::TBaseFile* TReferenceLibraries::Open(const QString& path, bool* alreadyOpen) {
    const QString label = LabelOf(path);
    if (alreadyOpen)
        *alreadyOpen = false;
    for (const TItem& item : FItems)
        if (item.Label == label) {
            if (alreadyOpen)
                *alreadyOpen = true;
            // Null also stands for a failed load; only the flag tells the two apart.
            return nullptr;
        }
    auto file = std::make_unique<documents::TRationFile>();
    if (!file->Loadfromfile(path))
        return nullptr;
    // Added only after loading succeeded, so a failed file never enters the list.
    FItems.push_back({label, std::move(file)});
    return FItems.back().File.get();
}

void TReferenceLibraries::Close(const documents::TBaseFile* library) {
    for (auto it = FItems.begin(); it != FItems.end(); ++it)
        if (it->File.get() == library) {
            FItems.erase(it);
            return;
        }
}

documents::TBaseFile* TReferenceLibraries::Library(int index) const {
    return index >= 0 && index < Count() ? FItems[size_t(index)].File.get() : nullptr;
}

QString TReferenceLibraries::Label(int index) const {
    return index >= 0 && index < Count() ? FItems[size_t(index)].Label : QString();
}

model::TObjectNode* TReferenceLibraries::FindRation(const QString& code) const {
    // Libraries are asked in the order they were opened, so the earliest one wins for a shared
    // code.
    for (const TItem& item : FItems)
        if (model::TObjectNode* n = FindNodeByCode(item.File->StructRoot(), code, true))
            return n;
    return nullptr;
}

}  // namespace qv::libraries
