#pragma once
// The two steps the tax conversion adds to a template replacement: tax-excluded prices and
// new rates for the resource summaries (from the resource library file, else the open library
// database), and the old project's other-items tables kept.

#include <QHash>
#include <QString>
#include <memory>

namespace qv::documents {
class TBasicFile;
class TBudgetDataBase;
class TProjectFile;
}  // namespace qv::documents
namespace qv::model {
class TBasicItem;
class TObjectNode;
}  // namespace qv::model

namespace qv::exchange {

class TTaxRateStep {
public:
    // ALibraryFile may be empty or name no file; ADataBase may be null.
    TTaxRateStep(documents::TProjectFile& ANew, const QString& ALibraryFile, documents::TBudgetDataBase* ADataBase);
    ~TTaxRateStep();
    void Run();
    int LibraryItemCount() const { return int(FIndex.size()); }

private:
    void buildIndex();
    // The library node of a code; null when neither the file nor the database has it.
    model::TObjectNode* lookUp(const QString& ACode, bool& ASearched);
    void item(model::TBasicItem* I, int AAttrib);

    documents::TProjectFile& FNew;
    QString FLibraryFile;
    documents::TBudgetDataBase* FDataBase;
    std::unique_ptr<documents::TBasicFile> FLibrary;
    QHash<QString, model::TObjectNode*> FIndex;  // upper-cased code -> library node
    std::unique_ptr<model::TObjectNode> FFetched;  // the last node the database handed out
};

// The five other-items tables ("FZLJ", "FZGJ", "FJRG", "FZCB", "FQT") of each old structure
// node copied over the new project's same tables, node by node in tree order, through memory.
void KeepOtherItemTables(documents::TProjectFile& AOld, documents::TProjectFile& ANew);

}  // namespace qv::exchange
