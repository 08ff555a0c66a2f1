/*
 * Runs the style editor on the caller's model and rolls the model back to a saved copy unless the
 * dialog is accepted.
 */
#include "report_engine/designer/edit_report_style.h"

#include "report_engine/ui/library_dialogs.h"

namespace qv::report::designer {

bool EditReportStyle(TDesignInputs inputs, QWidget* parent) {
    // Bound before inputs is moved away, because the rollback after the dialog still needs the
    // model.
    TzpReport& model = *inputs.Model;
    const QByteArray snapshot = model.SaveModelStream(kModelVersion);
    bool confirmed = false;
    {
        TReportDesingDlg dlg(std::move(inputs), parent);
        confirmed = LibraryDesignDialog(dlg) && dlg.result() == QDialog::Accepted;
    }
    if (!confirmed) model.LoadModelStream(snapshot);
    return confirmed;
}

bool EditReportStyleEx(TDesignInputs inputs, const TReportfields& fields, QWidget* parent) {
    inputs.Fields = fields;
    return EditReportStyle(std::move(inputs), parent);
}

}  // namespace qv::report::designer
