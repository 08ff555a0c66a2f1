// A stored report file (.bb4) as the report panel opens it: packed or plain, any version.

#include "documents/records/report_list.h"
#include "fuzz/fuzz_support.h"
#include "model/core/budget_exception.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = qv::fuzz::Bytes(data, size);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    qv::documents::TReportItem item;
    try {
        if (item.LoadfromStream(&in)) {
            QByteArray out;
            QBuffer back(&out);
            back.open(QIODevice::WriteOnly);
            item.SavetoStream(&back);
        }
    } catch (const qv::model::TBudgetException&) {
    }
    return 0;
}
