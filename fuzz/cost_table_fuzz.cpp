// Cost-table files (.jsb4) and their JSON form: read into a scratch table; a table that was
// read takes a new row and writes itself out and back.

#include "documents/files/base_file.h"
#include "documents/cost_tables/cost_table.h"
#include "fuzz/fuzz_support.h"
#include "model/core/budget_exception.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qv::fuzz::EnsureApplication();
    qv::documents::RegisterDocumentClasses();
    const QByteArray bytes = qv::fuzz::Bytes(data, size);
    try {
        qv::documents::TCostTable table;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        if (table.LoadfromStream(&buffer)) {
            table.AddItem();
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            table.SaveToStream(&out, 139);
        }
        qv::documents::TCostTable json;
        if (json.LoadfromJSON(QString::fromUtf8(bytes))) {
            json.AddItem();
            qv::documents::TCostTable back;
            back.LoadfromJSON(json.SavetoJSON());
        }
    } catch (const qv::model::TBudgetException&) {
        // A refusal in the system's words.
    }
    return 0;
}
