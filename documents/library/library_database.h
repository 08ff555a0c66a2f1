#pragma once
// The library database: the one object through which the program reaches its bill, norm
// and resource libraries. It holds the library list (the file "dbi" of the database folder)
// with the data index of every library, finds entries by code or name across the libraries
// through those indexes only, and fetches an entry as a new, independent node by reading the
// one page of the library file that holds it.
//
// Library files are opened read-only and shared, and only for the length of one index load
// or one fetch, so any number of program instances can read the same libraries. Relative
// paths are resolved against the database folder explicitly; the process's current folder
// is never changed.

#include "model/core/model_types.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QIODevice;

namespace qv::filer {
class TReader;
class TWriter;
}  // namespace qv::filer

namespace qv::model {
class TObjectNode;
class TSearchCustomNodeList;
}  // namespace qv::model

namespace qv::documents {

class TBudgetDataBase;
class TCodeParser;
class TDataIndex;
class TDataIndexItem;
class TFileRule;

// Messages of a library that could not be loaded.
inline constexpr const char* LibraryMissingMessage = "文件不存在";
inline constexpr const char* LibraryDamagedMessage = "文件格式损坏,无法打开";

// The kind of a line of the library list: 4 and above are library files whose index is
// loaded; lower kinds are group lines that only the library list window interprets.
using TDataBaseitemType = uint8_t;
inline constexpr TDataBaseitemType LibraryLineStyle = 4;

// A set of document kinds.
class TFileTypeSet {
public:
    TFileTypeSet() = default;
    TFileTypeSet(std::initializer_list<model::TFileType> ATypes) {
        for (model::TFileType t : ATypes)
            Include(t);
    }
    void Include(model::TFileType AType) { fBits |= uint32_t(1) << AType; }
    bool Contains(model::TFileType AType) const { return (fBits >> AType) & 1u; }

private:
    uint32_t fBits = 0;
};

// One line of the library list.
class TDataBaseItem {
public:
    explicit TDataBaseItem(TBudgetDataBase* AOwner = nullptr);
    ~TDataBaseItem();
    TDataBaseItem(const TDataBaseItem&) = delete;
    TDataBaseItem& operator=(const TDataBaseItem&) = delete;

    TBudgetDataBase* Owner = nullptr;  // not owned
    QString LocalFileName;             // absolute, or relative to the database folder
    TDataBaseitemType Style = LibraryLineStyle;
    QString Name;
    // The library's short-cut key; "u" marks a library whose converted variants are found too.
    QString ShortCut;
    QString Bid;  // library key by which documents refer to the library
    int Partid = 0;
    QString ShortCutBeforeChar;  // put before the codes of fetched entries
    std::unique_ptr<TDataIndex> DataIndex;
    QString ErrorStr;   // last load error; empty when fine
    QString LoadClass;  // load classes: searched for a document only with a matching class

    void SetLocalFileName(const QString& AName);
    // LocalFileName resolved against the database folder (unchanged without a database).
    QString GetFullFileName() const;
    // Loads the index from the library file's stream "x". A missing or damaged file leaves
    // the index empty and says why in ErrorStr. Group lines (Style below 4) load nothing.
    bool LoadDataIndex();

    void ReadItem(filer::TReader& Reader, int Version);
    void WriteItem(filer::TWriter& Writer, int Version) const;
};

class TBudgetDataBase {
public:
    TBudgetDataBase();
    ~TBudgetDataBase();
    TBudgetDataBase(const TBudgetDataBase&) = delete;
    TBudgetDataBase& operator=(const TBudgetDataBase&) = delete;

    // The database folder as the settings give it: absolute, or relative to AppDir. The
    // program sets it from its database-folder setting right after reading "dbi".
    QString DataBaseDir;
    QString AppDir;  // the program folder
    bool hasBeforeChar = true;
    // Codes are compared without their leading zeros in every index.
    bool IgnoreLeadingZeros = false;
    // Short-cut characters of the loaded libraries, one per line.
    QStringList ShortCutChars;
    // Lines "prefix=short cut" made by BuildShortCutMap.
    QStringList ShortCutMap;
    // Counts the changes of the library list and of its loaded indexes. Whoever keeps a
    // position of a library or an entry keeps the count with it, and a position taken under
    // another count is stale: it must be ignored, never followed.
    quint64 ReloadCount = 0;
    void IndexChanged() { ++ReloadCount; }
    // Called with every fetched node before it is handed out.
    std::function<void(model::TObjectNode* AObjectNode)> OnAfterReadDataBaseEvent;

