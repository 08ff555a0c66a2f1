#pragma once
// Tables as UTF-8 text, the form in which sample and fixture tables are kept: the first line
// names the columns as "NAME:type" (types bool, int, long, double, text, memo) separated by
// tabs, every further line is a row of tab-separated values. "\N" is Null; in texts "\n",
// "\t" and "\\" stand for a line break, a tab and a backslash; Booleans are 1/0 or
// true/false. Empty lines and lines starting with "#" are skipped.

#include "platform/db/jet_writer/jet_writer.h"

#include <QString>

namespace qv::db {

// False with *error naming the line when the text is not a table.
bool ParseJetTableText(const QString& name, const QString& text, TJetTable& out, QString* error);
// Every "*.txt" of the folder, one table each, named by the file's base name, in name order.
bool ReadJetTableFolder(const QString& folder, std::vector<TJetTable>& out, QString* error);

}  // namespace qv::db
