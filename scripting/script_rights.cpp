/*
 * Holds one rights pointer per thread, which nested scopes swap in and put back, so a password set
 * by a script is refused with a script error outside a scope or without administrator rights.
 */
#include "scripting/script_rights.h"

#include "platform/pascal/script_value.h"

namespace qv::scripting {

namespace {
thread_local const TScriptRights* tRights = nullptr;
}

TScriptRightsScope::TScriptRightsScope(const TScriptRights* ARights) : fOuter(tRights) { tRights = ARights; }
TScriptRightsScope::~TScriptRightsScope() { tRights = fOuter; }

QString ProtectedPassword(const QString& AProperty, const QString& APlain) {
    if (!tRights || !tRights->IsAdmin || !tRights->IsAdmin())
        throw pascal::EScriptError(QStringLiteral("没有模板管理权限，脚本不能设置%1").arg(AProperty));
    return tRights->Protect ? tRights->Protect(APlain) : APlain;
}

}  // namespace qv::scripting
