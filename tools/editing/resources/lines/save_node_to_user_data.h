#pragma once
// "保存到企业定额" without its widgets: the enterprise libraries (library letter "u") whose
// kind fits the rows, their pages, and the copy of project rows into a page with the save of
// the library file. A library that fails to load or save is reported with its path and left
// as it was.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qv::documents {
class TBaseFile;
class TBudgetDataBase;
}  // namespace qv::documents
namespace qv::model {
class TObjectNode;
class TSheetNode;
}  // namespace qv::model

namespace qv::tools::editing {

struct TUserLibrary {
    QString Caption;
    QString Path;
    std::unique_ptr<documents::TBaseFile> File;
};

class TUserLibraryTree {
public:
    TUserLibraryTree();
    ~TUserLibraryTree();
    // Opens the enterprise libraries of the database that take a node of kind AAttrib (bill,
    // ration or resource library); every kind with -1. Libraries that fail to load are left
    // out and named in Errors.
    void Build(documents::TBudgetDataBase* ADataBase, int AAttrib);
    std::vector<TUserLibrary> Libraries;
    QStringList Errors;
    // A new page of the library, in memory until the next save.
    model::TSheetNode* AddPage(int ALibrary, const QString& ATitle);
    // The library that holds the page; -1 when none.
    int LibraryOfPage(const model::TSheetNode* APage) const;
};

// The library path: a bare name lies in the database folder.
QString UserLibraryPath(const documents::TBudgetDataBase* ADataBase, const QString& AFileName);

// What the user typed for a single row.
struct TUserDataFields {
    QString Code, Units, Name;
    bool NotSaveDE = false;  // "不保存清单组价": the row's children stay behind
};

// Copies one row into the page and saves the library; false with AError when the row's kind
// cannot be saved or the file could not be written (the file then is as it was).
bool SaveOneNode(TUserLibrary& ALibrary, model::TSheetNode* APage, const model::TObjectNode* ANode,
                 const TUserDataFields& AFields, QString* AError);
// Copies the rows that fit the library's kind into the page and saves once; the number of
// rows added (0 leaves the file untouched), -1 when the save failed.
int SaveNodeList(TUserLibrary& ALibrary, model::TSheetNode* APage, const std::vector<model::TObjectNode*>& ANodes,
                 bool ANotSaveDE, QString* AError);

}  // namespace qv::tools::editing
