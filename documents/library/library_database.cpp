/*
 * Keeps a list of library files with an in-memory index for each, and finds and fetches their
 * entries. ReadIndexFile rebuilds the list, and LoadDataIndex must then run for an item before its
 * entries can be found. Searches walk the indexes without opening a library file and copy the hits
 * into a result set that lasts until the next search. SearchObjectNode follows a hit back through
 * its index to the file, decodes the block that holds it and returns a clone. A hit points to the
 * index of its list item, so it can be fetched only while that item exists.
 */
#include "documents/library/library_database.h"

#include "documents/parser/code_parser.h"
#include "documents/library/data_index.h"
#include "documents/records/file_rule.h"
#include "documents/files/version.h"
#include "model/core/budget_exception.h"
#include "model/storage/budget_stroage.h"
#include "model/core/budget_utils.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/core/search_custom_node_list.h"
#include "model/nodes/sheet_node.h"
#include "model/storage/storage_utils.h"
#include "model/structure/struct_root.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"
#include "platform/storage/compound_file.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtEndian>

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>

namespace qv::documents {

using namespace qv::model;

namespace {

// Written in place of the database folder by lists older than version 35.
const QString OldDataBaseDirText = QStringLiteral("定额库");
// As a short cut this text means the same as an empty one: no filter.
const QString AllShortCuts = QStringLiteral("全部");
// Appended to a code to name its converted variant: "1-1" becomes "1-1换".
const QString ExchangeMark = QStringLiteral("换");
const QString RootStorageName = QStringLiteral("root");
const QString SelfStreamName = QStringLiteral("self");
constexpr qint32 ScrambleMarker = 99;
// The smallest stored list item: five strings and two integers of two bytes each.
constexpr qint64 MinItemBytes = 14;

// An empty path gives the base itself, so callers that need "no file" to stay empty test for it
// first. With base "/data", "lib/a" gives "/data/lib/a" and "../a" gives "/a". Only with an empty
// base does a relative path depend on the process's current folder.
QString ResolveAgainst(const QString& ABase, const QString& APath) {
    if (APath.isEmpty())
        return ABase;
    if (QDir::isAbsolutePath(APath) || ABase.isEmpty())
        return QDir::cleanPath(QFileInfo(APath).absoluteFilePath());
    return QDir::cleanPath(QDir(ABase).absoluteFilePath(APath));
}

bool HasShortCutFilter(const QString& AShortCut) {
    return !AShortCut.isEmpty() && AShortCut != AllShortCuts;
}

// The document's norm-library keys: the text before the first ";", all of it without one.
QString RationKeys(const QString& ABids) {
    // For "\a\b;\c" this gives "\a\b". For ";\c" it gives an empty text, which CodeSearch takes as
    // no restriction.
    const int semicolon = ABids.indexOf(u';');
    return semicolon < 0 ? ABids : ABids.left(semicolon);
}

// The document's bill-library keys: the text after the first ";", else the norm keys.
QString BillKeys(const QString& ABids) {
    // "\a\b;\c" gives "\c", while "\a\b;" and "\a\b" both fall back to "\a\b".
    const int semicolon = ABids.indexOf(u';');
    const QString after = semicolon < 0 ? QString() : ABids.mid(semicolon + 1);
    return after.isEmpty() ? RationKeys(ABids) : after;
}

// A key list holds keys each preceded by "\"; a key belongs to it only as a whole key.
bool KeyListHas(const QString& AKeys, const QString& AKey) {
    // Splitting keeps a short key from matching inside a longer one: "\ab\c" holds "ab" and "c",
    // but not "a".
    return AKeys.split(u'\\', Qt::SkipEmptyParts).contains(AKey);
}

// Bill libraries of one family share a key stem: all of a key but its last character.
bool BillKeyMatches(const QString& AKeys, const QString& ABid) {
    // The key "ab1" is looked up as "ab", so a list with "\ab2" matches too. A key of one
    // character has no stem and is looked up whole.
    return ABid.size() > 1 ? AKeys.contains(ABid.left(ABid.size() - 1)) : AKeys.contains(ABid);
}

// CodeSearch drops these entries from its hits; SearchObjectByName does not apply this test.
bool IsRationOfBillLibrary(TFileType AType, const TDataIndexItem& AEntry) {
    return AType == ftBill && AEntry.NodeType == ntRation;
}

// A page stream's stored bytes to a page node: a trailing marker 99 says the compressed
// bytes are scrambled. Touches nothing but the bytes and the new nodes, so pages of one file
// decode on several threads at once.
std::unique_ptr<TObjectNode> DecodePage(const QByteArray& AStored) {
    TFastMemoryStream memory(AStored);
    bool scrambled = false;
    // The marker is the last four bytes, little-endian, and anything shorter cannot hold one. It
    // is cut off before decompression so that it is not taken for page data: 1004 stored bytes
    // with a marker leave 1000 to decompress.
    if (memory.size() >= 4 &&
        qFromLittleEndian<qint32>(memory.Bytes().constData() + memory.size() - 4) ==
            ScrambleMarker) {
        memory.SetSize(memory.size() - 4);
        scrambled = true;
    }
    memory.seek(0);
    if (!DecompressStreamEx(&memory, scrambled))
        return nullptr;
    auto page = std::make_unique<TSheetNode>();
    // The page is loaded from the same memory stream that was decompressed, so it has to be
    // rewound first.
    memory.seek(0);
    if (!page->LoadfromStream(&memory))
        return nullptr;
    return page;
}

// The stored page streams a block path names, in path order: storages are entered, every
// "s" part is a page stream of the storage reached. Nothing when a storage or a stream on the
// way is missing or the path names no page.
std::optional<std::vector<QByteArray>> BlockStreams(cfb::Storage* AStorage, const QString& ABlockName) {
    std::vector<QByteArray> streams;
    for (const QString& part : ABlockName.split(u'\\', Qt::SkipEmptyParts)) {
        if (part.startsWith(u's')) {
            std::optional<QByteArray> stored = AStorage->readStream(part);
            if (!stored)
                return std::nullopt;
            streams.push_back(std::move(*stored));
            continue;
        }
        AStorage = AStorage->openStorage(part);
        if (!AStorage)
            return std::nullopt;
    }
    // A path made up of storages only, or of nothing but separators, ends here.
    if (streams.empty())
        return std::nullopt;
    return streams;
}

// The block of a path's page streams: the last page, when every page on the path decodes; a
// too new or damaged page gives nothing.
std::unique_ptr<TObjectNode> DecodeBlock(const std::vector<QByteArray>& AStreams) {
    // Each page replaces the one before it, yet all have to be decoded, because a single
    // unreadable page rejects the whole block.
    std::unique_ptr<TObjectNode> block;
    try {
        for (const QByteArray& stored : AStreams) {
            block = DecodePage(stored);
            if (!block)
                return nullptr;
        }
    } catch (...) {
        // Exceptions end here because this also runs inside pool tasks, which no exception may
        // leave.
        return nullptr;
    }
    return block;
}

// The library file of a block read, opened read-only; null when it is not a compound file
// with a root storage.
struct TOpenLibrary {
    // Root is reached through File and is not owned, so it may be used only as long as File is
    // kept.
    std::unique_ptr<cfb::CompoundFile> File;
    cfb::Storage* Root = nullptr;
};
// Callers test Root, not File: a compound file without the root storage leaves File set and Root
// null, while a set Root implies an open File.
TOpenLibrary OpenLibrary(const QString& APath) {
    TOpenLibrary open;
    if (APath.isEmpty() || !QFileInfo(APath).isFile() || !cfb::CompoundFile::isCompoundFile(APath))
        return open;
    open.File = cfb::CompoundFile::open(APath, cfb::CompoundFile::Mode::ReadOnlyShared);
    open.Root = open.File ? open.File->root()->openStorage(RootStorageName) : nullptr;
    return open;
}

// The root's own record at the top of a library: the "self" stream of "root", read at the
// file's format version (the stream carries none of its own); the children stay unread.
std::unique_ptr<TObjectNode> ReadTopStructure(cfb::CompoundFile& AFile, cfb::Storage* ARoot) {
    TVersion version;
    // The version is read from the top storage of the file, one level above the "root" storage
    // that holds the "self" stream.
    if (!version.LoadfromStroage(AFile.root()))
        return nullptr;
    // No result is looked at, so a version can be refused here only by an exception; both callers
    // catch it and report the block as unreadable.
    CheckStreamVersion(version.readfilever);
    std::optional<QByteArray> self = ARoot->readStream(SelfStreamName);
    if (!self)
        return nullptr;
    QBuffer buffer(&*self);
    buffer.open(QIODevice::ReadOnly);
    auto node = std::make_unique<TStructRoot>();
    // ReadSelfStream needs somewhere to put the child list and the flags; they are dropped, as
    // only the node's own record is wanted.
    TSheetNodeValueArray children;
    bool hasIndexTable = false, hasDynamicData = false, hasFileInfo = false;
    if (!node->ReadSelfStream(&buffer, children, version.readfilever, hasIndexTable,
                              hasDynamicData, hasFileInfo))
        return nullptr;
    return node;
}

}  // namespace

// ---- library list item -----------------------------------------------------------------------

TDataBaseItem::TDataBaseItem(TBudgetDataBase* AOwner)
    : Owner(AOwner), DataIndex(std::make_unique<TDataIndex>()) {
    DataIndex->LibraryItem = this;
}

// Defined here because the header only declares TDataIndex, and the unique_ptr needs the complete
// type to delete it.
TDataBaseItem::~TDataBaseItem() = default;

// The index is left alone: it goes on describing the previous file until LoadDataIndex runs.
void TDataBaseItem::SetLocalFileName(const QString& AName) {
    LocalFileName = AName;
    ErrorStr.clear();
}

QString TDataBaseItem::GetFullFileName() const {
    return Owner ? Owner->ExpandPath(LocalFileName) : LocalFileName;
}

bool TDataBaseItem::LoadDataIndex() {
    // Group lines leave before the change count, the index or ErrorStr is touched.
    if (Style < LibraryLineStyle)
        return false;
    // Counted before the index is emptied and whatever the outcome, since positions taken in the
    // old entries are stale even when the load fails.
    if (Owner)
        Owner->IndexChanged();
    // A library that cannot be read is kept with an empty index, so searches pass it by.
    DataIndex->ClearDataIndex();
    const QString path = GetFullFileName();
    // A blank name returns false without setting a message; only a name that leads to no file is
    // reported as missing.
    if (rtl::Trim(LocalFileName).isEmpty() || !QFileInfo(path).isFile()) {
        if (!rtl::Trim(LocalFileName).isEmpty())
            ErrorStr = QString::fromUtf8(LibraryMissingMessage);
        return false;
    }
    std::unique_ptr<cfb::CompoundFile> file =
        cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadOnlyShared);
    // A failed read may have left part of the entries behind, so the index is emptied again before
    // the error is set.
    if (!file || !DataIndex->LoadfromStroage(file->root(), DataIndexStreamName, 0)) {
        DataIndex->ClearDataIndex();
        ErrorStr = QString::fromUtf8(LibraryDamagedMessage);
        return false;
    }
    ErrorStr.clear();
    // Search hits know their index but not the list item, so what SearchObjectNode needs is copied
    // into the index. Changing Bid, Partid or the prefix on the item later does not reach fetched
    // nodes until the index is loaded again.
    DataIndex->FileName = path;
    DataIndex->Bid = Bid;
    DataIndex->ShortCutBeforeChar = ShortCutBeforeChar;
    DataIndex->Partid = Partid;
    return true;
}

