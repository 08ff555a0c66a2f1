#pragma once
// The libraries the ration window draws on: any number of reference ration libraries in the
// order they were opened (the code lookup asks them in that order), labelled by their file
// name cut before its first ".".

#include <QString>

#include <memory>
#include <vector>

namespace qv::documents {
class TBaseFile;
}
namespace qv::model {
class TObjectNode;
}

namespace qv::libraries {

// The first node below root in pre-order (composition lines skipped) whose code equals the
// code ignoring case; rationsOnly limits it to rations, else to resource items.
model::TObjectNode* FindNodeByCode(model::TObjectNode* root, const QString& code, bool rationsOnly);

class TReferenceLibraries {
public:
    TReferenceLibraries();
    ~TReferenceLibraries();

    static QString LabelOf(const QString& path);
    // The opened library, or null: alreadyOpen when a library of that label is open, else
    // the file could not be read.
    documents::TBaseFile* Open(const QString& path, bool* alreadyOpen = nullptr);
    void Close(const documents::TBaseFile* library);
    int Count() const { return int(FItems.size()); }
    documents::TBaseFile* Library(int index) const;
    QString Label(int index) const;
    // The first-opened library's ration with the code; null when none holds it.
    model::TObjectNode* FindRation(const QString& code) const;

private:
    struct TItem {
        QString Label;
        std::unique_ptr<documents::TBaseFile> File;
    };
    std::vector<TItem> FItems;
};

}  // namespace qv::libraries
