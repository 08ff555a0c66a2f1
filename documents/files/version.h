#pragma once
// The version record: the small header stream "a" at the root of every document file and
// every single-node file. It tells the format version of the rest of the file, the kind of
// document, who wrote it and the work-flow state, and it is read alone (without opening the
// document) by previews, the open command, the library index and the collaboration commands.
//
// The stream is stored as it is (not compressed) so that a header read stays cheap.

#include "documents/files/document_interfaces.h"
#include "model/core/custom_node.h"
#include "model/core/model_types.h"

#include <QList>
#include <QString>
#include <functional>

class QIODevice;

namespace qv::cfb {
class Storage;
}
namespace qv::filer {
class TReader;
class TWriter;
}  // namespace qv::filer

namespace qv::documents {

// The format version this program writes by default, and the data-model interface version
// that scripts and libraries holding the document's interfaces are told.
inline constexpr int gcfileVersion = model::CurrentFileVersion;
inline constexpr int gcInterfaceVersion = 56;

// Work-flow state of a document.
enum TFileStatusMod : int32_t { fstEdit = 0, fstCalc = 1, fstCheck = 2, fstPrint = 3 };

// One row of the table of format versions.
struct TVersionInfo {
    int Version;        // format version
    int ReportVersion;  // report-template format version that goes with it
    QString Caption;    // shown to the user
    bool Offered;       // listed when a document is saved as an older version
};

// Versions 45 to 139, ascending, without gaps.
const QList<TVersionInfo>& VersionTable();
// The row of a version; nullptr outside the table.
const TVersionInfo* FindVersionInfo(int version);

class TVersion : public model::TCustomNode,
                 public virtual model::IFileStroage,
                 public virtual IVersion {
public:
    // The name of the record's stream.
    static QString StreamName() { return QStringLiteral("a"); }
    // A stored record larger than this is damaged; a header read never allocates beyond it.
    static constexpr qint64 MaxStreamSize = qint64(1) << 20;

    explicit TVersion(model::TFileType AFileType = model::ftNone);

    // Fields in stream order.
    int readfilever = gcfileVersion;  // after a read: the file's; after a write: the version written
    model::TFileType FileType = model::ftNone;
    int Reserved1 = 0;
    int Reserved2 = 0;
    QString InstallDirName;
    QString ReservedText;
    int StatusMod = fstEdit;
    // Stored in protected form; a clear value from an older file is accepted until the next
    // write replaces it by its hash.
    QString OpenPassword;
    double SaveTime = 0;
    QString CreatedByVersion;
    QString SavedByVersion;
    model::TNodeType NodeClassKind = model::ntNone;
    model::TAttrib NodeKind = model::saNone;
    int ProductNo = -1;          // > 33
    int ModuleNo = -1;           // > 33
    QString TemplateMark;        // > 75
    bool IsCloudProject = false; // > 101
    QString SaveAccount;         // > 126
    bool ReservedFlag = false;   // >= 130
    int CloudVersion = 1;        // > 130

    // The open storage of the owning document, for SetStatusMod; unset for a free-standing
    // record.
    std::function<cfb::Storage*()> OnGetOwnerStorage;

    // The field sequence. A read error ends the read with false; the fields read so far keep
    // their new values.
    bool ReadFromReader(filer::TReader& Reader);
    // Writes Version itself first, stamps SaveTime with the current local time.
    void WriteToWriter(filer::TWriter& Writer, int Version);
    // Rewinds and reads the record.
    bool ReadFromStream(QIODevice* AStream);

    // The stream "a" of the storage (the name argument of the storage protocol is not used);
    // false when it is missing, too large or unreadable.
    bool LoadfromStroage(cfb::Storage* Storage, const QString& AName = {}, int Aver = 0) override;
    // Creates or replaces the stream "a" at Version (0: the record's own readfilever).
    bool SavetoStroage(cfb::Storage* Storage, const QString& AName, int Version) override;
    bool SavetoStroage(cfb::Storage* Storage, int Version) { return SavetoStroage(Storage, {}, Version); }
    // Header-only read: the compound file is opened read-only and shared, so previews work on
    // read-only files and never block another program. False when the file is missing, not a
    // compound file, damaged or its record unreadable. A too new record is read normally.
    bool LoadfromStroageFile(const QString& FileName, const QString& AName = {}) override;
    // Rewrites the header of a compound file at readfilever without touching its other
    // streams; a missing file is created, a file that is not a compound file is left alone.
    bool SavetoStroageFile(const QString& FileName);
    // The record at version 139 as a plain file (values only), and its reader.
    bool Savetofile(const QString& FileName) override;
    bool Loadfromfile(const QString& FileName) override;

    // Stores a changed state and, with an owning document, rewrites its stream "a" at once.
    void SetStatusMod(int Value);

    // IVersion
    int32_t GetInterfaceVersion() override { return gcInterfaceVersion; }
    int32_t GetCurrentFileVersion() override { return gcfileVersion; }
    int32_t GetReserved1() override { return Reserved1; }
    int32_t GetStatusMod() override { return StatusMod; }
    QString GetInstallDirName() override { return InstallDirName; }
    int32_t GetReserved2() override { return Reserved2; }
    QString GetReservedText() override { return ReservedText; }
    int32_t GetFileType() override { return FileType; }
    double GetSaveTime() override { return SaveTime; }
    QString GetTemplateMark() override { return TemplateMark; }
    QString GetSaveAccount() override { return SaveAccount; }

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;
};

// Header read for the open command: false with the reason in the system's words, also for
// a file written by a newer program.
bool ReadVersionHeader(const QString& FileName, TVersion& Version, QString* AError = nullptr);

}  // namespace qv::documents
