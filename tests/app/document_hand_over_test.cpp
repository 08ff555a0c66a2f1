// The decision whether a command-line document goes on to another installed edition.

#include "app/frame/document_hand_over.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::app::test {
namespace {

// Creates the missing parent folders and returns the path, so that a call can initialise a
// variable. The permissions are set outright in both cases, so the result does not depend on the
// process's default file mode.
QString makeFile(const QString& path, bool executable) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        perms |= QFileDevice::ExeOwner;
    f.setPermissions(perms);
    return path;
}

TEST(DocumentHandOver, OnlyAnInstalledOtherEditionThatRunsTakesTheDocument) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString own = makeFile(dir.filePath(QStringLiteral("计价软件/quantiva")), true);
    const QString other = makeFile(dir.filePath(QStringLiteral("另一版本/quantiva")), true);
    const QString plain = makeFile(dir.filePath(QStringLiteral("不可执行/quantiva")), false);
    const QString link = dir.filePath(QStringLiteral("链接"));
    // The link has a path of its own but leads to own, so comparing the path strings alone would
    // take it for another program.
    ASSERT_TRUE(QFile::link(own, link));
    // The same name as the folder that holds own; a document with this tag belongs to the running
    // installation.
    const QString folder = QStringLiteral("计价软件");
    const QString tag = QStringLiteral("另一版本");

    // The first row is the only one that hands the document on. Each later row changes just one
    // thing from it, either the tag or the registered path, so a failure points at a single
    // condition. The detour row leaves the other edition's folder through ".." and ends at own,
    // which shows only once the path is resolved.
    struct TCase {
        const char* What;
        QString Tag, Registered;
        THandOver Expected;
    } cases[] = {
        {"installed other edition", tag, other, THandOver::HandOn},
        {"this installation's tag", QStringLiteral("计价软件"), other, THandOver::OpenHere},
        {"no edition tag", QString(), other, THandOver::OpenHere},
        {"edition not recorded", tag, QString(), THandOver::OpenHere},
        {"recorded program missing", tag, dir.filePath(QStringLiteral("gone/quantiva")), THandOver::OpenHere},
        {"recorded path is a folder", tag, dir.filePath(QStringLiteral("另一版本")), THandOver::OpenHere},
        {"recorded program not executable", tag, plain, THandOver::OpenHere},
        {"recorded program is this program", tag, own, THandOver::OpenHere},
        {"recorded through a link to this program", tag, link, THandOver::OpenHere},
        {"recorded with a detour to this program", tag,
         dir.filePath(QStringLiteral("另一版本/../计价软件/quantiva")), THandOver::OpenHere},
    };
    // EXPECT lets the remaining rows run after a mismatch, and What names the row that failed.
    for (const TCase& c : cases)
        EXPECT_EQ(DecideHandOver(c.Tag, folder, c.Registered, own), c.Expected) << c.What;
    // The tag compares without regard to case.
    EXPECT_EQ(DecideHandOver(QStringLiteral("QUANTIVA"), QStringLiteral("quantiva"), other, own),
              THandOver::OpenHere);
}

}  // namespace
}  // namespace qv::app::test
