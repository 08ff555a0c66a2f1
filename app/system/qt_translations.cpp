/*
 * Loads Qt's base catalogue and installs it in the application, whose child the translator
 * becomes.
 */
#include "app/system/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qv::app {

bool LoadQtTranslations(QCoreApplication& app) {
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    // Remembered only after success, so a call that failed can be repeated.
    installed = translator;
    return true;
}

}  // namespace qv::app
