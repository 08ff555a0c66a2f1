/*
 * Produces the tender file and the bid file of a project by calling functions exported from a
 * tender library. Both roads check the project's state, settle on a library, load it, ask it for
 * the file extension, ask the user for a target and then make the export call. Calls into the
 * library go through GuardTenderCall, and a false result from it ends in failure or an empty
 * extension. The window and dialog services come in through TTenderRoadContext, so the roads do
 * not depend on the main window class.
 */
#include "exchange/tender/tender_export.h"

#include "app/system/client_system.h"
#include "app/system/hooks.h"
#include "app/windows/base_childwin.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "exchange/tender/tender_library.h"
#include "model/structure/struct_root.h"

#include <QFile>
#include <QFileInfo>

namespace qv::exchange {

namespace {

constexpr int kSaveVersion = 139;

// Null covers a missing window, a window without a document and a document whose file is of
// another type, so callers need a single test.
documents::TProjectFile* projectOf(app::TBaseChildwin* AWindow) {
    return AWindow && AWindow->Document() ? dynamic_cast<documents::TProjectFile*>(AWindow->Document()->BaseFile())
                                          : nullptr;
}

// Bit 0x80 is masked off before the comparison: 0x82 becomes 2 and counts as checked, 0x81 becomes
// 1 and does not.
bool checkedState(int AState) {
    const int s = AState & 0x7F;
    return s == 2 || s == 3;
}

// The chosen library's trusted path, or empty after the Part's warning.
QString libraryPath(const QString& AExeDir, const QString& AFileName) {
    if (AFileName.trimmed().isEmpty()) {
        app::ShowWarning(QStringLiteral("模板异常，不存在招标扩展。"));
        return {};
    }
    const QString path = TrustedTenderLibraryPath(AExeDir, AFileName.trimmed());
    if (path.isEmpty())
        app::ShowWarning(TenderLibraryNotFoundText());
    return path;
}

// Loads the library with the exports the caller needs, then compares interface versions. False
// means the caller must stop.
bool loadChecked(TTenderLibrary& ALibrary, const QString& APath, const QStringList& AExports) {
    QString error;
    if (!ALibrary.Load(APath, AExports, &error)) {
        app::ShowWarning(error.isEmpty() ? TenderLibraryNotFoundText() : error);
        return false;
    }
    int32_t version = 0;
    if (!GuardTenderCall([&] {
            version = ALibrary.Export<TGetQuantivaInterfaceVersion>("GetQuantivaInterfaceVersion")();
            return true;
        }))
        return false;
    // Only a library that reports a higher version than this program's is refused; an equal or
    // lower one is accepted.
    if (version > kTenderInterfaceVersion) {
        app::ShowWarning(QStringLiteral("软件接口版本过低，请升级计价软件再进行此功能操作"));
        return false;
    }
    return true;
}

// The target of the regional file: the dialog, then the overwrite question; empty stops.
QString askTarget(const TTenderRoadContext& AContext, const QString& AExt, const QString& AProjectPath) {
    if (!AContext.AskSaveFile)
        return {};
    // Both places take the extension, so "abc" gives the filter "abc(*.abc)".
    const QString filter = QStringLiteral("%1(*.%1)").arg(AExt);
    const QString chosen = AContext.AskSaveFile(AExt, filter, ProposedTenderExportName(AExt, AProjectPath),
                                                QFileInfo(AProjectPath).absolutePath());
    if (chosen.isEmpty())
        return {};
    // Declining to overwrite gives the same empty answer as cancelling the dialog; the user is not
    // asked for another name.
    if (QFileInfo::exists(chosen) &&
        !app::ShowMessage(app::TMessageKind::mkOkCancel, QStringLiteral("提示"), QStringLiteral("文件已存在,是否覆盖？")))
        return {};
    return chosen;
}

// The library writes its answer into the local string. The result of the guard is not looked at,
// so after a failed call the extension is whatever the string then holds, normally empty.
QString extension(TTenderLibrary& ALibrary, const char* AExport) {
    QString ext;
    GuardTenderCall([&] {
        ALibrary.Export<TGetTenderFileExtStr>(AExport)(&ext);
        return true;
    });
    return ext;
}

}  // namespace

// SaveAs and RebuildWindowList stay unset here. BuildTenderFile stops at an unsaved project when
// SaveAs is missing, but merely skips a missing RebuildWindowList.
TTenderRoadContext DefaultTenderRoadContext() {
    TTenderRoadContext c;
    c.ExeDir = app::ClientSystem() ? app::ClientSystem()->GetExeDir() : QString();
    c.AppWnd = app::MainWindow();
    c.AskSaveFile = [](const QString& ext, const QString& filter, const QString& proposed, const QString& folder) {
        app::TShareData* share = app::ShareData();
        return share ? share->AskSaveOtherFileName(ext, filter, proposed, folder) : QString();
    };
    return c;
}

// For extension "abc" and project "Road.yss" the proposal is "[abc]Road", without a suffix.
QString ProposedTenderExportName(const QString& AExt, const QString& AProjectPath) {
    return u'[' + AExt + u']' + QFileInfo(AProjectPath).completeBaseName();
}

// The checks run from cheap to costly: state, template type and library choice come before the
// user is asked to save, and the library is loaded last. True means that the export call
// succeeded.
bool BuildTenderFile(app::TBaseChildwin* AWindow, const TTenderRoadContext& AContext) {
    documents::TProjectFile* file = projectOf(AWindow);
    if (!file)
        return false;
    if (!checkedState(file->FileStatusMod())) {
        app::ShowWarning(QStringLiteral("还不能生成招标文件,请先点击检查工程文件。"));
        return false;
    }
    // Bit value 1 of the tender type allows building, so types 1 and 3 pass and 2 is turned away.
    if (!file->FileRule || (file->FileRule->TenderType & 1) == 0) {
        app::ShowWarning(QStringLiteral("不是招标模板不能生成招标项目。"));
        return false;
    }
    int index = -1;
    if (!SelectTenderLibrary(file->FileRule->TenderDlls, index)) {
        app::ShowWarning(QStringLiteral("招投标插件有问题无法生成。"));
        return false;
    }
    const QString path = libraryPath(AContext.ExeDir, file->FileRule->TenderDlls[index].FileName);
    if (path.isEmpty())
        return false;
    // The project needs a file on disk before the library runs, because its path gives the
    // proposed name and folder of the target and is also where the project is saved at the end.
    if (!QFileInfo(AWindow->FileName).isFile()) {
        if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("询问"),
                              QStringLiteral("请先保存文件，再进行生成招标项目操作")))
            return false;
        if (!AContext.SaveAs || !AContext.SaveAs(AWindow))
            return false;
        if (AContext.RebuildWindowList)
            AContext.RebuildWindowList();
    }
    TTenderLibrary library;
    if (!loadChecked(library, path, TenderFileExports()))
        return false;
    bool done = false;
    const QString ext = extension(library, "GetTenderFileExtStr");
    const QString target = askTarget(AContext, ext, AWindow->FileName);
    if (!target.isEmpty()) {
        // The encoded name is held in a variable because the library receives a bare pointer into
        // it, which must stay valid for the whole call.
        const QByteArray name = QFile::encodeName(target);
        const bool ok = GuardTenderCall([&] {
            return library.Export<TExportTenderProjectFile>("ExportTenderProjectFile")(
                AContext.AppWnd, static_cast<documents::IProjectFile*>(file), name.constData());
        });
        if (!ok)
            app::ShowWarning(QStringLiteral("招标文件、投标模板选择错误或接口插件错误，请确认及更新模板接口插件。"));
        done = ok;
    }
    // From here on a cancelled target and a failed export take the same path as a success. A
    // failed save is reported but does not change the returned result.
    library.Unload();
    // The library may have changed the project: it is saved to its own file whatever came of it.
    if (!AWindow->SaveFile(AWindow->FileName, kSaveVersion, false))
        app::ShowError(AWindow->LastError());
    return done;
}

