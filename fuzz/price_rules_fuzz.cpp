// The custom price-rule file (pricerule.xml): loaded as the rule editor and the price
// assistant read it, saved, and loaded again; a save never leaves a file the load refuses.

#include "fuzz/fuzz_support.h"
#include "tools/pricing/packs/price_rule_document.h"
#include "tools/pricing/packs/price_rules.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;  // removed with its files when the harness ends
    const QString path = dir.filePath(QStringLiteral("pricerule.xml"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QString error;
    qv::tools::pricing::LoadPriceRules(path, &error);
    qv::tools::pricing::TPriceRuleDocument doc;
    if (!doc.Load(path, &error)) return 0;
    for (int i = 0; i < doc.Count(); ++i)
        doc.SetTerms(i, doc.Terms(i));
    if (!doc.Save(path, &error)) return 0;
    qv::tools::pricing::TPriceRuleDocument again;
    if (!again.Load(path, &error) || again.Count() != doc.Count()) std::abort();
    return 0;
}