// The order of the fields is the file format and must stay the same as in WriteItem. Lists up to
// version 36 have no load class; it then stays empty in a new item, and the searches take that as
// no restriction.
void TDataBaseItem::ReadItem(filer::TReader& Reader, int Version) {
    LocalFileName = Reader.ReadString();
    Name = Reader.ReadString();
    ShortCut = Reader.ReadString();
    Bid = Reader.ReadString();
    Partid = Reader.ReadInteger();
    ShortCutBeforeChar = Reader.ReadString();
    Style = TDataBaseitemType(Reader.ReadInteger());
    if (Version > 36)
        LoadClass = Reader.ReadString();
}

// A change to the fields written here must be matched in ReadItem, and MinItemBytes must stay no
// larger than the smallest item, or ReadIndexFile would refuse good lists.
void TDataBaseItem::WriteItem(filer::TWriter& Writer, int Version) const {
    Writer.WriteString(LocalFileName);
    Writer.WriteString(Name);
    Writer.WriteString(ShortCut);
    Writer.WriteString(Bid);
    Writer.WriteInteger(Partid);
    Writer.WriteString(ShortCutBeforeChar);
    Writer.WriteInteger(Style);
    if (Version > 36)
        Writer.WriteString(LoadClass);
}

// ---- database ------------------------------------------------------------------------------

