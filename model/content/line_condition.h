#pragma once
// The two small text languages by which conversions and norm items name lines: a line
// condition ("{编号=01-1-1;位置=2}") that selects descendants of a node, and a line
// description ("类型:11;编号:[!编号]-1;单价:2*3") from which a new line is built. The node
// operations that use them (LocateNodes, LocalNode2, BuildNodeFromText) are TObjectNode's;
// this header holds the parsed condition so that callers and tests can read it.

#include <QString>
#include <array>
#include <optional>

namespace qv::model {

class TObjectNode;

struct TLineCondition {
    // Texts are kept as written; every comparison ignores letter case.
    std::optional<QString> Code, Name, SpecName, Units;
    std::optional<int> Position;  // 1-based among the base node's children; -1: no number
    std::optional<int> Depth;     // levels below the base node; -1: no number
    std::array<std::optional<QString>, 5> Texts;  // A文本 .. E文本
    std::array<std::optional<double>, 5> Prices;  // A单价 .. E单价, numbers only
    std::array<std::optional<bool>, 3> Choices;   // A选择 .. C选择
    bool WithAnalysis = true;                     // 分析: "是" (the default) or anything else
    bool HasEntries = false;

    // The text between the first "{" and the next "}", split at ";" into key=value entries.
    // Without any known key the first entry as a whole is the code.
    static TLineCondition Parse(const QString& AText);
    // Whether the condition may take a line at all. Every key that tests a line counts,
    // name, 规格型号 and unit included: the conversion language offers any subset of
    // code, name, 规格型号 and unit, so a condition on the name alone selects by name.
    bool Selects() const;
    // The tests of one line below ABase (position only for ABase's own children).
    bool Matches(const TObjectNode* ALine, const TObjectNode* ABase, bool AIncludeDeleted) const;
};

}  // namespace qv::model
