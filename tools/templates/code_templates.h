#pragma once
// The ready-made pieces of script the template editor inserts: five entries, each a caption
// and a text whose one "%s" becomes today's date.

#include <QString>
#include <QStringList>

namespace qv::tools::templates {

struct TScriptCodeTemplate {
    QString Caption;
    QString Text;  // may hold one "%s"
};

const QList<TScriptCodeTemplate>& ScriptCodeTemplates();
// The text of entry AIndex with "%s" filled by ADate; empty for an index out of range.
QString ScriptCodeTemplateText(int AIndex, const QString& ADate);
// Today's date as the templates show it (the short date form of the runtime library).
QString TodayShortDate();

}  // namespace qv::tools::templates