TBudgetDataBase::TBudgetDataBase()
    : fResultList(std::make_unique<TSearchCustomNodeList>()),
      fCodeParser(std::make_unique<TCodeParser>(this)) {}

TBudgetDataBase::~TBudgetDataBase() {
    // The result list refers to the entries: it goes first.
    fResultList.reset();
}

// With AppDir "/app", the setting "data" gives "/app/data"; an absolute setting is used without
// AppDir.
QString TBudgetDataBase::GetDataBaseDir() const {
    if (DataBaseDir.isEmpty())
        return AppDir;
    return ResolveAgainst(AppDir, DataBaseDir);
}

// Empty stays empty instead of turning into the database folder, so OpenLibrary can still tell
// that no file is named.
QString TBudgetDataBase::ExpandPath(const QString& APath) const {
    return APath.isEmpty() ? APath : ResolveAgainst(GetDataBaseDir(), APath);
}

TDataBaseItem* TBudgetDataBase::GetItems(int AIndex) const {
    return AIndex >= 0 && AIndex < GetItemCount() ? fItems[size_t(AIndex)].get() : nullptr;
}

int TBudgetDataBase::IndexOf(const TDataBaseItem* AItem) const {
    for (int i = 0; i < GetItemCount(); ++i)
        if (fItems[size_t(i)].get() == AItem)
            return i;
    return -1;
}

