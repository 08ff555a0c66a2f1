#pragma once
// The rules file "pricerule.xml" as the rule editor "添加自定义价" keeps it: one element per
// rule under "data" (any element name), its name, terms and term count as attributes. Other
// attributes of an element are kept as they were. Written in GB2312 with that declaration;
// characters GB2312 cannot hold are written as character references.

#include <QString>
#include <QXmlStreamAttributes>

#include <vector>

namespace qv::tools::pricing {

inline constexpr int MaxRuleTerms = 12;

struct TRuleTerm {
    int Kind = 0;    // 1 supply, 2 information, 3..14 months; 0 blank
    QString Weight;  // as written
};

class TPriceRuleDocument {
public:
    // Creates a missing file with the empty document first. False and AError (naming the
    // file) when the file cannot be read or is no XML; the file is then left as it was.
    bool Load(const QString& APath, QString* AError);
    // Written to a temporary file beside the target, then renamed over it.
    bool Save(const QString& APath, QString* AError) const;

    int Count() const { return int(FRules.size()); }
    QString Name(int AIndex) const;
    void SetName(int AIndex, const QString& AName);
    QString CalcStr(int AIndex) const;
    QString CountText(int AIndex) const;
    // The first twelve terms of a rule's calcstr.
    std::vector<TRuleTerm> Terms(int AIndex) const;
    // Builds calcstr and count from the editor's rows: blank rows are skipped, a weight that is
    // no number counts as 1.
    void SetTerms(int AIndex, const std::vector<TRuleTerm>& ARows);
    // A new rule "新建自定义价" at the end; its index.
    int Add();
    void Remove(int AIndex);

private:
    struct TRule {
        QString Tag;
        QXmlStreamAttributes Attributes;
    };
    QString attribute(int AIndex, const QString& AName) const;
    void setAttribute(int AIndex, const QString& AName, const QString& AValue);

    QString FRootTag = QStringLiteral("data");
    std::vector<TRule> FRules;
};

}  // namespace qv::tools::pricing
