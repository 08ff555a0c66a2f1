// The document's searches: each call works on the document's result lists with the library
// database, file rule and calculation options the document has at that moment.

#include "documents/files/base_file.h"
#include "documents/library/data_index.h"
#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "documents/library/search_and_replace.h"
#include "model/core/search_custom_node_list.h"

namespace qv::documents {

namespace {
// Builds a short-lived search object that only borrows the file's pointers. The results sit in the
// file's own lists, so they survive the temporary: a replace can use an earlier find, and a
// repeated bare code can reuse the last lookup.
TSearchAndReplace SearchOf(TBaseFile& AFile) {
    TSearchAndReplace search(&AFile, AFile.LocalResults.get(), AFile.FindResults.get());
    search.DataBase = AFile.DataBase;
    search.FileRule = AFile.FileRule.get();
    // For files other than projects CalcOption stays null, which IsLockedBill accepts.
    if (auto* project = dynamic_cast<TProjectFile*>(&AFile))
        search.CalcOption = project->FileCalcOption.get();
    return search;
}
}  // namespace

model::ISearchCustomNodeList* TBaseFile::LocalDataBase(const QString& ALocalStr,
                                                       const QString& ABid, bool ADeleteed) {
    return SearchOf(*this).LocalDataBase(ALocalStr, ABid, ADeleteed);
}

model::TObjectNode* TBaseFile::LocalDataBaseResultObjectNode2(const QString& ALocalStr,
                                                              const QString& ABid,
                                                              bool ADeleteed) {
    return SearchOf(*this).LocalDataBaseResultObjectNode2(ALocalStr, ABid, ADeleteed);
}

model::IObjectNode* TBaseFile::LocalDataBaseResultObjectNode(const QString& ALocalStr,
                                                             const QString& ABid,
                                                             bool ADeleteed) {
    return SearchOf(*this).LocalDataBaseResultObjectNode(ALocalStr, ABid, ADeleteed);
}

// Fills the same FindResults as FindInSummary, so each find discards the hits of the one before,
// and a replace acts on the latest.
model::TSearchCustomNodeList* TBaseFile::FindInTree(const QString& AText,
                                                    model::TObjectNode* AStart,
                                                    TAttribSet AKinds, bool AChangedBills,
                                                    bool ATagColour) {
    return SearchOf(*this).FindInTree(AText, AStart, AKinds, AChangedBills, ATagColour);
}

model::TSearchCustomNodeList* TBaseFile::FindInSummary(const QString& AText,
                                                       model::TBasicList* AList) {
    return SearchOf(*this).FindInSummary(AText, AList);
}

// Works on whatever the last find left in FindResults; with no hits there it changes nothing.
void TBaseFile::ReplaceAll(const QString& AFind, const QString& AReplace) {
    SearchOf(*this).ReplaceAll(AFind, AReplace);
}

void TBaseFile::ReplaceOne(const QString& AFind, const QString& AReplace,
                           model::TObjectNode* ANode) {
    SearchOf(*this).ReplaceOne(AFind, AReplace, ANode);
}

// ---- library entries for linked sub-items ------------------------------------------------------

std::unique_ptr<TObjectNode> TBaseFile::SearchLibraryNode(const QString& AText,
                                                          const QString& ABid) {
    // The link names the code as the library writes it; the link adds its own discipline
    // prefix, so no library prefix character goes before it here.
    TObjectNode* hit = LocalDataBaseResultObjectNode2(AText, ABid, false);
    // The hit belongs to LocalResults and may be freed by the next lookup, so the caller gets a
    // copy of its own.
    return hit ? hit->Clone() : nullptr;
}

std::unique_ptr<TObjectNode> TBaseFile::SearchBillNode(const QString& ABillCode,
                                                       const QString& ALibId) {
    if (!DataBase || ABillCode.isEmpty())
        return nullptr;
    // FileRule is dereferenced from here on, so it has to be set once a database and a code are
    // present. A failed search ends with nullptr before any hit is read.
    if (!DataBase->SearchObject(ABillCode, TFileTypeSet{model::ftBill},
                                FileRule->BudgetDataBaseIndstr, QString(), ALibId))
        return nullptr;
    // Only the first hit is used, even if several bills share the code.
    const TDataIndexItem* hit = DataBase->GetSearchDataIndexs(0);
    // The fetched node goes straight to the caller and never enters LocalResults. It therefore
    // needs no Clone, and nodes from an earlier locator lookup stay valid.
    return hit ? DataBase->SearchObjectNode(hit, false, FileRule.get()) : nullptr;
}

// Needs FileRule to be set, as it is read without a test.
QString TBaseFile::DefaultUnDataPosition() const { return FileRule->DefaultUnDataBid; }

}  // namespace qv::documents