TDataBaseItem* TBudgetDataBase::AddItem(std::unique_ptr<TDataBaseItem> AItem) {
    return InsertItem(GetItemCount(), std::move(AItem));
}

// A null item is refused, which lets the loops over fItems use every item without a test. The
// returned pointer stays good when the list grows or shifts, because only the unique_ptrs move.
TDataBaseItem* TBudgetDataBase::InsertItem(int AIndex, std::unique_ptr<TDataBaseItem> AItem) {
    if (!AItem)
        return nullptr;
    AItem->Owner = this;
    IndexChanged();
    TDataBaseItem* raw = AItem.get();
    // With three items, 1 inserts before the second, while -1 and 3 append; AddItem relies on this
    // by passing the count.
    if (AIndex < 0 || AIndex >= GetItemCount())
        fItems.push_back(std::move(AItem));
    else
        fItems.insert(fItems.begin() + AIndex, std::move(AItem));
    return raw;
}

// An index out of range changes nothing, and the change count stays as it is.
void TBudgetDataBase::DeleteItem(int AIndex) {
    if (AIndex >= 0 && AIndex < GetItemCount()) {
        IndexChanged();
        fItems.erase(fItems.begin() + AIndex);
    }
}

void TBudgetDataBase::ClearItems() {
    IndexChanged();
    fItems.clear();
}

// ---- "dbi" -------------------------------------------------------------------------------------

