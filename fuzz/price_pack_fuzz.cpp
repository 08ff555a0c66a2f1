// Price packs that others send: the header alone, then the whole pack.

#include "documents/files/base_file.h"
#include "documents/records/price_pack.h"
#include "fuzz/fuzz_support.h"
#include "model/core/budget_exception.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qv::fuzz::EnsureApplication();
    qv::documents::RegisterDocumentClasses();
    const QByteArray bytes = qv::fuzz::Bytes(data, size);
    for (const bool headerOnly : {true, false}) {
        try {
            qv::documents::TPricePack pack;
            QBuffer in;
            in.setData(bytes);
            in.open(QIODevice::ReadOnly);
            pack.LoadfromStream(&in, headerOnly);
        } catch (const qv::model::TBudgetException&) {
            // A refusal in the system's words.
        }
    }
    return 0;
}
