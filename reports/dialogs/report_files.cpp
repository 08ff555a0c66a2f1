/*
 * Runs the program's shared open and save dialogs for report files and writes bytes to disk. Both
 * dialog functions set the filter, and the folder when the client system exists, before each
 * showing. They answer an empty result on Cancel or when there is no shared dialog.
 */
#include "reports/dialogs/report_files.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"

#include <QFileDialog>
#include <QSaveFile>

namespace qv::reports {

// Qt reads the pattern from the parentheses, so "报表(*.bb4)|*.bb4" cut to "报表(*.bb4)" still
// filters.
QString qtFilter(const QString& ADelphiFilter) { return ADelphiFilter.section(u'|', 0, 0); }

QString reportFilter(const QString& AExt) {
    return QStringLiteral("报表(*.%1)|*.%1").arg(AExt);
}

QStringList askOpenFiles(const QString& AFilter, bool AMultiple) {
    app::TShareData* share = app::ShareData();
    if (!share || !share->dlgOpenOther)
        return {};
    QFileDialog& d = *share->dlgOpenOther;
    // The dialog is shared, so its file mode is put back after both OK and Cancel.
    const QFileDialog::FileMode saved = d.fileMode();
    d.setFileMode(AMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    d.setNameFilter(qtFilter(AFilter));
    if (app::ClientSystem())
        d.setDirectory(app::ClientSystem()->GetFormulaDir());
    const bool ok = app::ExecDialog(&d) == QDialog::Accepted;
    d.setFileMode(saved);
    return ok ? d.selectedFiles() : QStringList();
}

QString askSaveFile(const QString& AExt, const QString& AFilter, const QString& AName) {
    app::TShareData* share = app::ShareData();
    if (!share || !share->dlgSaveOther)
        return {};
    QFileDialog& d = *share->dlgSaveOther;
    d.setDefaultSuffix(AExt);
    d.setNameFilter(qtFilter(AFilter));
    if (app::ClientSystem())
        d.setDirectory(app::ClientSystem()->GetFormulaDir());
    d.selectFile(AName);
    if (app::ExecDialog(&d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first();
}

bool writeFile(const QString& APath, const QByteArray& ABytes) {
    QSaveFile out(APath);
    // The commit runs only when the whole array was written; otherwise QSaveFile drops its
    // temporary and an existing file keeps its content.
    return out.open(QIODevice::WriteOnly) && out.write(ABytes) == ABytes.size() && out.commit();
}

}  // namespace qv::reports
