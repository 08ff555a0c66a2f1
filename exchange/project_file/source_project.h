#pragma once
// The source project of the project-file import: another project file loaded beside the open
// one, with all its pages read, and what the window lists of it (the rows of a page, their
// line numbers and the search through their cells). No window: the import window shows it.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TObjectNode;
class TSheetNode;
}  // namespace qv::model

namespace qv::exchange {

// Asks the open password of a protected source; false when the user cancels.
using TAskPassword = std::function<bool(QString& AAnswer)>;

class TSourceProject {
public:
    TSourceProject();
    ~TSourceProject();

    // Loads the file as the open routine would: a file of a later format version and a
    // protected file without the right answer load nothing. False with Error() (empty when
    // the user cancelled the question or answered it wrong: nothing to tell then).
    bool LoadSourceProject(const QString& APath, const TAskPassword& AAskPassword);
    documents::TProjectFile* File() const { return fFile.get(); }
    const QString& Path() const { return fPath; }
    const QString& Error() const { return fError; }
    // The first page of the structure in tree order, read when still lazily stored.
    model::TSheetNode* FirstPage() const;
    void Clear();

private:
    std::unique_ptr<documents::TProjectFile> fFile;
    QString fPath;
    QString fError;
};

// The children of a node that the source rows list: blank lines left out, and the listing
// ends at the first analysis line.
std::vector<model::TObjectNode*> SourceRowChildren(const model::TObjectNode* ANode);

// The listed nodes of a page in tree order (each row before its child rows).
std::vector<model::TObjectNode*> SourceRowsInOrder(const model::TSheetNode* APage);

// Every listed division, bill or norm item gets the next number of one counter as its line
// number, as the source project's options say which of the three kinds take part.
void RenumberSourceRows(const model::TSheetNode* APage, const documents::TProjectFile* ASource);

// The search through the source rows: the rows' cell texts in tree order.
struct TRowHit {
    int Row = -1;
    int Column = -1;
    bool Found() const { return Row >= 0; }
};
// The first cell, from row AFromRow on and in each row from its first column, whose text in
// upper case contains the keyword in upper case; none for an empty keyword.
TRowHit FindInSourceRows(const std::vector<QStringList>& ARows, const QString& AKeyword, int AFromRow);

}  // namespace qv::exchange
