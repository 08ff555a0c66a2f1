// hotkey.xml: every entry's caption, hint and shortcut number as the frame applies them to its
// actions, the shortcut turned into a key sequence and back.

#include "app/system/client_system.h"
#include "app/system/settings_xml.h"
#include "fuzz/fuzz_support.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QKeySequence>
#include <functional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<qv::app::TXmlElement> root =
        qv::app::ParseXml(qv::text::decodeXmlBytes(qv::fuzz::Bytes(data, size)));
    if (!root) return 0;
    std::function<void(const qv::app::TXmlElement&, int)> walk = [&](const qv::app::TXmlElement& e, int depth) {
        const qint32 code = qv::rtl::StrToIntDef(e.Attr(QStringLiteral("hotkey"), QStringLiteral("0")), 0);
        const QKeySequence keys = qv::app::ShortCutToKeySequence(code);
        qv::app::KeySequenceToShortCut(keys);
        e.Attr(QStringLiteral("caption"));
        e.Attr(QStringLiteral("hint"));
        if (depth < 3)
            for (int i = 0; i < e.ChildCount(); ++i) walk(*e.Child(i), depth + 1);
    };
    walk(*root, 0);
    return 0;
}
