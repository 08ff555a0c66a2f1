#pragma once
// Texts that repeat across the lines of a tree (codes, names, units, library keys) held once
// while the tree is read: inside a TSharedTextsScope on the reading thread, SharedText answers
// the instance it answered before for an equal text. QString shares that instance until one
// of its holders changes its copy, so values and behaviour are those of separate texts.

#include <QList>
#include <QString>

namespace qv::model {

// Scopes nest; the texts are let go when the outermost one ends.
class TSharedTextsScope {
public:
    TSharedTextsScope();
    ~TSharedTextsScope();
    TSharedTextsScope(const TSharedTextsScope&) = delete;
    TSharedTextsScope& operator=(const TSharedTextsScope&) = delete;
};

// AText itself outside a scope, and for an empty or long text (those seldom repeat).
QString SharedText(QString&& AText);
// The same for the texts a user writes once and the lines of a kind then repeat (remarks, a
// bill's features, a norm item's work content), up to a few lines long.
QString SharedProse(QString&& AText);

// The same for a whole list of lines (the fee values of lines that repeat across a page): the
// list answered before for equal lines, sharing its store; ALines itself outside a scope and
// for an empty list.
QList<QString> SharedLines(QList<QString>&& ALines);

}  // namespace qv::model