bool TBudgetDataBase::ReadIndexFile(QIODevice* AStream) {
    if (!AStream)
        return false;
    // The whole stream, wherever its position stands.
    if (!AStream->isSequential())
        AStream->seek(0);
    TFastMemoryStream memory(AStream->readAll());
    filer::TReader r(&memory);
    // Everything is read into locals first. Only EReadError is turned into false; the exception
    // for a list that is too new passes on to the caller, and in both cases the members are still
    // untouched.
    std::vector<std::unique_ptr<TDataBaseItem>> items;
    bool beforeChar = hasBeforeChar;
    bool ignoreZeros = IgnoreLeadingZeros;
    QString dir = DataBaseDir;
    try {
        const int version = ReadStreamVersion(r);
        // Lists before version 35 carry a folder text at this point; it has to be read even to
        // reach the fields behind it, and it replaces DataBaseDir when the read succeeds.
        if (version < 35)
            dir = r.ReadString();
        beforeChar = r.ReadBoolean();
        const int count = r.ReadInteger();
        // Refuses an impossible count before any item is built: with 140 bytes left, at most 140 /
        // 14 = 10 items can follow.
        if (count < 0 || count > r.BytesLeft() / MinItemBytes)
            return false;
        for (int i = 0; i < count; ++i) {
            auto item = std::make_unique<TDataBaseItem>(this);
            item->ReadItem(r, version);
            items.push_back(std::move(item));
        }
        // Lists up to version 116 lack this flag, so the current setting is kept.
        if (version > 116)
            ignoreZeros = r.ReadBoolean();
    } catch (const filer::EReadError&) {
        return false;
    }
    // The list replaces the old one only once it has been read whole.
    ClearSearch();
    // The old hits had to be cleared first, because they point to indexes that go away with the
    // old items. The new items arrive without loaded indexes; LoadDataIndex is a separate step for
    // each.
    IndexChanged();
    fItems = std::move(items);
    hasBeforeChar = beforeChar;
    IgnoreLeadingZeros = ignoreZeros;
    DataBaseDir = dir;
    return true;
}

bool TBudgetDataBase::WriteIndexFile(QIODevice* AStream, int AVersion) const {
    if (!AStream)
        return false;
    // The list is built in memory, so an EWriteError leaves AStream untouched.
    TFastMemoryStream memory;
    try {
        filer::TWriter w(&memory);
        // The version comes first because the reader decides by it which of the later fields
        // exist.
        w.WriteInteger(AVersion);
        if (AVersion < 35)
            w.WriteString(OldDataBaseDirText);
        w.WriteBoolean(hasBeforeChar);
        w.WriteInteger(GetItemCount());
        for (const auto& item : fItems)
            item->WriteItem(w, AVersion);
        if (AVersion > 116)
            w.WriteBoolean(IgnoreLeadingZeros);
        // The writer buffers its output; without the flush the end of the list could be absent
        // from memory when it is copied out.
        w.FlushBuffer();
    } catch (const filer::EWriteError&) {
        return false;
    }
    return AStream->write(memory.Bytes()) == memory.size();
}

// ---- search ------------------------------------------------------------------------------------

TDataIndexItem* TBudgetDataBase::GetSearchDataIndexs(int AIndex) const {
    return AIndex >= 0 && AIndex < GetSearchDataIndexCount() ? fResults[size_t(AIndex)].get()
                                                             : nullptr;
}

void TBudgetDataBase::ClearSearch() {
    // The result list holds plain pointers to the entries in fResults, so it is emptied before
    // they are freed.
    fResultList->Clear();
    fResults.clear();
}

void TBudgetDataBase::AddResult(const TDataIndexItem& AEntry) {
    // The copy keeps its index as owner, so that a fetch knows the library file.
    auto copy = std::make_unique<TDataIndexItem>(AEntry.Owner);
    copy->Assign(AEntry);
    // fResults owns the copy and the result list only refers to it; moving the unique_ptr
    // afterwards does not move the entry. Equal entries from two libraries are both kept.
    fResultList->Add(copy.get());
    fResults.push_back(std::move(copy));
}

