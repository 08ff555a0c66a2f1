#include "app/windows/child_document.h"

#include "app/windows/auto_save_thread.h"
#include "app/windows/share_data.h"
#include "documents/files/base_file.h"
#include "documents/files/basic_file.h"
#include "documents/files/bill_file.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "documents/files/ration_file.h"
#include "documents/files/version.h"
#include "model/structure/budget_column.h"
#include "model/core/budget_exception.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_root.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace qv::app {

namespace {

// A complete backup already written by the document; copying it is all that is left.
class TFileSnapshot : public IBackupSnapshot {
public:
    explicit TFileSnapshot(QString path) : FPath(std::move(path)) {}
    ~TFileSnapshot() override { QFile::remove(FPath); }
    bool WriteTo(const QString& path, QString* error) override {
        QFile::remove(path);
        if (QFile::copy(FPath, path))
            return true;
        if (error)
            *error = QStringLiteral("备份文件写入失败：") + path;
        return false;
    }

private:
    QString FPath;
};

template <class F>
bool guarded(QString* error, F&& f) {
    try {
        return f();
    } catch (const model::TBudgetException& e) {
        if (error)
            *error = e.Message();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    return false;
}

documents::TProjectFile* asProject(documents::TBaseFile* f) {
    return dynamic_cast<documents::TProjectFile*>(f);
}

}  // namespace

TFileDocument::TFileDocument(std::unique_ptr<documents::TBaseFile> file) : FFile(std::move(file)) {
    // The window's document is the one that edits the file: it holds it.
    FFile->HoldFile = true;
    FFile->OnWriteLog = [this](void*, const QString& text) {
        if (OnWriteLog)
            OnWriteLog(text);
    };
    FFile->OnUpdateModified = [this](void*, bool) {
        if (OnUpdateModified)
            OnUpdateModified();
    };
}

TFileDocument::~TFileDocument() = default;

int TFileDocument::FileType() const { return FFile->FileType; }
bool TFileDocument::IsModified() const { return FFile->Modified; }
void TFileDocument::SetModified(bool value) { FFile->SetModified(value); }

bool TFileDocument::LoadFile(const QString& path, bool untitled, bool damaged, QString* error) {
    return guarded(error, [&] {
        if (FFile->LoadfromfileEx(path, untitled ? 1 : 0, damaged))
            return true;
        if (error)
            *error = FFile->LastError;
        return false;
    });
}

bool TFileDocument::SaveFile(const QString& path, int version, bool flag, int mode,
                             QString* error) {
    return guarded(error, [&] {
        if (FFile->SavetofileEx(path, version, flag, static_cast<uint8_t>(mode)))
            return true;
        if (error)
            *error = FFile->LastError;
        return false;
    });
}

std::shared_ptr<IBackupSnapshot> TFileDocument::TakeBackupSnapshot() {
    // In the run's private folder, which a later start removes when this run was killed.
    const QString folder = model::TStructRoot::GetTempDir();
    QTemporaryFile reserve((folder.isEmpty() ? QDir::tempPath() : folder) +
                           QStringLiteral("/backup-XXXXXX"));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        return nullptr;
    const QString path = reserve.fileName();
    reserve.close();
    auto snapshot = std::make_shared<TFileSnapshot>(path);
    QString error;
    if (!SaveFile(path, kBackupFileVersion, true, 1, &error)) {
        if (OnWriteLog)
            OnWriteLog(error);
        return nullptr;
    }
    return snapshot;
}

documents::TVersion& TFileDocument::Version() { return *FFile->Version; }
bool TFileDocument::HasAutoCalc() const { return FFile->HasAutoCalc(); }
QString TFileDocument::AdminPasswd() const { return FFile->FileRule->AdminPasswd; }
void TFileDocument::SetEditPasswd(const QString& value) { FFile->FileRule->EditPasswd = value; }
QString TFileDocument::EditPasswd() const { return FFile->FileRule->EditPasswd; }

void TFileDocument::SetTemplateLoaded(bool value) {
    if (documents::TProjectFile* p = asProject(FFile.get()))
        p->SetTemplateLoaded(value);
}

bool TFileDocument::TemplateLoaded() const {
    documents::TProjectFile* p = asProject(FFile.get());
    return !p || p->TemplateLoaded();
}

bool TFileDocument::LoadAllPages(QString* error) {
    return guarded(error, [&] { return FFile->StructRoot()->LoadAllSheetsByLazy(); });
}

QString TFileDocument::RootName() const {
    return FFile->StructRoot()->View->GetName();
}

model::TObjectNode* TFileDocument::StructureRoot() { return FFile->StructRoot(); }
model::TBudgetColumn* TFileDocument::ColumnSet() { return FFile->Columns.get(); }

model::TBudgetColumn* TFileDocument::SecondColumnSet() {
    auto* project = dynamic_cast<documents::TProjectFile*>(FFile.get());
    return project ? project->SummaryColumns.get() : nullptr;
}

bool TFileDocument::ShowStructure() const {
    documents::TProjectFile* p = asProject(FFile.get());
    return !p || p->ShowProjectStructure;
}

bool TFileDocument::MultiProject() const {
    return asProject(FFile.get()) && FFile->FileRule->MultiProject;
}

void TFileDocument::KeepSavedFile(bool keep) {
    if (keep)
        FFile->AdoptSavedFile();
    else
        FFile->DropSavedFile();
}

void TFileDocument::ReleaseFile() { FFile->ReleaseFile(); }

bool TFileDocument::OpenRefusedInUse() const { return FFile->OpenRefusedInUse; }

std::unique_ptr<IChildDocument> CreateFileDocument(int kind) {
    documents::RegisterDocumentClasses();
    std::unique_ptr<documents::TBaseFile> file;
    switch (kind) {
    case 1: file = std::make_unique<documents::TProjectFile>(); break;
    case 2: file = std::make_unique<documents::TBillFile>(); break;
    case 3: file = std::make_unique<documents::TRationFile>(); break;
    case 4: file = std::make_unique<documents::TBasicFile>(); break;
    default: return nullptr;
    }
    // Every document reaches the libraries through the program's one library database.
    if (TShareData* data = ShareData())
        file->DataBase = data->BudgetDataBase.get();
    return std::make_unique<TFileDocument>(std::move(file));
}

}  // namespace qv::app