// Unlike BuildTenderFile, this road refuses a modified project instead of offering to save it, and
// does not save the project afterwards.
bool ExportBidFile(app::TBaseChildwin* AWindow, const TTenderRoadContext& AContext) {
    documents::TProjectFile* file = projectOf(AWindow);
    if (!file)
        return false;
    // The masked state is kept because the warning shows that number to the user.
    const int state = file->FileStatusMod() & 0x7F;
    if (!checkedState(state)) {
        app::ShowWarning(QStringLiteral("还不能生成组价文件,请先点击检查工程文件。(%1)").arg(state));
        return false;
    }
    if (AWindow->IsModified()) {
        app::ShowInfo(QStringLiteral("工程文件有修改，请先保存工程文件后再生成组价文件！"));
        return false;
    }
    // A library name obtained for this project takes precedence. Only when it is empty does the
    // template's rule matter, so a project without a rule can still be exported if the name is
    // known.
    QString name = ReadTenderLibraryChoice(*file, AContext.ExeDir);
    if (name.isEmpty()) {
        int index = -1;
        if (!file->FileRule || !SelectTenderLibrary(file->FileRule->TenderDlls, index)) {
            app::ShowWarning(QStringLiteral("招投标插件有问题无法生成。"));
            return false;
        }
        name = file->FileRule->TenderDlls[index].FileName;
    }
    const QString path = libraryPath(AContext.ExeDir, name);
    if (path.isEmpty())
        return false;
    TTenderLibrary library;
    if (!loadChecked(library, path, BidFileExports()))
        return false;
    const QString ext = extension(library, "GetBidFileExtStr");
    const QString target = askTarget(AContext, ext, AWindow->FileName);
    // No target means no export: the function returns false without a warning, and the library
    // object is destroyed on leaving.
    if (target.isEmpty())
        return false;
    const QByteArray encoded = QFile::encodeName(target);
    const bool ok = GuardTenderCall([&] {
        return library.Export<TExportBidProjectFile>("ExportBidProjectFile")(
            AContext.AppWnd, static_cast<documents::IProjectFile*>(file), encoded.constData());
    });
    if (!ok)
        app::ShowWarning(QStringLiteral("招标文件或招标扩展dll出错异常错误。"));
    return ok;
}

}  // namespace qv::exchange
