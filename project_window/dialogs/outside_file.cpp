/*
 * Turns reading a user's file into a three-way result and shows that result to the user. A file
 * read passes two guarded steps, a look at the version and then the full load, and both go through
 * the same exception handler. The path helpers ask an installed hook first and open a Qt dialog
 * only when there is none.
 */
#include "project_window/dialogs/outside_file.h"

#include "app/windows/budget_file_dialogs.h"
#include "app/windows/message_boxes.h"
#include "app/frame/open_save.h"
#include "model/core/budget_exception.h"
#include "model/storage/budget_stroage.h"

#include "platform/filer/filer.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace qv::project_window {

// Message is filled only for a version refusal; the text of other standard exceptions is dropped,
// so the caller supplies its own wording. Exceptions not derived from std::exception pass through.
TOutsideRead ReadOutside(const std::function<bool()>& ARead) {
    TOutsideRead r;
    try {
        r.Result = ARead() ? TOutsideReadResult::Ok : TOutsideReadResult::Failed;
    } catch (const model::TBudgetException& e) {
        r.Result = TOutsideReadResult::TooNew;
        r.Message = e.Message();
    } catch (const std::exception&) {
        r.Result = TOutsideReadResult::Failed;
    }
    return r;
}

TOutsideRead ReadOutsideFile(model::TBudgetStroage& AScratch, const QString& APath) {
    if (!QFileInfo(APath).isFile())
        return {};
    // Every file kind of the side pages begins with its data version: a newer one is
    // refused before anything is read.
    {
        // The inner block closes this handle before Loadfromfile opens the path by itself.
        QFile file(APath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The version check reports by throwing, which is why the lambda can return true
        // unconditionally. A failure to read the number also ends here, with the scratch object
        // still untouched.
        const TOutsideRead peek = ReadOutside([&] {
            filer::TReader reader(&file);
            model::CheckStreamVersion(reader.ReadInteger());
            return true;
        });
        if (!peek.Ok())
            return peek;
    }
    return ReadOutside([&] { return AScratch.Loadfromfile(APath); });
}

bool ShowTooNew(const TOutsideRead& ARead) {
    if (ARead.Result != TOutsideReadResult::TooNew)
        return false;
    app::ShowError(ARead.Message);
    return true;
}

bool ReportOutsideRead(const TOutsideRead& ARead, const QString& AMessage, bool AWarning) {
    if (ARead.Ok())
        return true;
    // A refusal has its own message and has been shown by this call, so AMessage appears only for
    // the other failures and the user sees one box.
    if (!ShowTooNew(ARead)) {
        if (AWarning)
            app::ShowWarning(AMessage);
        else
            app::ShowError(AMessage);
    }
    return false;
}

bool CopyThroughStream(model::TBudgetStroage& ASource, model::TBudgetStroage& ATarget) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    if (!ASource.SaveToStream(&buffer, 139))
        return false;
    // Saving leaves the position at the end of the buffer; without the rewind the load would find
    // no data. The target is not touched unless the save succeeded.
    buffer.seek(0);
    return ATarget.LoadfromStream(&buffer);
}

namespace {
QString withExtension(const QString& path, const QString& ext) {
    // An empty path stays empty so that Cancel remains recognisable. With the extension "xml",
    // "budget" becomes "budget.xml" while "budget.txt" is kept.
    if (path.isEmpty() || ext.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + u'.' + ext;
}
}  // namespace

QString AskOpenPath(const QString& ADefaultExt, const QString& AFilter, const QString& AInitialDir) {
    if (app::OpenSaveHooks().AskOpenFileName)
        return app::OpenSaveHooks().AskOpenFileName(ADefaultExt, AFilter, AInitialDir);
    // Qt expects its name filters in one string separated by ";;". The default extension reaches
    // only the hook, since a file to open already has its full name.
    return QFileDialog::getOpenFileName(nullptr, QString(), AInitialDir,
                                        app::FilterToNameFilters(AFilter).join(QStringLiteral(";;")));
}

QString AskSavePath(const QString& ADefaultExt, const QString& AFilter, const QString& AProposedName,
                    const QString& AInitialDir) {
    QString path;
    if (app::OpenSaveHooks().AskSaveFileName)
        path = app::OpenSaveHooks().AskSaveFileName(ADefaultExt, AFilter, AProposedName, AInitialDir);
    else
        path = QFileDialog::getSaveFileName(
            nullptr, QString(), AInitialDir.isEmpty() ? AProposedName : AInitialDir + u'/' + AProposedName,
            app::FilterToNameFilters(AFilter).join(QStringLiteral(";;")));
    // Applied to both branches, so a name from a hook is completed in the same way as one from the
    // Qt dialog.
    return withExtension(path, ADefaultExt);
}

}  // namespace qv::project_window
