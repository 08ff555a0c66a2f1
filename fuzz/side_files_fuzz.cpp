// The side files of the project window that others send: fee schemes (.fyde), item fee
// tables (.zmqf), cost-table lists (.jsblb), index tables and project information (.gcxx and
// its JSON form), each read into a scratch record as the window reads it; what was read writes
// itself out and reads back.

#include "documents/files/base_file.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/fee.h"
#include "documents/records/index_table.h"
#include "fuzz/fuzz_support.h"
#include "model/core/budget_exception.h"
#include "model/structure/file_info.h"

#include <QBuffer>

#include <cstdlib>

namespace {

template <class R>
void ReadAndWriteBack(const QByteArray& ABytes) {
    R scratch;
    QBuffer in;
    in.setData(ABytes);
    in.open(QIODevice::ReadOnly);
    if (!scratch.LoadfromStream(&in))
        return;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (!scratch.SaveToStream(&out, 139))
        return;
    R back;
    out.close();
    out.open(QIODevice::ReadOnly);
    // What this program wrote, it reads.
    if (!back.LoadfromStream(&out)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qv::fuzz::EnsureApplication();
    qv::documents::RegisterDocumentClasses();
    const QByteArray bytes = qv::fuzz::Bytes(data, size);
    try {
        ReadAndWriteBack<qv::documents::TDynamicData>(bytes);
        ReadAndWriteBack<qv::documents::TFee>(bytes);
        ReadAndWriteBack<qv::documents::TCostTableList>(bytes);
        ReadAndWriteBack<qv::documents::TIndexTable>(bytes);
        ReadAndWriteBack<qv::model::TFileInfo>(bytes);
        qv::model::TFileInfo json;
        json.LoadfromJSON(QString::fromUtf8(bytes));
    } catch (const qv::model::TBudgetException&) {
        // A refusal in the system's words.
    }
    return 0;
}
