// The report model: a model stream read into a model that holds something already; a read
// that fails must leave it as it was.

#include "fuzz/fuzz_support.h"
#include "platform/filer/filer.h"
#include "report_engine/model/zp_report.h"

#include <cstdlib>

using namespace qv::report;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TzpReport model;
    model.Page(0)->Name = QStringLiteral("原来");
    model.Page(0)->AddCol();
    const QByteArray before = model.SaveModelStream();
    bool ok = false;
    try {
        ok = model.LoadModelStream(qv::fuzz::Bytes(data, size));
    } catch (const qv::filer::EReadError&) {
    }
    const QByteArray after = model.SaveModelStream();
    if (!ok && after != before) std::abort();   // a failed read changed the model
    return 0;
}
