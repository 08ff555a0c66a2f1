// Data-set packets: a packet loaded into a set that holds records already; a refused packet
// leaves the set as it was, an accepted one is written again.

#include "fuzz/fuzz_support.h"
#include "platform/dataset/client_data_set.h"

#include <cstdlib>

using namespace qv::dataset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TClientDataSet set;
    set.AddFieldDef(QStringLiteral("ZCODE"), ftString, 20);
    set.AddFieldDef(QStringLiteral("ZTYPE"), ftInteger);
    set.CreateDataSet();
    set.AppendRecord({QStringLiteral("HJ"), 1});
    const QByteArray before = set.Data();
    const QByteArray packet = qv::fuzz::Bytes(data, size);
    (void)TClientDataSet::IsPacket(packet);
    try {
        set.SetData(packet);
    } catch (const EDatabaseError&) {
        if (set.Data() != before) std::abort();   // a refused packet changed the set
        return 0;
    }
    (void)set.Data();
    return 0;
}
