#pragma once
// The shared open and save dialogs for other files, as the index tools ask them; empty when
// cancelled or when the program's shared dialogs are not there.

#include <QString>

namespace qv::tools::pricing {

QString AskOpenIndexFile(const QString& AExt, const QString& AFilter);
QString AskSaveIndexFile(const QString& AExt, const QString& AFilter, const QString& AProposed,
                         const QString& AFolder = QString());

}  // namespace qv::tools::pricing
