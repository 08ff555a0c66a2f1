/*
 * Classifies a project template, copies it to a temporary file and loads that copy into a project
 * document. NewProjectFromTemplate chains the steps: the kind decides whether to go on,
 * TTemplateCopies supplies the copy, LoadTemplateCopy reads it, and the pages are pulled into
 * memory before the copy is deleted. Failures come back as false with an error text.
 */
#include "documents/files/new_from_template.h"

#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace qv::documents {

TTemplateKind ReadTemplateKind(const QString& APath) {
    TVersion version;
    try {
        if (!version.LoadfromStroageFile(APath))
            return TTemplateKind::Unreadable;
    } catch (const std::exception&) {
        return TTemplateKind::Unreadable;
    }
    if (version.FileType != model::ftPro)
        return TTemplateKind::NotProject;
    TFileRule rule;
    bool multi = false;
    try {
        multi = rule.LoadfromStroageFile(APath, QStringLiteral("r")) && rule.MultiProject;
    } catch (const std::exception&) {
        multi = false;
    }
    return multi ? TTemplateKind::Multi : TTemplateKind::Single;
}

TTemplateCopies::TTemplateCopies(std::function<QString()> ANewName) : FNewName(std::move(ANewName)) {}

TTemplateCopies::~TTemplateCopies() {
    for (const QString& p : FPaths)
        QFile::remove(p);
}

QString TTemplateCopies::Make(const QString& ASource) {
    QString copy;
    if (FNewName) {
        copy = FNewName();
    } else {
        // A unique name that nobody else takes meanwhile: the reserved file is replaced below.
        QTemporaryFile reserve(QDir::temp().filePath(QStringLiteral("quantiva-template-XXXXXX.yss")));
        // Auto-removal is off because the name must stay reserved on disk after this object is
        // gone.
        reserve.setAutoRemove(false);
        if (!reserve.open())
            return {};
        copy = reserve.fileName();
    }
    if (copy.isEmpty())
        return {};
    QDir().mkpath(QFileInfo(copy).absolutePath());
    // QFile::copy refuses an existing target, so the reserved or left-over file has to go first.
    QFile::remove(copy);
    // Recorded before the copy is tried, so that the destructor also removes what a failed copy
    // may leave behind.
    FPaths << copy;
    return QFile::copy(ASource, copy) ? copy : QString();
}

bool LoadTemplateCopy(TProjectFile& AFile, const QString& ACopy, QString& AError, uint8_t AMode) {
    bool loaded = false;
    try {
        // Make reports failure by an empty path, which counts here as a load that failed.
        loaded = !ACopy.isEmpty() && AFile.LoadfromfileEx(ACopy, AMode, false);
    } catch (const std::exception&) {
        loaded = false;
    }
    if (!loaded)
        AError = QStringLiteral("文件损坏，不能新建");
    return loaded;
}

bool NewProjectFromTemplate(const QString& ATemplate, TProjectFile& AFile, QString& AError) {
    switch (ReadTemplateKind(ATemplate)) {
    case TTemplateKind::Unreadable:
        AError = QStringLiteral("文件损坏，不能新建");
        return false;
    case TTemplateKind::NotProject:
        AError = QStringLiteral("文件类型出错，不能新建");
        return false;
    case TTemplateKind::Multi:
        AError = QStringLiteral("多工程模板须先编辑工程结构");
        return false;
    case TTemplateKind::Single:
        break;
    }
    // Declared outside the load and page steps: the copy must exist until the waiting pages are
    // read, and is removed on return.
    TTemplateCopies copies;
    if (!LoadTemplateCopy(AFile, copies.Make(ATemplate), AError))
        return false;
    // Every page in memory: what is added to a page of a unit still waiting in the work copy
    // would not be saved with it.
    try {
        if (AFile.StructRoot()->LoadAllSheetsByLazy())
            return true;
    } catch (const std::exception&) {
    }
    AError = QStringLiteral("文件损坏，不能新建");
    return false;
}

}  // namespace qv::documents
