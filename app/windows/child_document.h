#pragma once
// The document of a document window over the document classes (project, bill, ration and
// resource library files).

#include "app/windows/base_childwin.h"

#include <memory>

namespace qv::documents {
class TBaseFile;
}

namespace qv::app {

// Binds one document file object to the window-side seam.
class TFileDocument : public IChildDocument {
public:
    explicit TFileDocument(std::unique_ptr<documents::TBaseFile> file);
    ~TFileDocument() override;

    documents::TBaseFile* File() const { return FFile.get(); }

    int FileType() const override;
    bool IsModified() const override;
    void SetModified(bool value) override;
    bool LoadFile(const QString& path, bool untitled, bool damaged, QString* error) override;
    bool SaveFile(const QString& path, int version, bool flag, int mode, QString* error) override;
    // The backup is written here, on the main thread, as the document's own backup save
    // into a private file; the thread only copies that file into place.
    std::shared_ptr<IBackupSnapshot> TakeBackupSnapshot() override;
    documents::TVersion& Version() override;
    bool HasAutoCalc() const override;
    QString AdminPasswd() const override;
    void SetEditPasswd(const QString& value) override;
    QString EditPasswd() const override;
    void SetTemplateLoaded(bool value) override;
    bool TemplateLoaded() const override;
    bool LoadAllPages(QString* error) override;
    QString RootName() const override;
    model::TObjectNode* StructureRoot() override;
    model::TBudgetColumn* ColumnSet() override;
    model::TBudgetColumn* SecondColumnSet() override;
    bool ShowStructure() const override;
    bool MultiProject() const override;
    void KeepSavedFile(bool keep) override;
    void ReleaseFile() override;
    bool OpenRefusedInUse() const override;
    documents::TBaseFile* BaseFile() override { return FFile.get(); }

private:
    std::unique_ptr<documents::TBaseFile> FFile;
};

// A new empty document of a kind (1 project .. 4 resource library); null for other kinds.
std::unique_ptr<IChildDocument> CreateFileDocument(int kind);

}  // namespace qv::app
