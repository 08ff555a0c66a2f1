// The file and sheet names of the batch export: bare path parts from node names, files kept
// below the chosen folder, clashes numbered, sheet names unique within a file.

#include "reports/dialogs/batch_export_plan.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::reports::test {
namespace {

// Each separator or colon becomes one underscore, and so does a pair of dots: "../x" gives "_" for
// the dots and "_" for the slash, then "x". A name that is blank or empty still yields "_", so no
// path part is ever empty.
TEST(BatchExportPlan, NodeNamesBecomeBarePathParts) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("单位工程1"), QStringLiteral("单位工程1")},
        {QStringLiteral("../x"), QStringLiteral("__x")},
        {QStringLiteral(".."), QStringLiteral("_")},
        {QStringLiteral("a\\\\b:c"), QStringLiteral("a__b_c")},
        {QStringLiteral("tab\\there"), QStringLiteral("tab_there")},
        {QStringLiteral("   "), QStringLiteral("_")},
        {QString(), QStringLiteral("_")},
    };
    for (const auto& [name, part] : cases)
        EXPECT_EQ(SafePathPart(name), part) << name.toStdString();
}

// In the default mode the unit's name leads the file name; with folders it is left out.
TEST(BatchExportPlan, FilesStayBelowTheFolderAndClashesAreNumbered) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(TBatchFilePlanner::DefaultName(beDefault, QStringLiteral("U1"), QStringLiteral(" 楼 ")),
              QStringLiteral("U1楼.xls"));
    EXPECT_EQ(TBatchFilePlanner::DefaultName(beFolders, QStringLiteral("U1"), QStringLiteral("楼")),
              QStringLiteral("楼.xls"));
    TBatchFilePlanner p;
    QStringList files;
    // NextFile sees only names handed to Remember. A clash appends a rising number to the name
    // already tried: "a", then "a(1)", then "a(1)(2)".
    for (int i = 0; i < 3; ++i) {
        files << p.NextFile(dir.path(), beDefault, {}, QStringLiteral("a.xls"));
        p.Remember(files.last());
    }
    EXPECT_EQ(files, (QStringList{dir.path() + QStringLiteral("/a.xls"), dir.path() + QStringLiteral("/a(1).xls"),
                                  dir.path() + QStringLiteral("/a(1)(2).xls")}));
    // Folder names pass through the same cleaning, so ".." can't climb out of the chosen folder.
    // The folders are created along the way.
    const QString nested = p.NextFile(dir.path(), beFolders, {QStringLiteral("../p"), QStringLiteral("..")},
                                      QStringLiteral("x.xls"));
    EXPECT_EQ(nested, dir.path() + QStringLiteral("/__p/_/x.xls"));
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/__p/_")).exists());
}

// Blanks go before the comparison, so " 清单表" clashes too. Next records each name itself.
TEST(BatchExportPlan, SheetNamesLoseBlanksAndGetNumbers) {
    TSheetNames n;
    EXPECT_EQ(n.Next(QStringLiteral("清单 表")), QStringLiteral("清单表"));
    EXPECT_EQ(n.Next(QStringLiteral("清单表")), QStringLiteral("清单表(1)"));
    EXPECT_EQ(n.Next(QStringLiteral(" 清单表")), QStringLiteral("清单表(2)"));
}

}  // namespace
}  // namespace qv::reports::test
