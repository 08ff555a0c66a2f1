/*
 * Checks, loads and picks a regional extension library, and keeps the picked name as a project
 * attachment. A file name becomes a path in TrustedTenderLibraryPath, and TTenderLibrary::Load
 * takes that path with a list of the exports it must find. Load examines nothing about the path
 * itself, so the path check has to come before it. A remembered name goes through the same check
 * each time it is read back.
 */
#include "exchange/tender/tender_library.h"

#include "app/windows/message_boxes.h"
#include "documents/files/base_file.h"
#include "exchange/tender/select_tender_dll_dlg.h"
#include "model/storage/attach_file_list.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::exchange {

QString TenderLibraryNotFoundText() {
    return QStringLiteral("找不到招投标扩展组件，请确认主程序是否和当前文件地区一致！");
}

// The length test refuses a name that is only ".so", while "a.so" passes. The ending is
// case-sensitive and must come last, so "a.SO" and "a.so.1" are both refused.
bool IsBareTenderLibraryName(const QString& AName) {
    if (AName.isEmpty() || AName == QLatin1String(".") || AName == QLatin1String(".."))
        return false;
    for (const QChar c : AName)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    return AName.endsWith(QLatin1String(".so")) && AName.size() > 3;
}

QString TrustedTenderLibraryPath(const QString& AExeDir, const QString& AName) {
    if (AExeDir.isEmpty() || !IsBareTenderLibraryName(AName))
        return {};
    // Both sides are made canonical so that a program folder reached through a link still compares
    // equal: with /opt/app linked to /srv/app, folder and library both resolve under /srv/app.
    const QString folder = QFileInfo(AExeDir).canonicalFilePath();
    const QFileInfo info(QDir(AExeDir).filePath(AName));
    const QString canonical = info.canonicalFilePath();
    // A link that leads out of the folder, or anything but a regular file, is not loaded.
    if (folder.isEmpty() || canonical.isEmpty() || QFileInfo(canonical).absolutePath() != folder)
        return {};
    struct stat st {};
    if (::stat(QFile::encodeName(canonical).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    if (st.st_uid != ::getuid() && st.st_uid != 0)
        return {};
    // Mode 0755 passes; 0775 leaves the group write bit after the mask and is refused.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return {};
    return canonical;
}

TTenderLibrary::TTenderLibrary() = default;
TTenderLibrary::~TTenderLibrary() { Unload(); }

// The old library goes first, so a failed Load leaves the object empty instead of holding the
// previous one. The new one stays in a local until every name has resolved. AError may be null and
// is not touched on success.
bool TTenderLibrary::Load(const QString& APath, const QStringList& AExports, QString* AError) {
    Unload();
    auto library = std::make_unique<QLibrary>(APath);
    if (!library->load()) {
        if (AError)
            *AError = library->errorString();
        return false;
    }
    for (const QString& name : AExports)
        if (!library->resolve(name.toLatin1().constData())) {
            if (AError)
                *AError = QStringLiteral("招投标扩展组件 %1 缺少接口 %2").arg(QFileInfo(APath).fileName(), name);
            library->unload();
            return false;
        }
    FLibrary = std::move(library);
    FPath = APath;
    return true;
}

// Destroying a QLibrary does not unload it, hence the explicit call before the reset. Function
// pointers obtained through Export must not be used afterwards.
void TTenderLibrary::Unload() {
    if (FLibrary)
        FLibrary->unload();
    FLibrary.reset();
    FPath.clear();
}

bool TTenderLibrary::IsLoaded() const { return FLibrary && FLibrary->isLoaded(); }

void* TTenderLibrary::resolve(const char* AName) const {
    return FLibrary ? reinterpret_cast<void*>(FLibrary->resolve(AName)) : nullptr;
}

// Only the entry point of the chosen mode is listed, so a library without UpdateTender can still
// load for an import.
QStringList WizardExports(bool AUpdate) {
    return {QStringLiteral("GetVersion"), QStringLiteral("GetQuantivaInterfaceVersion"),
            QStringLiteral("ShowTenderPlugDialog"), QStringLiteral("GetImportTenderFileExtStr"),
            AUpdate ? QStringLiteral("UpdateTender") : QStringLiteral("ImportTender"), QStringLiteral("GethasError")};
}

QStringList TenderFileExports() {
    return {QStringLiteral("GetQuantivaInterfaceVersion"), QStringLiteral("GetTenderFileExtStr"),
            QStringLiteral("ExportTenderProjectFile")};
}

QStringList BidFileExports() {
    return {QStringLiteral("GetQuantivaInterfaceVersion"), QStringLiteral("GetBidFileExtStr"),
            QStringLiteral("ExportBidProjectFile")};
}

// False can be the library's own answer or a caught exception; the return value does not tell them
// apart.
bool GuardTenderCall(const std::function<bool()>& ACall) {
    try {
        return ACall();
    } catch (const std::exception& e) {
        app::ShowWarning(QStringLiteral("招投标扩展组件出错：") + QString::fromUtf8(e.what()));
    } catch (...) {
        app::ShowWarning(QStringLiteral("招投标扩展组件出错。"));
    }
    return false;
}

bool SelectTenderLibrary(const QList<documents::TTenderDllPlugin>& AList, int& AIndex) {
    if (AList.isEmpty())
        return false;
    if (AList.size() == 1) {
        AIndex = 0;
        return true;
    }
    TSelectTenderDllDlg dlg(AList);
    // Accepting the dialog with no row selected counts as no choice, and AIndex keeps its old
    // value.
    if (app::ExecDialog(&dlg) != QDialog::Accepted || dlg.SelectedIndex() < 0)
        return false;
    AIndex = dlg.SelectedIndex();
    return true;
}

bool WriteTenderLibraryChoice(documents::TBaseFile& AProject, const QString& AFileName) {
    model::TAttachFileList* list = AProject.AttachFileList.get();
    if (!list || list->GetIndexByFileName(QString::fromLatin1(kTenderChoiceAttachment)) >= 0)
        return false;
    QByteArray text = AFileName.toUtf8();
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    return list->AddFileByStream(QString::fromLatin1(kTenderChoiceAttachment), true, &buffer) >= 0;
}

QString ReadTenderLibraryChoice(documents::TBaseFile& AProject, const QString& AExeDir) {
    model::TAttachFileList* list = AProject.AttachFileList.get();
    const int index = list ? list->GetIndexByFileName(QString::fromLatin1(kTenderChoiceAttachment)) : -1;
    if (index < 0)
        return {};
    const std::optional<QByteArray> content = list->GetFileStream(index);
    if (!content)
        return {};
    // Trimming also drops the carriage return of a Windows line end. Empty content gives an empty
    // name, which the check below refuses.
    const QString name = QString::fromUtf8(*content).section(u'\n', 0, 0).trimmed();
    // The bare name is returned, not the path, so a caller has to resolve it again before loading.
    return TrustedTenderLibraryPath(AExeDir, name).isEmpty() ? QString() : name;
}

bool HasNamedTenderLibrary(const documents::TFileRule& ARule) {
    for (const documents::TTenderDllPlugin& p : ARule.TenderDlls)
        if (!p.FileName.trimmed().isEmpty())
            return true;
    return false;
}

}  // namespace qv::exchange
