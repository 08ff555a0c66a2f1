#include "cloud/projects/coop_project_info_text.h"

#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"

#include <QStringList>

namespace qv::cloud {

QString BuildProjectInfo(const documents::TProjectFile& project) {
    const documents::TFileRule* rule = project.FileRule.get();
    const int style = rule ? int(rule->BudgetCalcRuleStyle) : 0;
    const bool textOption3 = rule && rule->BudgetDataBaseIndstr == QLatin1String("3");
    const bool tender1 = rule && rule->TenderType == 1;
    QStringList values{QString::number(style), textOption3 ? QStringLiteral("1") : QStringLiteral("2"),
                       QStringLiteral("0"), QStringLiteral("0"),
                       tender1 ? QStringLiteral("1") : QStringLiteral("2")};
    while (values.size() < 11)
        values << QStringLiteral("0");
    return values.join(QLatin1Char('*'));
}

}  // namespace qv::cloud
