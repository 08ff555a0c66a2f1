#pragma once
// The form classes scripts build their own small windows with (TForm, TLabel, TEdit,
// TButton, TMemo, Application.ProcessMessages): thin adapters over Qt widgets with the
// members the code templates and common scripts use. A form the script leaves is freed with
// the run's other objects.

namespace qv::pascal {
class TScriptEngine;
}

namespace qv::tools::templates {

void RegisterScriptForms(pascal::TScriptEngine& e);

}  // namespace qv::tools::templates
