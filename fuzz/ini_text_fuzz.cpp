// INI text in code page 936: read and written back unchanged; a change of one key leaves
// every other line's bytes as they were.

#include "fuzz/fuzz_support.h"
#include "platform/text/ini_text.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = qv::fuzz::Bytes(data, size);
    qv::text::TIniText ini;
    ini.Parse(bytes);
    if (ini.Bytes() != bytes) std::abort();
    ini.WriteString(QStringLiteral("fuzz"), QStringLiteral("key"), QStringLiteral("value"));
    qv::text::TIniText back;
    back.Parse(ini.Bytes());
    if (back.ReadString(QStringLiteral("fuzz"), QStringLiteral("key")) != QStringLiteral("value"))
        std::abort();
    return 0;
}
