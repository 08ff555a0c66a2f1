/*
 * Decides whether a path given by a script may be used, and turns it into the resolved path to
 * open. The policy keeps canonical root folders; a request is made absolute, resolved and then
 * compared with them, so both sides of the comparison have the same form. The binding's entry
 * points use the policy that a TPathPolicyScope has put in force on the current thread, or an
 * empty one that refuses everything.
 */
#include "scripting/path_policy.h"

#include "platform/pascal/script_value.h"

#include <QDir>
#include <QFileInfo>

namespace qv::scripting {

namespace {

// Not owned: the policy must outlive the scope that set it. Being per thread, it leaves runs on
// other threads with their own.
thread_local const TScriptPathPolicy* tPolicy = nullptr;

QString Canonical(const QString& AFolder) {
    // Gives an empty string for a folder that does not exist, so folders must exist when the
    // policy is built.
    const QString c = QFileInfo(AFolder).canonicalFilePath();
    return c;
}

bool Inside(const QString& APath, const QString& ARoot) {
    if (ARoot.isEmpty())
        return false;
    // The slash is added before the prefix test so that a root /a/tmp accepts /a/tmp/x but not
    // /a/tmpfiles/x. A root that already ends in a slash, such as /, gets no second one.
    return APath == ARoot || APath.startsWith(ARoot.endsWith(QLatin1Char('/')) ? ARoot : ARoot + QLatin1Char('/'));
}

// The path with every symbolic link and ".." resolved, as far as it exists: the nearest
// existing folder is made canonical and the rest (which cannot hold links) appended.
QString ResolvedPath(const QString& AAbsolute) {
    QString path = QDir::cleanPath(AAbsolute);
    QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    // Climbs until a folder exists, collecting the names passed on the way. For /t/a/b.txt with
    // only /t present, rest becomes b.txt, then a, b.txt, and dir ends as /t.
    QStringList rest;
    QString dir = path;
    while (!dir.isEmpty() && !QFileInfo::exists(dir)) {
        const int slash = dir.lastIndexOf(QLatin1Char('/'));
        // No slash left means that not even the start of the path exists, such as a missing drive;
        // the empty result counts as refused.
        if (slash < 0)
            return {};
        rest.prepend(dir.mid(slash + 1));
        dir = slash == 0 ? QStringLiteral("/") : dir.left(slash);
    }
    const QString base = QFileInfo(dir).canonicalFilePath();
    if (base.isEmpty())
        return {};
    return QDir::cleanPath(base + QLatin1Char('/') + rest.join(QLatin1Char('/')));
}

}  // namespace

TScriptPathPolicy::TScriptPathPolicy(const QStringList& AReadFolders, const QString& ATempFolder) {
    for (const QString& f : AReadFolders) {
        const QString c = Canonical(f);
        if (!c.isEmpty() && !fReadRoots.contains(c))
            fReadRoots << c;
    }
    // The temporary folder is also a read root, so a script can read back what it wrote there.
    fTemp = Canonical(ATempFolder);
    if (!fTemp.isEmpty() && !fReadRoots.contains(fTemp))
        fReadRoots << fTemp;
}

QString TScriptPathPolicy::Resolve(const QString& APath, bool AWrite) const {
    // Without a temporary folder nothing is allowed, not even reads; a default-constructed policy
    // relies on this to refuse every path.
    if (APath.trimmed().isEmpty() || fTemp.isEmpty())
        return {};
    QString path = QDir::fromNativeSeparators(APath);
    if (QDir::isRelativePath(path))
        path = fTemp + QLatin1Char('/') + path;
    const QString resolved = ResolvedPath(path);
    if (resolved.isEmpty())
        return {};
    // Writes need a path below the temporary folder; the folder itself is refused, so a deletion
    // cannot name it.
    if (AWrite)
        return Inside(resolved, fTemp) && resolved != fTemp ? resolved : QString();
    for (const QString& root : fReadRoots)
        if (Inside(resolved, root))
            return resolved;
    return {};
}

QString TScriptPathPolicy::ForRead(const QString& APath) const {
    const QString r = Resolve(APath, false);
    if (r.isEmpty())
        throw pascal::EScriptError(QStringLiteral("脚本不能读取该路径：%1").arg(APath));
    return r;
}

QString TScriptPathPolicy::ForWrite(const QString& APath) const {
    const QString r = Resolve(APath, true);
    if (r.isEmpty())
        throw pascal::EScriptError(QStringLiteral("脚本不能写入或删除该路径：%1").arg(APath));
    return r;
}

const TScriptPathPolicy* CurrentPathPolicy() { return tPolicy; }

// Scopes nest: each remembers the policy it replaces and puts it back, so they must end in the
// reverse order of their creation.
TPathPolicyScope::TPathPolicyScope(const TScriptPathPolicy* APolicy) : fOuter(tPolicy) { tPolicy = APolicy; }
TPathPolicyScope::~TPathPolicyScope() { tPolicy = fOuter; }

QString ScriptReadPath(const QString& APath) {
    // The policy for a thread with no scope: it has no roots and refuses by a script error like
    // any other.
    static const TScriptPathPolicy none;
    return (tPolicy ? tPolicy : &none)->ForRead(APath);
}

QString ScriptWritePath(const QString& APath) {
    static const TScriptPathPolicy none;
    return (tPolicy ? tPolicy : &none)->ForWrite(APath);
}

}  // namespace qv::scripting
