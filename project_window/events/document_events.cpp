/*
 * Answers the requests a project document sends while it works: setting values, user constants,
 * calculation log lines and view refreshes around template copies. Bind installs lambdas that hold
 * this object's address, so it has to live until Unbind clears them. Setting and constant requests
 * are looked up by the free functions from values passed in, while view requests go through hooks
 * that are tested before use, as they may be unset.
 */
#include "project_window/events/document_events.h"

#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/system/user_class.h"
#include "documents/files/project_file.h"
#include "model/calc/calc_node.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"
#include "model/structure/struct_node.h"

#include <QFile>

namespace qv::project_window {

using model::TObjectNode;

// A known code returns true even when its value is empty, and the value then becomes an empty
// string. "ACCO_CODE" and "acco_code" both give AccountCode.
bool ClientSystemValue(const QString& code, const TClientValues& v, QVariant& value) {
    const struct {
        const char* Code;
        const QString* Value;
    } table[] = {{"acco_code", &v.AccountCode},       {"GetRecHost", &v.RecHost},   {"GetWebHost", &v.WebHost},
                 {"acco_companyname", &v.CompanyName}, {"acco_softname", &v.SoftName}, {"acco_softver", &v.SoftVersion}};
    for (const auto& t : table)
        if (code.compare(QString::fromLatin1(t.Code), Qt::CaseInsensitive) == 0) {
            value = *t.Value;
            return true;
        }
    return false;
}

// The first matching line wins, and the name is compared with letter case. Only the first "="
// splits a line and only the name is trimmed: for "$k", the line " k = a=b" gives " a=b", leading
// blank included.
bool UserConstantValue(const QString& code, const QStringList& constants, QString& value, bool& found) {
    if (!code.startsWith(u'$'))
        return false;
    const QString name = code.mid(1);
    for (const QString& line : constants) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).trimmed() == name) {
            value = line.mid(eq + 1);
            found = true;
            return true;
        }
    }
    return false;
}

// The node must have a View, which the caller checks. Taking the kind modulo 128 means saSheet +
// 128 is still treated as a page.
QString CalcLogLine(const QDateTime& when, const TObjectNode* n, bool recalculating) {
    const bool page = int(n->Attrib) % 128 == model::saSheet;
    const QString name = page ? static_cast<const model::TSheetNode*>(n)->GetTitle() : n->View->GetName();
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(rtl::DateTimeToStr(rtl::DateTimeToDouble(when)))
        .arg(n->ID)
        .arg(n->View->GetCode(), name, n->View->GetUnits())
        .arg(recalculating ? 1 : 0);
}

// The file is created when absent and opened without text mode, so the CR LF is written as given.
// A short write also answers false.
bool AppendCalcLog(const QString& path, const QString& line) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = text::toCp936(line + QStringLiteral("\r\n"));
    return f.write(bytes) == bytes.size();
}

void TProjectDocumentEvents::Bind(documents::TProjectFile& f) {
    FFile = &f;
    f.OnGetClientSystem = [this](const QString& c, QVariant& v) { ProFileGetClientSystem(c, v); };
    f.OnGetValueByCode = [this](const QString& c, QString& v, bool& found) { ProFileGetValueByCode(c, v, found); };
    f.OnWriteCalcLog = [this](void* sender, const QString& log) { ProFileWriteCalcLog(sender, log); };
    // Only kind 0 refreshes, and only while a unit is selected.
    f.OnFreshView = [this](int kind) {
        if (kind == 0 && SelectedStructNode && SelectedStructNode() && FreshResourceView)
            FreshResourceView();
    };
    // The copy overwrites what the pages show, so the views let go of the selected unit first; the
    // event after the copy shows it again. Copies into other units leave the window alone.
    f.OnBeforeStructNodeCopyfromTemplate = [this](model::TStructNode* current, model::TStructNode*, bool) {
        if (SelectedStructNode && current == SelectedStructNode() && ReleaseViews)
            ReleaseViews();
    };
    f.OnAfterStructNodeCopyfromTemplate = [this](model::TStructNode* current) {
        if (SelectedStructNode && current == SelectedStructNode() && ShowStructNode)
            ShowStructNode(current);
    };
}

void TProjectDocumentEvents::Unbind(documents::TProjectFile& f) {
    f.OnGetClientSystem = nullptr;
    f.OnGetValueByCode = nullptr;
    f.OnWriteCalcLog = nullptr;
    f.OnFreshView = nullptr;
    f.OnBeforeStructNodeCopyfromTemplate = nullptr;
    f.OnAfterStructNodeCopyfromTemplate = nullptr;
    FFile = nullptr;
}

// Without the settings objects the known codes still answer, with empty strings; an unknown code
// leaves the value as it was.
void TProjectDocumentEvents::ProFileGetClientSystem(const QString& code, QVariant& value) {
    // Read from the settings objects only: the calculation thread may ask.
    TClientValues v;
    if (const app::TClientSystem* s = app::ClientSystem()) {
        v.RecHost = s->GetServerAddress();
        v.WebHost = s->FWebAddress;
        v.SoftName = s->FSoftName;
        v.SoftVersion = s->GetVersionText();
        v.CompanyName = s->FGroupName;
    }
    if (const app::TUserClass* u = app::UserClass())
        v.AccountCode = u->FAccountId;
    ClientSystemValue(code, v, value);
}

void TProjectDocumentEvents::ProFileGetValueByCode(const QString& code, QString& value, bool& found) {
    if (const app::TClientSystem* s = app::ClientSystem())
        UserConstantValue(code, s->FConstVarList, value, found);
}

void TProjectDocumentEvents::ProFileWriteCalcLog(void* sender, const QString&) {
    // The cheap tests come first, so that without the rights or a path no line is built.
    if (!HasAdminRights || !HasAdminRights() || CalcLogPath.isEmpty() || !sender)
        return;
    // The sender arrives as an untyped pointer and has to be a TCalcNode; the dynamic cast then
    // drops calculation nodes that are not object nodes.
    auto* node = dynamic_cast<TObjectNode*>(static_cast<model::TCalcNode*>(sender));
    if (!node || !node->View)
        return;
    // The text passed by the document is ignored and the line is built from the node. After Unbind
    // there is no file, and the last field is 0.
    const QString line = CalcLogLine(Clock(), node, FFile && FFile->Calcing);
    // A log that cannot be written must not stop the calculation.
    if (!AppendCalcLog(CalcLogPath, line))
        app::WriteDebugLog(QStringLiteral("无法写入计算日志: ") + CalcLogPath);
}

}  // namespace qv::project_window