bool TBudgetDataBase::CodeSearch(const QString& ACode, TFileTypeSet AFileTypes,
                                 const QString& AIndStr, const QString& AShortCut,
                                 const QString& ABids) {
    ClearSearch();
    const bool filter = HasShortCutFilter(AShortCut);
    for (const auto& item : fItems) {
        TDataIndex* index = item->DataIndex.get();
        const TFileType type = index->fileType;
        if (!AFileTypes.Contains(type))
            continue;
        const bool bill = type == ftBill;
        // A short cut narrows the other libraries only; bill libraries stay in the search whatever
        // short cut is given.
        if (!bill && filter && !rtl::SameText(item->ShortCut, AShortCut))
            continue;
        // Keys count only without a short cut. With ABids "\a\b;\c", a library with key "a" stays
        // and one with key "d" is skipped; an empty key list or a library without a key means no
        // restriction.
        if (!bill && !filter) {
            const QString keys = RationKeys(ABids);
            if (!keys.isEmpty() && !item->Bid.isEmpty() && !KeyListHas(keys, item->Bid))
                continue;
        }
        if (bill && ABids.size() > 1 && !filter) {
            const QString keys = BillKeys(ABids);
            if (!keys.isEmpty() && !item->Bid.isEmpty() && !BillKeyMatches(keys, item->Bid))
                continue;
        }
        // The load class is a plain substring test, and an empty text on either side passes. Bill
        // libraries are exempt while a short cut is given.
        if ((!filter || !bill) && !item->LoadClass.isEmpty() && !AIndStr.isEmpty() &&
            !item->LoadClass.contains(AIndStr))
            continue;
        // A code that names a converted variant is never looked up as it stands.
        if (!ACode.contains(ExchangeMark)) {
            if (const TDataIndexItem* entry = index->IndexOf(ACode)) {
                // A sheet found in a bill library ends the work on that library, including the
                // variant step below.
                if (bill && entry->NodeType == ntSheet)
                    continue;
                if (entry->NodeType != ntNone && !IsRationOfBillLibrary(type, *entry))
                    AddResult(*entry);
            }
        }
        if (item->ShortCut == u"u" || item->ShortCut == u"U") {
            const QString variant = ACode + ExchangeMark;
            // The lookup only tells whether a variant exists; the walk then collects every entry
            // with exactly that code, since one code can have several.
            if (index->IndexOf(variant))
                for (int i = 0; i < index->GetItemCount(); ++i) {
                    const TDataIndexItem* entry = index->GetItems(i);
                    if (entry->Code == variant && entry->NodeType != ntNone &&
                        !IsRationOfBillLibrary(type, *entry))
                        AddResult(*entry);
                }
        }
    }
    return !fResults.empty();
}

bool TBudgetDataBase::SearchObject(const QString& ACode, TFileTypeSet AFileTypes,
                                   const QString& AIndStr, const QString& AShortCut,
                                   const QString& ABids) {
    // The code as typed comes first, so a code that really begins with a short-cut character is
    // found before that character is split off.
    if (CodeSearch(ACode, AFileTypes, AIndStr, AShortCut, ABids))
        return true;
    QString code = ACode;
    QString shortCut = AShortCut;
    if (shortCut.isEmpty() && !code.isEmpty()) {
        // Only one leading character is compared, so longer lines in ShortCutChars never match.
        // With "b" listed, "B12" becomes code "12" with short cut "B".
        const QString first = code.left(1);
        for (const QString& c : ShortCutChars)
            if (rtl::SameText(c, first)) {
                shortCut = first;
                code = code.mid(1);
                break;
            }
    }
    // Once a short cut has been split off, it acts as a filter, and the library keys in ABids no
    // longer narrow this second pass.
    return CodeSearch(code, AFileTypes, AIndStr, shortCut, ABids);
}

bool TBudgetDataBase::SearchObjectByName(const QString& AName, TFileTypeSet AFileTypes,
                                         const QString& AIndStr, const QString& AShortCut,
                                         const QString& ABids) {
    // Cleared before the test for an empty name, so that such a call does not leave the hits of an
    // earlier search behind.
    ClearSearch();
    // An empty name is contained in nothing, as a text search for it finds nothing.
    if (AName.isEmpty())
        return false;
    const QString name = AName.toUpper();
    const bool filter = HasShortCutFilter(AShortCut);
    for (const auto& item : fItems) {
        const TDataIndex* index = item->DataIndex.get();
        if (!AFileTypes.Contains(index->fileType))
            continue;
        // Unlike in CodeSearch, the short cut narrows bill libraries here as well.
        if (filter && !rtl::SameText(item->ShortCut, AShortCut))
            continue;
        // ABids is compared as one whole key here; it is not split at ";" or "\".
        if (!filter && !ABids.isEmpty() && item->Bid != ABids)
            continue;
        if (!filter && !item->LoadClass.isEmpty() && !AIndStr.isEmpty() &&
            !item->LoadClass.contains(AIndStr))
            continue;
        for (int i = 0; i < index->GetItemCount(); ++i) {
            const TDataIndexItem* entry = index->GetItems(i);
            if (entry->NodeType != ntNone && entry->Text.toUpper().contains(name))
                AddResult(*entry);
        }
    }
    return !fResults.empty();
}

