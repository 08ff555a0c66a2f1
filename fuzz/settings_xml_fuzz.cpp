// Settings XML (setting.xml, system.xml, hotkey.xml and the user's files): parsed, written,
// parsed again to the same tree.

#include "app/system/settings_xml.h"
#include "fuzz/fuzz_support.h"
#include "platform/text/codepage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = qv::text::decodeXmlBytes(qv::fuzz::Bytes(data, size));
    std::unique_ptr<qv::app::TXmlElement> root = qv::app::ParseXml(text);
    if (!root) return 0;
    const QString written = qv::app::SerializeXml(*root, false);
    std::unique_ptr<qv::app::TXmlElement> back = qv::app::ParseXml(written);
    if (!back || qv::app::SerializeXml(*back, false) != written) std::abort();
    return 0;
}
