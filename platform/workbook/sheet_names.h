#pragma once
// Worksheet names that every workbook writer here accepts.

#include <QString>
#include <QStringList>

namespace qv::workbook {

inline constexpr int kMaxSheetNameLength = 31;

// The name made valid: the characters : \ / ? * [ ] become "_", leading and trailing
// apostrophes go, at most 31 characters, "Sheet" for an empty name; and unique among `taken`
// (compared without case) by a suffix "(2)", "(3)", ... that still fits the 31 characters.
QString ValidSheetName(const QString& wanted, const QStringList& taken = {});

}  // namespace qv::workbook
