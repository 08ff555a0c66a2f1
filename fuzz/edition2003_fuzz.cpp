// Project files of the 2003 edition: the container is unpacked in memory and every object
// loaded and recalculated; whatever the bytes, false or true, never a crash, a hang or a
// file written anywhere.

#include "exchange/edition2003/reader/budget.h"
#include "exchange/edition2003/reader/storage_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = qv::fuzz::Bytes(data, size);
    QByteArray unpacked;
    qv::edition2003::UnpackYs5(bytes, unpacked);
    qv::edition2003::TOrvikBudget budget;
    if (budget.LoadFromBytes(bytes)) {
        // What the importer asks of a loaded budget.
        for (int i = 0; i < budget.GetTaskCount(); ++i)
            for (auto* o = budget.GetTask(i)->FirstChild(); o; o = o->GetNext()) {
                o->View->GetCodeText();
                o->View->GetTotal(1);
                o->View->GetCompositeTotal(0);
            }
        for (int i = 0; i < budget.GetFeeListCount(); ++i) budget.GetFeeList(i)->GetTotal();
        budget.GetSummaryValue(QStringLiteral("建筑面积"));
    }
    return 0;
}
