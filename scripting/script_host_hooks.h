#pragma once
// What the script host needs from the GUI libraries built on it: the grade replacement
// dialogs that template scripts open, and the form classes every engine's standard imports
// gain. The program's wiring fills them; without them the dialogs answer false.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace qv::model {
class TObjectNode;
}
namespace qv::documents {
class TBaseFile;
}
namespace qv::pascal {
class TScriptEngine;
}

namespace qv::scripting {

enum class TReplaceDialogKind { Concrete, Cement, CementEx, CementEx2 };

struct TReplaceDialogRequest {
    TReplaceDialogKind Kind = TReplaceDialogKind::Concrete;
    documents::TBaseFile* Document = nullptr;
    // Resource nodes of the document whose owners are rations, in the script's list order.
    QList<model::TObjectNode*> Nodes;
    QByteArray File;    // the streams' bytes from their start
    QByteArray SzFile;  // the second rule text (CementEx2 only)
    QString Title;
};

struct TScriptHostHooks {
    std::function<bool(const TReplaceDialogRequest&)> ShowReplaceDialog;
    std::function<void(pascal::TScriptEngine&)> RegisterForms;
};
TScriptHostHooks& ScriptHostHooks();

}  // namespace qv::scripting
