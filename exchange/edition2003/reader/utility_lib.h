#pragma once
// Small text helpers of the 2003 reader: padding, splitting and replacing.

#include <QString>
#include <QStringList>

namespace qv::edition2003 {

QString PadLeftText(const QString& text, int length, QChar fill);
QString PadRightText(const QString& text, int length, QChar fill);
// Every piece between separators, empty pieces included, appended to the list.
void SplitText(const QString& text, const QString& separator, QStringList& list);
// Left to right; replaced text is not scanned again. Without caseSensitive both sides are
// compared in lower case.
QString ReplaceAllOccurrences(const QString& text, const QString& search,
                              const QString& replacement, bool caseSensitive);
QString ReplaceFirstOccurrence(const QString& text, const QString& search,
                               const QString& replacement);
// The occurrences of the word (case ignored) that stand as whole words: neither neighbour is
// a digit, an ASCII letter, "[", "]" or a character from 127 up.
QString ReplaceWholeWords(const QString& text, const QString& word, const QString& replacement);

}  // namespace qv::edition2003
