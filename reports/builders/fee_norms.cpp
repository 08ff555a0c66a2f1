// Kind 9: the unit's dynamic fee data grid, cell by cell as text.

#include "reports/builders/builders.h"
#include "reports/build_context.h"

#include "documents/records/data_source_list.h"
#include "documents/records/dynamic_data.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "platform/dataset/client_data_set.h"

namespace qv::reports {

// Copies a dynamic data grid into the data set as text, one field per grid column and one record
// per grid row. The fields must be declared before CreateDataSet, and cells are then written by
// position, which holds because names grows in step with the declared fields. A null AData gives a
// set with just the spare fields.
void BuildFeeNormDataSet(TBuildContext& C, documents::TDynamicData* AData) {
    ResetDataSet(*C.Set);
    QStringList names;
    if (AData && AData->Columns)
        for (int j = 0; j < AData->Columns->GetColumnCount(); ++j) {
            const model::TColumn* c = AData->Columns->GetColumns(j);
            QString name = c ? c->fCode : QString();
            // With the codes A, A the second column is declared as 列2, since A is already taken.
            if (name.isEmpty() || C.Set->HasField(name))
                name = QStringLiteral("列%1").arg(j + 1);  // a field needs a name of its own
            names << name;
            TextColumn(C, name, 100, 0);
        }
    AddSpareFields(C);
    C.Set->CreateDataSet();
    for (int i = 0; AData && i < AData->RowCount(); ++i) {
        C.Set->Append();
        for (int j = 0; j < names.size(); ++j)
            C.Set->SetValue(j, AData->Cell(i, j));
        C.Set->Post();
    }
    ApplyExcludeFilter(*C.Source, *C.Set);
}

}  // namespace qv::reports
