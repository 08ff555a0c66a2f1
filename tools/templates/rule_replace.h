#pragma once
// The GUI-free half of the rule-based mortar dialogs ("材料换算"): rule texts of INI sections
// whose lines are conversion commands, the material rows, the filters and, on OK, one new
// conversion item per assigned row applied to its ration.

#include "platform/text/ini_text.h"
#include "tools/templates/grade_replace.h"

#include <QSet>

namespace qv::tools::templates {

// The library id's rest after its leading decimal digits; the whole id when nothing else.
QString LibraryIdSuffix(const QString& ABid);

struct TRuleText {
    text::TIniText Ini;
    static TRuleText FromBytes(const QByteArray& ABytes);
    QStringList Names() const { return Ini.SectionNames(); }
    QStringList Lines(const QString& ARule) const { return Ini.SectionLines(ARule); }
};

// The rule text of a material: the second one when its library id's suffix is exactly "s".
const TRuleText& RuleTextFor(const model::TObjectNode* AMaterial, const TRuleText& AMain, const TRuleText* ASecond);

// The rows of the node list from its last node to its first. AOmitDryWet: a material whose
// name holds "干混" or "湿拌" is left out when the first rule's name holds either.
QList<TGradeRow> LoadRuleRows(const QList<model::TObjectNode*>& ANodes, const TRuleText& AText, bool AOmitDryWet);

struct TRuleCandidate {
    QString Name;
    QString Script;  // one line each
};
// Every rule with its lines key "=" value.
QList<TRuleCandidate> RuleCandidates(const TRuleText& AText);
// The rules the type ("所有" or empty keeps all) and strength keep, compared upper-cased:
// names upper-cased, only the keys of their lines.
QList<TRuleCandidate> FilterRuleCandidates(const TRuleText& AText, const QString& AType, const QString& AStrength);

// The section names of the document's attachment "干混砂浆" (empty without it).
QSet<QString> LinkedRuleNames(const model::TObjectNode* AAnyNode);

// The nearest ancestor of a line not on a conversion page: normally its ration.
model::TObjectNode* SheetOwner(const model::TObjectNode* ANode);

// One conversion item per row whose NewCode names a rule. ASecondDialog selects the rule
// text by each material and the second dialog's "{99" rule. Answers the items added.
int ApplyRuleReplacements(const QList<TGradeRow>& ARows, const TRuleText& AMain, const TRuleText* ASecond,
                          bool ASecondDialog);

}  // namespace qv::tools::templates
