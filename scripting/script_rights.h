#pragma once
// What the window that runs a script allows it beyond the document: for now the template
// passwords, which a script may set only while the window holds template administrator
// rights (a received project's script could otherwise lock its owner out), stored in the
// window's protected form.

#include <QString>
#include <functional>

namespace qv::scripting {

struct TScriptRights {
    std::function<bool()> IsAdmin;
    std::function<QString(const QString& plain)> Protect;
};

// The rights of the run on this thread; none: no password may be set.
class TScriptRightsScope {
public:
    explicit TScriptRightsScope(const TScriptRights* ARights);
    ~TScriptRightsScope();
    TScriptRightsScope(const TScriptRightsScope&) = delete;
    TScriptRightsScope& operator=(const TScriptRightsScope&) = delete;

private:
    const TScriptRights* fOuter;
};

// The stored form of a password a script sets; a script error without the rights.
QString ProtectedPassword(const QString& AProperty, const QString& APlain);

}  // namespace qv::scripting
