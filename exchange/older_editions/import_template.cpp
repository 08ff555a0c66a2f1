#include "exchange/older_editions/import_template.h"

#include "app/windows/message_boxes.h"
#include "documents/files/new_from_template.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "model/structure/struct_root.h"

namespace qv::exchange {

namespace {
const QString kFormatError = QStringLiteral("文件格式错误，无法打开。");
}  // namespace

bool HasReadableTemplateRule(const QString& APath) {
    try {
        documents::TFileRule rule;
        return rule.LoadfromStroageFile(APath, QStringLiteral("r"));
    } catch (const std::exception&) {
        return false;
    }
}

bool LoadImportTemplate(const QString& APath, std::unique_ptr<documents::TProjectFile>& AFile,
                        std::unique_ptr<documents::TTemplateCopies>& ACopies) {
    // The project of an earlier template goes first (and its copy with it).
    AFile.reset();
    ACopies.reset();
    if (!HasReadableTemplateRule(APath)) {
        app::ShowError(kFormatError);
        return false;
    }
    documents::TVersion version;
    bool versionRead = false;
    try {
        versionRead = version.LoadfromStroageFile(APath);
    } catch (const std::exception&) {
        versionRead = false;
    }
    if (!versionRead) {
        app::ShowError(kFormatError);
        return false;
    }
    if (version.readfilever >= 140) {
        app::ShowError(QStringLiteral("模板版本太高，无法打开, 请升级你的软件。"));
        return false;
    }
    auto copies = std::make_unique<documents::TTemplateCopies>();
    auto file = std::make_unique<documents::TProjectFile>();
    QString error;
    if (!documents::LoadTemplateCopy(*file, copies->Make(APath), error)) {
        app::ShowError(kFormatError);
        return false;
    }
    try {
        file->SetTemplateLoaded(true);
        file->StructRoot()->LoadAllSheetsByLazy();
    } catch (const std::exception&) {
    }
    if (!file->TemplateLoaded()) {
        app::ShowError(QStringLiteral("文件模板加载出错，可能是格式错误，无法打开。"));
        return false;
    }
    AFile = std::move(file);
    ACopies = std::move(copies);
    return true;
}

}  // namespace qv::exchange
