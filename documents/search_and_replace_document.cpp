// The document's searches: each call works on the document's result lists with the library
// database, file rule and calculation options the document has at that moment.

#include "documents/base_file.h"
#include "documents/file_rule.h"
#include "documents/project_file.h"
#include "documents/search_and_replace.h"
#include "model/search_custom_node_list.h"

namespace qv::documents {

namespace {
// The search borrows the document's lists and file rule through plain pointers and owns none of
// them. Each caller uses it as a temporary that ends with its return statement, so results have to
// live in the document's lists, not in the search.
TSearchAndReplace SearchOf(TBaseFile& AFile) {
    TSearchAndReplace search(&AFile, AFile.LocalResults.get(), AFile.FindResults.get());
    search.DataBase = AFile.DataBase;
    search.FileRule = AFile.FileRule.get();
    // Only a project file has calculation options; for other documents CalcOption keeps the value
    // the search was constructed with.
    if (auto* project = dynamic_cast<TProjectFile*>(&AFile))
        search.CalcOption = project->FileCalcOption.get();
    return search;
}
}  // namespace

// This call and the two after it take the same arguments and differ in the form of the answer: a
// node list here, a single node there.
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

// The start node, kinds and flags go through unchanged, so their checks, a null AStart included,
// are left to the search.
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

// Takes no node, unlike ReplaceOne, where the caller names the one to change.
void TBaseFile::ReplaceAll(const QString& AFind, const QString& AReplace) {
    SearchOf(*this).ReplaceAll(AFind, AReplace);
}

void TBaseFile::ReplaceOne(const QString& AFind, const QString& AReplace,
                           model::TObjectNode* ANode) {
    SearchOf(*this).ReplaceOne(AFind, AReplace, ANode);
}

}  // namespace qv::documents
