/*
 * Reads and writes the document header record and holds the table of format versions. Every load
 * path ends in ReadFromReader and every save path in WriteToWriter, whether the bytes sit in a
 * compound-file stream or in a plain file; the two must list the same fields in the same order
 * under the same version gates, because the data carries no field tags. readfilever is the shared
 * state: a read sets it from the data, a write sets it to the version written, and saves without
 * an explicit version reuse it. ReadVersionHeader puts the existence and too-new checks around the
 * header-only load.
 */
#include "documents/files/version.h"

#include "model/storage/storage_utils.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"
#include "platform/secret/secret.h"
#include "platform/storage/compound_file.h"

#include <QFileInfo>
#include <QSaveFile>

namespace qv::documents {

namespace {

QList<TVersionInfo> buildVersionTable() {
    struct Suffix {
        int version;
        const char* text;
    };
    static const Suffix suffixes[] = {
        {45, " 2010-5-25"}, {46, " 2010-5-26"}, {47, " 2010-5-27"}, {48, " 2010-6-7"},
        {49, " 2010-6-8"}, {50, " 2010-6-12"}, {51, " 2010-6-17"}, {52, " 2010-6-22"},
        {53, " 2010-6-25"}, {54, " 2010-6-28"}, {55, " 2010-7-1"}, {56, " 2010-7-1"},
        {57, " 2010-7-5"}, {58, " 2010-7-7"}, {59, " 2010-7-8"}, {60, " 2010-7-15"},
        {61, " 2010-7-16"}, {62, " 2010-7-17"}, {63, " 2010-7-23"}, {64, " 2010-7-30"},
        {65, " 2010-8-16"}, {66, " 2010-9-2"}, {67, " 2010-9-20"}, {68, " 2010-9-21"},
        {69, " 2010-10-20 软件版本:1.4.3"}, {70, " 2010-11-1  软件版本:1.5.0"},
        {71, " 2010-11-8"}, {72, " 2010-11-9 软件版本:1.6.0"},
        {73, " 2010-11-18 软件版本:1.7.1"}, {74, " 2010-12-15 软件版本:1.8.1"},
        {75, " 2011-1-11 软件版本:1.9.7"}, {76, " 2011-6-16 软件版本:1.10.6"},
        {84, " 2011-9-23 软件版本:2.0.0"}, {94, " 2011-2-15 软件版本:2.1.0"},
        {101, " 2012-7-5 软件版本2.4.2"}, {103, " Marquel2.2"},
        {104, " 2012.07.25 发布版本：2.4.3"}, {110, " 2012-11-21 ：发布版本：3.0.0"},
        {112, " 发布版本：3.1.0"}, {113, " 发布版本：3.1.2"}, {114, " 发布版本：3.2.0"},
        {116, " 发布版本：3.2.3"}, {117, " 发布版本：3.3.0"}, {120, " 发布版本：3.4.4"},
        {121, " 发布版本：3.4.5"}, {123, " 发布版本：3.5.7"}, {125, " 发布版本：3.6.3"},
        {126, " 发布版本：3.6.4"}, {130, " 发布版本：3.6.8 "},
        {133, " 发布版本：Tesmor云1.0.10"}, {136, " 发布版本：Tesmor云1.2.6"},
        {138, " 发布版本：Tesmor云1.4.8"},
    };
    // Both ends of a range are included, so a single version is written as a pair such as {50,
    // 50}.
    auto in = [](int v, std::initializer_list<std::pair<int, int>> ranges) {
        for (const auto& [from, to] : ranges)
            if (v >= from && v <= to)
                return true;
        return false;
    };
    QList<TVersionInfo> table;
    // One row per number, even for versions that are not offered: FindVersionInfo computes its
    // index from the version and needs an unbroken sequence. Raising gcfileVersion adds rows by
    // itself; without further entries they get report version 29, are offered and have a caption
    // ending at the bracket.
    for (int v = 45; v <= gcfileVersion; ++v) {
        TVersionInfo row;
        row.Version = v;
        // Each limit is the last format version of its step, so the order of the tests matters:
        // 109 gives 18, 110 gives 22, 111 to 117 give 24, and everything from 129 on gives 29.
        row.ReportVersion = v <= 91 ? 17 : v <= 109 ? 18 : v == 110 ? 22 : v <= 117 ? 24
                          : v <= 121 ? 25 : v <= 124 ? 26 : v <= 127 ? 27 : v == 128 ? 28 : 29;
        row.Offered = !in(v, {{50, 50}, {55, 55}, {67, 68}, {71, 71}, {77, 83}, {85, 93},
                              {95, 100}, {102, 103}, {105, 109}, {111, 111}, {124, 124},
                              {127, 127}, {135, 135}, {139, 139}});
        QString suffix;
        for (const Suffix& s : suffixes)
            if (s.version == v)
                suffix = QString::fromUtf8(s.text);
        // These versions have no text of their own and get a single trailing blank. Others without
        // text, such as 85 or 102, keep a caption that ends at the closing bracket.
        if (suffix.isEmpty() && in(v, {{77, 83}, {111, 111}, {115, 115}, {118, 119}, {122, 122},
                                       {124, 124}, {127, 129}, {131, 132}, {134, 135},
                                       {137, 137}, {139, 139}}))
            suffix = QStringLiteral(" ");
        row.Caption = QStringLiteral("创建的版本 (") + rtl::IntToStr(v) + QStringLiteral(")") + suffix;
        table << row;
    }
    return table;
}

}  // namespace

const QList<TVersionInfo>& VersionTable() {
    // Built on the first call and never changed afterwards, so the row pointers from
    // FindVersionInfo stay valid.
    static const QList<TVersionInfo> table = buildVersionTable();
    return table;
}

const TVersionInfo* FindVersionInfo(int version) {
    const QList<TVersionInfo>& table = VersionTable();
    // The first row is version 45, so version 84 is found at index 39; a version below 45 gives a
    // negative index and ends as nullptr.
    const int index = version - table.first().Version;
    return index >= 0 && index < table.size() ? &table[index] : nullptr;
}

TVersion::TVersion(model::TFileType AFileType) : FileType(AFileType) {}

bool TVersion::GetInterface(const TGUID& iid, void** obj) {
    if (iid == model::IFileStroage::IID) {
        *obj = static_cast<model::IFileStroage*>(this);
        return true;
    }
    return TCustomNode::GetInterface(iid, obj);
}

// Fields that the stored version does not have are left as they are, so they show their defaults
// only when the record was fresh before the read.
bool TVersion::ReadFromReader(filer::TReader& Reader) {
    try {
        readfilever = Reader.ReadInteger();
        // Only the low byte of the stored integer is kept for the enumerations; a stored 257 would
        // become 1.
        FileType = static_cast<model::TFileType>(static_cast<uint8_t>(Reader.ReadInteger()));
        Reserved1 = Reader.ReadInteger();
        Reserved2 = Reader.ReadInteger();
        InstallDirName = Reader.ReadString();
        ReservedText = Reader.ReadString();
        StatusMod = Reader.ReadInteger();
        OpenPassword = Reader.ReadString();
        SaveTime = Reader.ReadDate();
        CreatedByVersion = Reader.ReadString();
        SavedByVersion = Reader.ReadString();
        NodeClassKind = static_cast<model::TNodeType>(static_cast<uint8_t>(Reader.ReadInteger()));
        NodeKind = static_cast<model::TAttrib>(static_cast<uint8_t>(Reader.ReadInteger()));
        // The gates follow the version just read, not the program's own. A record of version 101
        // has the TemplateMark but ends before IsCloudProject.
        const int v = readfilever;
        if (v > 33) {
            ProductNo = Reader.ReadInteger();
            ModuleNo = Reader.ReadInteger();
        }
        if (v > 75)
            TemplateMark = Reader.ReadString();
        if (v > 101)
            IsCloudProject = Reader.ReadBoolean();
        if (v > 126)
            SaveAccount = Reader.ReadString();
        // This gate includes 130 while the next one does not: a version 130 record ends with
        // ReservedFlag and has no CloudVersion.
        if (v >= 130)
            ReservedFlag = Reader.ReadBoolean();
        if (v > 130)
            CloudVersion = Reader.ReadInteger();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TVersion::WriteToWriter(filer::TWriter& Writer, int Version) {
    // A clear password from an older file goes out protected, and stays so in memory.
    if (!OpenPassword.isEmpty() && !secret::isPasswordHash(OpenPassword))
        OpenPassword = secret::hashPassword(OpenPassword);
    // From here on the record counts as one of this version, which later saves at readfilever rely
    // on.
    readfilever = Version;
    Writer.WriteInteger(Version);
    Writer.WriteInteger(FileType);
    Writer.WriteInteger(Reserved1);
    Writer.WriteInteger(Reserved2);
    Writer.WriteString(InstallDirName);
    Writer.WriteString(ReservedText);
    Writer.WriteInteger(StatusMod);
    Writer.WriteString(OpenPassword);
    SaveTime = rtl::Now();
    Writer.WriteDate(SaveTime);
    Writer.WriteString(CreatedByVersion);
    Writer.WriteString(SavedByVersion);
    Writer.WriteInteger(NodeClassKind);
    Writer.WriteInteger(NodeKind);
    // Saving at an older version leaves the newer fields out of the stream but not out of memory:
    // at 126, SaveAccount, ReservedFlag and CloudVersion are not written. Any change to a gate
    // here needs the same change in ReadFromReader.
    if (Version > 33) {
        Writer.WriteInteger(ProductNo);
        Writer.WriteInteger(ModuleNo);
    }
    if (Version > 75)
        Writer.WriteString(TemplateMark);
    if (Version > 101)
        Writer.WriteBoolean(IsCloudProject);
    if (Version > 126)
        Writer.WriteString(SaveAccount);
    if (Version >= 130)
        Writer.WriteBoolean(ReservedFlag);
    if (Version > 130)
        Writer.WriteInteger(CloudVersion);
    Writer.FlushBuffer();
}

bool TVersion::ReadFromStream(QIODevice* AStream) {
    if (!AStream || !AStream->seek(0))
        return false;
    filer::TReader reader(AStream);
    return ReadFromReader(reader);
}

bool TVersion::LoadfromStroage(cfb::Storage* Storage, const QString& /*AName*/, int /*Aver*/) {
    if (!Storage)
        return false;
    const std::optional<cfb::ElementInfo> info = Storage->element(StreamName());
    // The size comes from the directory entry, so an oversized stream is turned away before its
    // content is read. Exactly 1048576 bytes still passes.
    if (!info || info->kind != cfb::ElementKind::Stream || info->size > quint64(MaxStreamSize))
        return false;
    const std::optional<QByteArray> bytes = Storage->readStream(StreamName());
    if (!bytes)
        return false;
    model::TtheMemoryStream memory(*bytes);
    return ReadFromStream(&memory);
}

// Only puts the stream into the storage; committing the compound file is left to the caller, as
// SavetoStroageFile and SetStatusMod do.
bool TVersion::SavetoStroage(cfb::Storage* Storage, const QString& /*AName*/, int Version) {
    if (!Storage)
        return false;
    model::TtheMemoryStream memory;
    {
        filer::TWriter writer(&memory);
        WriteToWriter(writer, Version == 0 ? readfilever : Version);
    }
    return Storage->writeStream(StreamName(), memory.Bytes());
}

bool TVersion::LoadfromStroageFile(const QString& FileName, const QString& /*AName*/) {
    std::unique_ptr<cfb::CompoundFile> file =
        cfb::CompoundFile::open(FileName, cfb::CompoundFile::Mode::ReadOnlyShared);
    if (!file)
        return false;
    return LoadfromStroage(file->root());
}

bool TVersion::SavetoStroageFile(const QString& FileName) {
    std::unique_ptr<cfb::CompoundFile> file;
    if (!model::OpenOrCreateStorage(FileName, file, true))
        return false;
    // Written at the record's own version, because the header has to keep describing the format of
    // the other streams in the file.
    if (!SavetoStroage(file->root(), readfilever))
        return false;
    return file->commit();
}

bool TVersion::Savetofile(const QString& FileName) {
    model::TtheMemoryStream memory;
    {
        filer::TWriter writer(&memory);
        // Also moves readfilever to gcfileVersion, so a record read at 120 no longer says 120
        // after this call.
        WriteToWriter(writer, gcfileVersion);
    }
    QSaveFile file(FileName);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a short
    // write leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(memory.Bytes()) != memory.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool TVersion::Loadfromfile(const QString& FileName) {
    // A missing file reports size 0 and passes this test; the load below has to turn it down.
    if (QFileInfo(FileName).size() > MaxStreamSize)
        return false;
    model::TtheMemoryStream memory;
    if (!memory.LoadFromFile(FileName))
        return false;
    return ReadFromStream(&memory);
}

// An unchanged value returns early and causes no disk write. Otherwise the whole record is
// rewritten, which also renews SaveTime.
void TVersion::SetStatusMod(int Value) {
    if (Value == StatusMod)
        return;
    StatusMod = Value;
    cfb::Storage* storage = OnGetOwnerStorage ? OnGetOwnerStorage() : nullptr;
    // The state must survive without a save of the document: the header goes to disk now.
    if (storage && SavetoStroage(storage, readfilever) && storage->file())
        storage->file()->commit();
}

// AError may be null and is set only on failure.
bool ReadVersionHeader(const QString& FileName, TVersion& Version, QString* AError) {
    auto failed = [AError](const QString& message) {
        if (AError)
            *AError = message;
        return false;
    };
    // Tested separately because the load returns the same false for a missing file and a damaged
    // one, and the user gets a different message for each.
    if (!QFileInfo::exists(FileName))
        return failed(QStringLiteral("文件不存在:") + FileName);
    if (!Version.LoadfromStroageFile(FileName))
        return failed(QStringLiteral("文件格式损坏,无法打开"));
    // The record has been read completely by now, so Version holds the file's values even when the
    // file is refused as too new.
    if (Version.readfilever >= model::FirstRefusedFileVersion)
        return failed(QString::fromUtf8(model::HighVersionMessage));
    return true;
}

}  // namespace qv::documents
