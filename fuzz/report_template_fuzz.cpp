// Report templates: a template stream read into a template that holds something already; a
// read that fails must leave it as it was.

#include "fuzz/fuzz_support.h"
#include "platform/filer/filer.h"
#include "report_engine/model/report_item.h"

#include <QBuffer>
#include <cstdlib>

using namespace qv::report;

namespace {

QByteArray Image(const TReportItem& item)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    WriteTemplateStream(item, &b, kTemplateVersion);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TReportItem item;
    item.DataScript = {QStringLiteral("keep")};
    item.Model->Page(0)->AddCol();
    const QByteArray before = Image(item);
    QBuffer in;
    in.setData(qv::fuzz::Bytes(data, size));
    in.open(QIODevice::ReadOnly);
    bool ok = false;
    try {
        ok = ReadTemplateStream(item, &in);
    } catch (const qv::filer::EReadError&) {
    }
    if (ok) (void)Image(item);
    else if (Image(item) != before) std::abort();   // a failed read changed the template
    return 0;
}
