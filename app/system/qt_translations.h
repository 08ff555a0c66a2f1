#pragma once
// Qt's own dialogs and buttons (file dialogs, "OK", "Cancel") speak Chinese like the rest of
// the program, whatever the desktop's language.

class QCoreApplication;

namespace qv::app {

// Installs Qt's zh_CN translations once; false when they are not installed.
bool LoadQtTranslations(QCoreApplication& app);

}  // namespace qv::app
