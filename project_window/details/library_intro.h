#pragma once
// What the chapter-notes viewer shows for a library item, without widgets: the notes of a
// library file or a chapter as HTML or plain text, and the card of a norm item (its data and
// its resource lines) as an HTML page whose every library text is escaped. Library files are
// found against the library folder; the process's current folder is never changed.

#include <QString>
#include <QStringList>

#include <vector>

namespace qv::model {
class TObjectNode;
}
namespace qv::documents {
class TBudgetDataBase;
class TDataBaseItem;
class TDataIndexItem;
class TFileRule;
}  // namespace qv::documents

namespace qv::project_window::details {

// The page the viewer shows.
struct TIntroPage {
    bool Shown = false;  // false: the viewer stays as it was
    QString Caption;     // the viewer's window title
    bool Html = false;   // Text is an HTML document; otherwise plain text
    QString Text;
};

// Notes lines: "{%html%}" as the first line makes the rest an HTML document; other lines are
// plain text.
TIntroPage NotesPage(const QString& ACaption, const QStringList& ALines);

// One resource line of a norm item's card.
struct TRationCardLine {
    int Kind = 0;
    QString Name, Units;
    double Price = 0, Amount = 0;
};
struct TRationCard {
    QString Code, Name, Units;
    double Price = 0, Rgf = 0, Clf = 0, Jxf = 0;
    QString JobContent, AnNote;
    std::vector<TRationCardLine> Lines;
};
// The kind names of the card by node kind ("无", a blank, "整体" .. "设备").
QString IntroKindName(int AAttrib);
// The card's data from a fetched norm item (its library records and its children's).
TRationCard RationCardOf(const QString& ACode, model::TObjectNode& ARation);
// The HTML page of a card, one line per element; texts are escaped.
QString RationCardHtml(const TRationCard& ACard);

// A library file's path: the entry's local name against the library folder.
QString LibraryFilePath(const QString& ALibraryDir, const QString& ALocalFileName);
// The chapter notes of a library file ("章节说明 - " and its title); not shown when the file's
// rule record cannot be read.
TIntroPage LibraryFileIntro(const QString& ALibraryDir, const documents::TDataBaseItem& AItem);
// The page of an index entry: a chapter's notes, a norm item's card (found by its stored
// position or by its code), "无内容" for other kinds; not shown when nothing is found (or
// without a library database).
TIntroPage IndexEntryIntro(documents::TBudgetDataBase* ADataBase, const documents::TDataIndexItem& AEntry,
                           const documents::TFileRule* ARule, bool AHasBeforeChar);

}  // namespace qv::project_window::details
