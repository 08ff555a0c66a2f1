/*
 * Gives the fee tools one way to ask for a file name and to read or write a small file whole.
 * Installed hooks answer the name questions in place of the Qt dialogs. An empty path means
 * cancel, and the read and write functions report failure by returning false with a message for
 * the user in error.
 */
#include "tools/pricing/fees/small_files.h"

#include "app/frame/open_save.h"
#include "app/system/client_system.h"
#include "app/windows/budget_file_dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

namespace qv::tools::pricing {

namespace {

// Any existing suffix is kept: with ext "flb", "rates" becomes "rates.flb" while "rates.txt"
// stays. An empty path stays empty, so a cancel is not turned into the name ".flb".
QString withExtension(const QString& path, const QString& ext) {
    if (path.isEmpty() || ext.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + u'.' + ext;
}

}  // namespace

QString FormulaFolder() { return app::ClientSystem() ? app::ClientSystem()->GetFormulaDir() : QString(); }

QString AskOpenSmallFile(const QString& ext, const QString& filter, const QString& dir) {
    if (app::OpenSaveHooks().AskOpenFileName)
        return app::OpenSaveHooks().AskOpenFileName(ext, filter, dir);
    return QFileDialog::getOpenFileName(nullptr, QString(), dir, app::FilterToNameFilters(filter).join(QStringLiteral(";;")));
}

QString AskSaveSmallFile(const QString& ext, const QString& filter, const QString& dir) {
    QString path;
    if (app::OpenSaveHooks().AskSaveFileName)
        path = app::OpenSaveHooks().AskSaveFileName(ext, filter, QString(), dir);
    else
        path = QFileDialog::getSaveFileName(nullptr, QString(), dir,
                                            app::FilterToNameFilters(filter).join(QStringLiteral(";;")));
    return withExtension(path, ext);
}

QString DamagedFileText(const QString& path) { return QStringLiteral("文件已损坏：") + path; }

bool ReadSmallFile(const QString& path, QByteArray& bytes, QString& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法打开文件：") + path;
        return false;
    }
    // Exactly 16777216 bytes still pass. The limit is given to read as well, so a file that grows
    // after this check cannot exceed it.
    if (f.size() > kMaxSmallFile) {
        error = DamagedFileText(path);
        return false;
    }
    bytes = f.read(kMaxSmallFile);
    return true;
}

bool WriteSmallFile(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile f(path);
    // QSaveFile replaces the target in commit, so a failed open, short write or failed commit
    // leaves an existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = QStringLiteral("保存文件失败：") + path;
        return false;
    }
    return true;
}

}  // namespace qv::tools::pricing
