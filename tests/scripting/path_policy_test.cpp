// Which paths a script may read, write or delete.

#include "scripting/path_policy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::scripting::test {
namespace {

TEST(ScriptPathPolicy, ResolvesAndConfines) {
    QTemporaryDir dir;
    // tmp lies inside app, so the writable folder sits within a read-only one and the policy has
    // to tell them apart.
    const QString app = dir.path() + QStringLiteral("/app"), tmp = app + QStringLiteral("/临时文件"),
                  outside = dir.path() + QStringLiteral("/outside");
    QDir().mkpath(tmp);
    QDir().mkpath(outside);
    // Opening for writing creates the file, so the refusals below are not due to a missing target.
    QFile(outside + QStringLiteral("/secret.txt")).open(QIODevice::WriteOnly);
    QFile(app + QStringLiteral("/lib.qds")).open(QIODevice::WriteOnly);
    // The link's own path is under tmp; only following it shows that the target is outside.
    QFile::link(outside, tmp + QStringLiteral("/out"));
    const TScriptPathPolicy policy({app}, tmp);
    struct TCase {
        QString Path;
        bool Read, Write;
    };
    // '../lib.qds' starts from tmp and lands in app, so it is readable only; sub/new.txt need not
    // exist to be resolved.
    const TCase cases[] = {
        {QStringLiteral("a.txt"), true, true},                                  // relative: the temporary folder
        {tmp + QStringLiteral("/sub/new.txt"), true, true},
        {app + QStringLiteral("/lib.qds"), true, false},                        // program folder: read only
        {QStringLiteral("../lib.qds"), true, false},
        {QStringLiteral("../../outside/secret.txt"), false, false},             // ".." out
        {QStringLiteral("out/secret.txt"), false, false},                        // a symbolic link out
        {outside + QStringLiteral("/secret.txt"), false, false},                 // absolute outside
        {QStringLiteral("/etc/passwd"), false, false},
        {QString(), false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        // An empty result means refused; the second argument asks for writing.
        EXPECT_EQ(!policy.Resolve(c.Path, false).isEmpty(), c.Read);
        EXPECT_EQ(!policy.Resolve(c.Path, true).isEmpty(), c.Write);
    }
    EXPECT_THROW(policy.ForWrite(QStringLiteral("/etc/passwd")), std::exception);
}

// No policy is set up in this test, and the free function then throws instead of falling back to
// the path as given.
TEST(ScriptPathPolicy, WithoutAPolicyNothingIsReachable) {
    EXPECT_THROW(ScriptReadPath(QStringLiteral("/tmp/x")), std::exception);
}

}  // namespace
}  // namespace qv::scripting::test
