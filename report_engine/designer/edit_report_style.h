#pragma once
// The entries of the style editor: the model is snapshot as a model stream before the
// window shows and read back from it on every close but OK.

#include "report_engine/designer/report_design_dialog.h"

namespace qv::report::designer {

// Without report fields.
bool EditReportStyle(TDesignInputs inputs, QWidget* parent = nullptr);
// With a copy of the report fields.
bool EditReportStyleEx(TDesignInputs inputs, const TReportfields& fields, QWidget* parent = nullptr);

}  // namespace qv::report::designer
