// The regulation documents' index.xml: read into its chapter tree, then searched.

#include "app/rules/rule_catalogue.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<qv::app::TRuleEntry> entries = qv::app::ParseRuleCatalogue(qv::fuzz::Bytes(data, size));
    qv::app::SearchRuleCatalogue(entries, QStringLiteral("a"));
    return 0;
}
