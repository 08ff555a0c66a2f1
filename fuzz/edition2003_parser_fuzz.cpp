// The 2003 edition's expression parser over any text, with references answered by a budget
// whose fee list and objects refer to one another.

#include "exchange/edition2003/reader/budget.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static qv::edition2003::TOrvikBudget* budget = [] {
        auto* b = new qv::edition2003::TOrvikBudget;
        b->Rule->fAreaStyle = 1;
        b->BuildSummaryNames();
        b->AddFeeList(1, QStringLiteral("费用"));
        auto* row = b->GetFeeList(0)->AddItem();
        row->SetValueByName(QStringLiteral("Name"), qv::edition2003::TFeeValue::ofText(QStringLiteral("甲")));
        row->SetValueByName(QStringLiteral("Expression"),
                            qv::edition2003::TFeeValue::ofText(QStringLiteral("[费用.甲]+[清单项目费]")));
        return b;
    }();
    const QString text = QString::fromUtf8(qv::fuzz::Bytes(data, size));
    bool error = false;
    budget->FieldControl->Evaluate(budget->GetTask(0), text, QStringLiteral("[费用.甲]"), error);
    return 0;
}
