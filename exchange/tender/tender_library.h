#pragma once
// The contract between the program and a regional tender extension library, and the
// program's side of it: the eleven exports (declared once for host and libraries alike),
// the safe loader, the choice among a template's libraries and the project's remembered
// choice ("selecttenderdll").

#include "documents/files/base_file_intf.h"
#include "documents/records/file_rule.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QLibrary;
class QWidget;

namespace qv::documents {
class TBaseFile;
}

namespace qv::exchange {

// The data-model interface version of the program: a library needing more is refused.
constexpr int32_t kTenderInterfaceVersion = 56;
// The wizard's lowest accepted library version.
constexpr int32_t kTenderLowestLibraryVersion = 2;

// The exports. A window handle is a QWidget* (the wizard's empty panel or the main window);
// an input wide string a const QString*, an output one the host's QString*; a file name the
// file system's encoding (QFile::encodeName).
extern "C" {
using TGetVersion = int32_t (*)();
using TGetQuantivaInterfaceVersion = int32_t (*)();
using TShowTenderPlugDialog = bool (*)(void* ParentWnd, int32_t Mode);
using TGetImportTenderFileExtStr = void (*)(QString* Ext);
using TImportTender = bool (*)(void* ParentWnd, model::IBaseFile* Project, const QString* TenderFile);
using TUpdateTender = bool (*)(void* ParentWnd, model::IBaseFile* NewProject, const QString* AnswerFile,
                               model::IBaseFile* OldProject);
using TGethasError = bool (*)();
using TGetTenderFileExtStr = void (*)(QString* Ext);
using TExportTenderProjectFile = bool (*)(void* AppWnd, documents::IProjectFile* Project, const char* FileName);
using TGetBidFileExtStr = void (*)(QString* Ext);
using TExportBidProjectFile = bool (*)(void* AppWnd, documents::IProjectFile* Project, const char* FileName);
}

// The Part's refusal of a library that is missing or not to be trusted.
QString TenderLibraryNotFoundText();

// A name counts only as a bare file name ending in ".so": no "/" or "\", not "." or "..",
// no control characters.
bool IsBareTenderLibraryName(const QString& AName);
// The library's path in the program's executable folder when it may be loaded: a bare
// name whose canonical path is a regular file in that folder, owned by the user or root and
// writable by no one else; empty otherwise.
QString TrustedTenderLibraryPath(const QString& AExeDir, const QString& AName);

// One loaded library for one operation; unloaded when destroyed. Calls into it go through
// Guard, which turns an exception out of the library into a message and a false answer.
class TTenderLibrary {
public:
    TTenderLibrary();
    ~TTenderLibrary();
    TTenderLibrary(const TTenderLibrary&) = delete;
    TTenderLibrary& operator=(const TTenderLibrary&) = delete;

    // Loads the path and resolves the named exports; false (with the reason) when the file
    // does not load or one of them is missing. Nothing is called before every one resolved.
    bool Load(const QString& APath, const QStringList& AExports, QString* AError);
    void Unload();
    bool IsLoaded() const;
    QString Path() const { return FPath; }

    template <class F>
    F Export(const char* AName) const {
        return reinterpret_cast<F>(resolve(AName));
    }

private:
    void* resolve(const char* AName) const;
    std::unique_ptr<QLibrary> FLibrary;
    QString FPath;
};

// Names of the exports each road calls.
QStringList WizardExports(bool AUpdate);
QStringList TenderFileExports();
QStringList BidFileExports();

// Runs a call into a library; an exception out of it shows "招投标扩展组件出错：..." and
// gives false.
bool GuardTenderCall(const std::function<bool()>& ACall);

// The choice among a template's libraries: none for an empty list, the only one without
// asking, otherwise the dialog "选择适合的招投标工具文件"; false when nothing was chosen.
bool SelectTenderLibrary(const QList<documents::TTenderDllPlugin>& AList, int& AIndex);

// The remembered choice, written only when the project has an open compound file and no
// attachment of that name yet (an existing one is kept).
inline const char* const kTenderChoiceAttachment = "selecttenderdll";
bool WriteTenderLibraryChoice(documents::TBaseFile& AProject, const QString& AFileName);
// The first line of the attachment when a library of that name may be loaded from the
// executable folder; empty otherwise.
QString ReadTenderLibraryChoice(documents::TBaseFile& AProject, const QString& AExeDir);

// True when the rule lists at least one library with a non-blank file name.
bool HasNamedTenderLibrary(const documents::TFileRule& ARule);

}  // namespace qv::exchange
