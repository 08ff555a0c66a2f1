#pragma once
// Which files a script may touch. Scripts come inside files that others send, so every
// path member of the binding goes through here: a relative path is taken against the
// program's temporary folder; after ".." and symbolic links are resolved, reads stay
// inside the program's own folders and writes and deletions inside the temporary folder.

#include <QString>
#include <QStringList>

namespace qv::scripting {

class TScriptPathPolicy {
public:
    TScriptPathPolicy() = default;
    TScriptPathPolicy(const QStringList& AReadFolders, const QString& ATempFolder);

    // The resolved path, or a script error naming the path the script gave.
    QString ForRead(const QString& APath) const;
    QString ForWrite(const QString& APath) const;
    // Without a script error: empty when refused.
    QString Resolve(const QString& APath, bool AWrite) const;

    const QString& TempFolder() const { return fTemp; }

private:
    QStringList fReadRoots;  // canonical
    QString fTemp;           // canonical
};

// The policy of the run on this thread; a run without one may touch no file.
const TScriptPathPolicy* CurrentPathPolicy();

class TPathPolicyScope {
public:
    explicit TPathPolicyScope(const TScriptPathPolicy* APolicy);
    ~TPathPolicyScope();
    TPathPolicyScope(const TPathPolicyScope&) = delete;
    TPathPolicyScope& operator=(const TPathPolicyScope&) = delete;

private:
    const TScriptPathPolicy* fOuter;
};

// For the binding's path members.
QString ScriptReadPath(const QString& APath);
QString ScriptWritePath(const QString& APath);

}  // namespace qv::scripting
