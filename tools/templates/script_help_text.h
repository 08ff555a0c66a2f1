#pragma once
// The reference texts for people who write template and conversion scripts: the node kinds
// and variable references ("代码变量"), and the commands of conversion scripts ("换算脚本").

#include <QString>

namespace qv::tools::templates {

QString CodeVariablesHelpText();
QString ConversionScriptHelpText();

}  // namespace qv::tools::templates