    void SetDataBaseDir(const QString& ADir) { DataBaseDir = ADir; }
    void SetAppDir(const QString& ADir) { AppDir = ADir; }
    // The database folder as an absolute path: DataBaseDir resolved against AppDir; AppDir
    // when DataBaseDir is empty.
    QString GetDataBaseDir() const;
    // A path resolved against the database folder.
    QString ExpandPath(const QString& APath) const;

    // ---- library list ----------------------------------------------------------------------
    int GetItemCount() const { return int(fItems.size()); }
    TDataBaseItem* GetItems(int AIndex) const;  // nullptr out of range
    int IndexOf(const TDataBaseItem* AItem) const;
    // The database takes the item over.
    TDataBaseItem* AddItem(std::unique_ptr<TDataBaseItem> AItem);
    // Appends when AIndex is out of range.
    TDataBaseItem* InsertItem(int AIndex, std::unique_ptr<TDataBaseItem> AItem);
    void DeleteItem(int AIndex);
    void ClearItems();

    // ---- "dbi" -----------------------------------------------------------------------------
    // Replaces the items by the list in the whole stream. Raises TBudgetException for a list
    // written by a newer program; false, the items unchanged, for a damaged list.
    bool ReadIndexFile(QIODevice* AStream);
    // The list at AVersion (139 by default).
    bool WriteIndexFile(QIODevice* AStream, int AVersion = model::CurrentFileVersion) const;

    // ---- search ------------------------------------------------------------------------------
    // Results are copies of the index entries, owned by the database until the next search.
    int GetSearchDataIndexCount() const { return int(fResults.size()); }
    TDataIndexItem* GetSearchDataIndexs(int AIndex) const;  // nullptr out of range
    void ClearSearch();
    // The results as the model's result list (references to the entries above).
    model::TSearchCustomNodeList* SearchResults() const { return fResultList.get(); }

    // Entries whose code is ACode in the libraries of AFileTypes; a leading short-cut
    // character of a library selects that library when the code alone finds nothing.
    // AIndStr is the document's load class, AShortCut a library short cut ("全部" or empty:
    // all), ABids the document's library keys (norm keys, ";", bill keys).
    bool SearchObject(const QString& ACode, TFileTypeSet AFileTypes, const QString& AIndStr,
                      const QString& AShortCut, const QString& ABids);
    // Entries whose name, size and model, unit or prices contain AName, letter case ignored.
    bool SearchObjectByName(const QString& AName, TFileTypeSet AFileTypes, const QString& AIndStr,
                            const QString& AShortCut, const QString& ABids);

    // ---- fetch -------------------------------------------------------------------------------
    // Reads one block of a library file into a new node: the structure record at the top
    // for an empty block name, else the page at the block path ("\u2\u1\s3"). AFileVer is
    // not used (every block carries its version). False, AObjectNode empty, on any failure;
    // the file is never created or changed.
    bool LoadBlockformFile(const QString& AFileName, const QString& ABlockName, int AFileVer,
                           std::unique_ptr<model::TObjectNode>& AObjectNode) const;
    // Several blocks of one library file, each as LoadBlockformFile reads it: the file is
    // opened once and read on this thread, and the pages, each its own stream, are decoded on
    // pool threads. AOnBlock gets every position of ABlockNames once, with the block or null
    // where it cannot be read (every position when the file cannot be opened); it runs on a
    // pool thread, several at once and in no fixed order, and owns the block it gets. An
    // exception of AOnBlock is raised again here once every block is done. True when every
    // block was read.
    bool LoadBlocksformFile(const QString& AFileName, const QStringList& ABlockNames,
                            const std::function<void(int, std::unique_ptr<model::TObjectNode>)>& AOnBlock) const;
    // The library node of a search result as a new, independent node that the caller owns;
    // nullptr when any piece is missing. ARule is the file rule of the receiving document.
    std::unique_ptr<model::TObjectNode> SearchObjectNode(const TDataIndexItem* AIndex,
                                                         bool AHasBeforeChar,
                                                         const TFileRule* ARule);

    // The quick code entry over these libraries (code_parser.h).
    TCodeParser* CodeParser() const { return fCodeParser.get(); }

    // ---- short-cut map -----------------------------------------------------------------------
    void BuildShortCutMap();
    QString ApplyShortCutMap(const QString& ACode) const;

private:
    bool CodeSearch(const QString& ACode, TFileTypeSet AFileTypes, const QString& AIndStr,
                    const QString& AShortCut, const QString& ABids);
    void AddResult(const TDataIndexItem& AEntry);

    std::vector<std::unique_ptr<TDataBaseItem>> fItems;
    std::vector<std::unique_ptr<TDataIndexItem>> fResults;
    std::unique_ptr<model::TSearchCustomNodeList> fResultList;
    std::unique_ptr<TCodeParser> fCodeParser;
};

}  // namespace qv::documents
