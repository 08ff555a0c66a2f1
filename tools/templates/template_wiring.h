#pragma once
// Puts the template tools into the program: the script reference window made at start and
// shown by "变量说明" (and message 1231), and the replacement dialogs the script host opens.

namespace qv::tools::templates {

void InstallTemplateTools();

}  // namespace qv::tools::templates