// ---- fetch ---------------------------------------------------------------------------------------

bool TBudgetDataBase::LoadBlockformFile(const QString& AFileName, const QString& ABlockName,
                                        int /*AFileVer*/,
                                        std::unique_ptr<TObjectNode>& AObjectNode) const {
    // Emptied first, so every return of false leaves the caller without a node, even if one was
    // passed in.
    AObjectNode.reset();
    try {
        TOpenLibrary open = OpenLibrary(ExpandPath(AFileName));
        if (!open.Root)
            return false;
        if (ABlockName.isEmpty()) {
            AObjectNode = ReadTopStructure(*open.File, open.Root);
            return bool(AObjectNode);
        }
        const std::optional<std::vector<QByteArray>> streams = BlockStreams(open.Root, ABlockName);
        if (streams)
            AObjectNode = DecodeBlock(*streams);
        return bool(AObjectNode);
    } catch (...) {
        // A too new or damaged block: nothing is handed out.
        AObjectNode.reset();
        return false;
    }
}

bool TBudgetDataBase::LoadBlocksformFile(
    const QString& AFileName, const QStringList& ABlockNames,
    const std::function<void(int, std::unique_ptr<TObjectNode>)>& AOnBlock) const {
    const int count = int(ABlockNames.size());
    // Marks the positions already passed to AOnBlock. Only the calling thread reads or writes it,
    // so it needs no lock.
    std::vector<char> handed(size_t(count), 0);
    std::atomic<bool> all{true};
    std::exception_ptr failure;
    std::mutex failureLock;
    // The caller's work on a block; its exception is raised again once every block is done.
    auto hand = [&](int APosition, std::unique_ptr<TObjectNode> ABlock) {
        if (!ABlock)
            all = false;
        // An exception must neither leave a pool task nor stop the other blocks, so it is stored;
        // when several are thrown, the first one caught is kept.
        try {
            AOnBlock(APosition, std::move(ABlock));
        } catch (...) {
            const std::lock_guard<std::mutex> guard(failureLock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    {
        TOpenLibrary open;
        try {
            open = OpenLibrary(ExpandPath(AFileName));
        } catch (...) {
            // A failed open is treated like a missing file: Root is null, the loop does not run,
            // and every position gets null at the end.
            open = TOpenLibrary();
        }
        // Pages decode on pool threads; the file is read on this thread only. A few streams
        // wait for a worker at a time, so the stored bytes of a long list are not all held.
        const int workers = std::max(1, std::min(QThread::idealThreadCount(), count));
        QThreadPool pool;
        pool.setMaxThreadCount(workers);
        // With 4 workers, 8 blocks can be queued or in work; the ninth is read and then waits at
        // acquire until a task releases its place.
        QSemaphore places(2 * workers);
        for (int i = 0; open.Root && i < count; ++i) {
            std::optional<std::vector<QByteArray>> streams;
            try {
                if (ABlockNames[i].isEmpty()) {
                    std::unique_ptr<TObjectNode> top = ReadTopStructure(*open.File, open.Root);
                    // Set only after the read has succeeded: if it throws, the position stays
                    // unmarked and gets its null later. AOnBlock runs on the calling thread in
                    // this case.
                    handed[size_t(i)] = 1;
                    hand(i, std::move(top));
                    continue;
                }
                streams = BlockStreams(open.Root, ABlockNames[i]);
            } catch (...) {
                streams.reset();
            }
            if (!streams)
                continue;
            handed[size_t(i)] = 1;
            // With a single worker the decoding and AOnBlock stay on the calling thread, and the
            // pool is not used.
            if (workers == 1) {
                hand(i, DecodeBlock(*streams));
                continue;
            }
            places.acquire();
            // The index and the bytes go into the task by value, because the loop moves on while
            // it runs; the rest is shared by reference. The release is always reached, since
            // neither DecodeBlock nor hand lets an exception out.
            pool.start([&, i, pages = std::move(*streams)] {
                hand(i, DecodeBlock(pages));
                places.release();
            });
        }
        // The tasks refer to locals of this function, so they must all end before the block is
        // left. After this, the stored exception can be read without the lock.
        pool.waitForDone();
    }
    // Blocks whose streams could not be read are reported last, on the calling thread; their null
    // also makes the result false.
    for (int i = 0; i < count; ++i)
        if (!handed[size_t(i)])
            hand(i, nullptr);
    if (failure)
        std::rethrow_exception(failure);
    return all;
}

std::unique_ptr<TObjectNode> TBudgetDataBase::SearchObjectNode(const TDataIndexItem* AIndex,
                                                               bool AHasBeforeChar,
                                                               const TFileRule* ARule) {
    if (!AIndex || !AIndex->Owner)
        return nullptr;
    const TDataIndex* index = AIndex->Owner;
    std::unique_ptr<TObjectNode> block;
    if (!LoadBlockformFile(index->FileName, AIndex->BlockName, index->filever, block) || !block)
        return nullptr;
    // The found node belongs to the block, so it is cloned before the block is freed.
    TObjectNode* found = block->GetObjectByTreeID(AIndex->Treeid);
    if (!found)
        return nullptr;
    std::unique_ptr<TObjectNode> result = found->Clone();
    block.reset();
    if (!result)
        return nullptr;
    // The library key is always replaced, but the part number only where it is unset: with Partid
    // 3 in the index, -1 becomes 3 and 5 stays 5.
    result->Bid = index->Bid;
    if (result->PartID == -1)
        result->PartID = index->Partid;
    // Both the caller and the database setting must ask for the prefix. Only the code of the
    // fetched node itself changes: "A-" and "12" give "A-12".
    if (AHasBeforeChar && hasBeforeChar)
        result->OwnData()->Code = index->ShortCutBeforeChar + result->OwnData()->Code;
    // Called once key, part and code are final, and before the view is initialised, so that the
    // view is built from whatever data the handler leaves.
    if (OnAfterReadDataBaseEvent)
        OnAfterReadDataBaseEvent(result.get());
    if (result->Origin != OtTemp)
        result->View->InitViewByData(ARule ? ARule->TaxMethod : -1);
    return result;
}

// ---- short-cut map ---------------------------------------------------------------------------------

void TBudgetDataBase::BuildShortCutMap() {
    ShortCutMap.clear();
    for (const auto& item : fItems) {
        const QString prefix = rtl::Trim(item->ShortCutBeforeChar);
        const QString shortCut = rtl::Trim(item->ShortCut);
        if (prefix.isEmpty() || shortCut.isEmpty())
            continue;
        // Prefix "X" with short cut "u" gives the line "X=u". Identical lines are kept once; one
        // prefix with two short cuts keeps both lines in list order.
        const QString line = prefix + u'=' + shortCut;
        if (!ShortCutMap.contains(line))
            ShortCutMap << line;
    }
}

// The first matching line wins, so the order of the libraries matters: with "A=u" ahead of "AB=v",
// the code "AB1" is handled by "A". With "X=u", "X12" becomes "u12"; a code that matches no line
// comes back unchanged.
QString TBudgetDataBase::ApplyShortCutMap(const QString& ACode) const {
    for (const QString& line : ShortCutMap) {
        const int eq = line.indexOf(u'=');
        // A line without "=" counts as a bare prefix whose replacement is empty.
        const QString name = eq < 0 ? line : line.left(eq);
        if (!name.isEmpty() && ACode.startsWith(name))
            return ReplaceAllText(ACode, name, eq < 0 ? QString() : line.mid(eq + 1));
    }
    return ACode;
}

}  // namespace qv::documents
