// Expression texts (quantities, fee formulas, cost-table cells): evaluated and expanded
// against a lookup that knows a few names, with late names on and off.

#include "documents/parser/math_parser.h"
#include "fuzz/fuzz_support.h"

using namespace qv::documents;

namespace {

struct TLookup : TMathLookup {
    bool FindValue(const QString& name, long double& value) override
    {
        if (name.isEmpty()) return false;
        if (name.compare(QStringLiteral("GCL"), Qt::CaseInsensitive) == 0) { value = 12.5L; return true; }
        // The match on C is case-sensitive, unlike GCL, and the value is the length of the name:
        // C1 gives 2, C12 gives 3.
        if (name.startsWith(QLatin1Char('C'))) { value = name.size(); return true; }
        return false;
    }
    bool FindText(const QString& name, QString& value) override
    {
        if (name.compare(QStringLiteral("GCL"), Qt::CaseInsensitive) == 0) { value = QStringLiteral("12.5"); return true; }
        // C1 in this answer has a value in FindValue but no text here, so looking it up again
        // yields no further text and an expansion cannot grow without end.
        if (name.startsWith(QLatin1Char('T'))) { value = QStringLiteral("(1+2)*C1"); return true; }
        return false;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // The parser is kept from one input to the next, while the lookup is made anew each time.
    static TMathParser parser;
    TLookup lookup;
    (void)parser.Evaluate(&lookup, text, false);
    (void)parser.Evaluate(&lookup, text, true);
    QString expanded = text;
    parser.ExpandText(expanded, &lookup);
    return 0;
}
