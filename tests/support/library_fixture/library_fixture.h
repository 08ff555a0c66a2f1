#pragma once
// A library document built in code and saved as a library file the way a library document
// saves itself: the version record "a", the tree under "root" (pages scrambled from
// version 70 on, as library pages are) and the data index "x" rebuilt from the tree.

#include "documents/library/data_index.h"
#include "documents/files/version.h"
#include "model/core/model_document.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_root.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace qv::model {
class TSheetNode;
}

namespace qv::test {

// Registers the structure and node-kind classes with the node factory while it lives.
class TLibraryClasses {
public:
    TLibraryClasses();
    ~TLibraryClasses();
    TLibraryClasses(const TLibraryClasses&) = delete;
    TLibraryClasses& operator=(const TLibraryClasses&) = delete;
};

class TLibraryBuilder : public model::TModelDocument, public model::TStructDocumentSite {
public:
    explicit TLibraryBuilder(model::TFileType AType);
    ~TLibraryBuilder() override;

    model::TStructRoot* Root() const { return fRoot.get(); }
    documents::TVersion& Version() { return fVersion; }
    documents::TDataIndex& Index() { return fIndex; }
    // False: pages are written without the scramble even from version 70 on.
    bool Scramble = true;

    model::TStructNode* AddUnit(model::TStructNode* AParent, const QString& AName);
    model::TSheetNode* AddPage(model::TStructNode* AParent, const QString& ATitle);
    // A line of the node class of its kind, with its library record filled.
    model::TObjectNode* AddLine(model::TObjectNode* AParent, model::TAttrib AKind,
                                const QString& ACode, const QString& AName,
                                const QString& AUnits = {}, double APrice = 0,
                                const QString& ASpec = {});

    // A stored report of the root's kind that SaveDocument writes with the document: one
    // data source of kind ADataKind (the row-kind choices of that kind, AChecked ticked).
    void AddReport(const QString& AName, int ADataKind = 0, const QByteArray& ATemplate = {},
                   const QStringList& AChecked = {});

    // Rebuilds the index and writes the library file at AVersion.
    bool Save(const QString& APath, int AVersion = model::CurrentFileVersion);
    // Writes the tree as a whole library document of its kind (bill, ration or resource
    // library), the way the library windows open and save it: the document's own streams
    // (file options, lists) around a copy of the tree.
    bool SaveDocument(const QString& APath);

    // TStructDocumentSite
    bool IsLibraryFile() const override { return Scramble; }
    int FormatVersion() const override { return fVersionWritten; }
    model::TStructNode* StructRoot() override { return fRoot.get(); }

private:
    std::unique_ptr<model::TStructRoot> fRoot;
    documents::TVersion fVersion;
    documents::TDataIndex fIndex;
    int fVersionWritten = model::CurrentFileVersion;
    struct TStoredReport {
        QString Name;
        int DataKind;
        QByteArray Template;
        QStringList Checked;
    };
    QList<TStoredReport> fReports;
};

// The stored bytes of a stream of a compound file ("root/u1/s1"); empty when missing.
QByteArray StoredStream(const QString& AFile, const QString& APath);
// Replaces the bytes of a stream of a compound file.
bool ReplaceStoredStream(const QString& AFile, const QString& APath, const QByteArray& ABytes);

}  // namespace qv::test
