#pragma once
// The items of a delimited list as the runtime library's string list reads its delimited
// text: a double-quoted part is one item ("" inside it one quote), control characters and
// blanks separate items too, an empty part between two delimiters is an item, and a delimiter
// at the very end adds an empty last item. A NUL character ends the text.

#include <QString>
#include <QStringList>

namespace qv::rtl {

QStringList SplitDelimitedText(const QString& AText, QChar ADelimiter);

}  // namespace qv::rtl
