// A new project from a template without windows: the kind check before anything is made, the
// load of a temporary copy with every page in memory, and no copy left behind on any road.

#include "documents/files/bill_file.h"
#include "documents/records/file_rule.h"
#include "documents/files/new_from_template.h"
#include "documents/files/project_file.h"
#include "model/structure/struct_root.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::documents {
namespace {

// Registers the classes before each test, as the tests save and load files from their first steps
// on. Templates go into one temporary directory and working copies into another, so a leftover
// copy can't be mistaken for a template.
struct NewFromTemplateTest : ::testing::Test {
    void SetUp() override { test_support::RegisterClassesOnce(); }
    // Each kind gets its own file name, so one test can hold both at once. The save is checked
    // with EXPECT because ASSERT returns without a value, which a function returning a string
    // can't do.
    QString project(bool AMulti) {
        TProjectFile file;
        test_support::BuildSmallProject(file);
        file.FileRule->MultiProject = AMulti;
        const QString path = Dir.filePath(AMulti ? QStringLiteral("多工程.yss") : QStringLiteral("单工程.yss"));
        EXPECT_TRUE(file.Savetofile(path));
        return path;
    }
    QStringList copiesLeft() const { return Copies.entryList(QDir::Files); }
    QTemporaryDir Dir;
    QTemporaryDir CopyDir;
    // Must stay below CopyDir: members are initialised in order of declaration, and this one reads
    // its path.
    QDir Copies{CopyDir.path()};
};

TEST_F(NewFromTemplateTest, KindsAndRefusals) {
    const QString library = Dir.filePath(QStringLiteral("清单.qds"));
    {
        TBillFile bills;
        ASSERT_TRUE(bills.Savetofile(library));
    }
    const QString garbage = Dir.filePath(QStringLiteral("坏.yss"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no compound file");
    }
    struct {
        QString path;
        TTemplateKind kind;
        // Null stands for a template that is accepted; otherwise this is the exact message
        // expected. A missing file and a damaged one give the same kind and the same message.
        const char* error;
    } cases[] = {{project(false), TTemplateKind::Single, nullptr},
                 {project(true), TTemplateKind::Multi, "多工程模板须先编辑工程结构"},
                 {library, TTemplateKind::NotProject, "文件类型出错，不能新建"},
                 {garbage, TTemplateKind::Unreadable, "文件损坏，不能新建"},
                 {Dir.filePath(QStringLiteral("没有.yss")), TTemplateKind::Unreadable, "文件损坏，不能新建"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ReadTemplateKind(c.path), c.kind) << c.path.toStdString();
        TProjectFile file;
        QString error;
        EXPECT_EQ(NewProjectFromTemplate(c.path, file, error), c.error == nullptr) << c.path.toStdString();
        if (c.error) {
            EXPECT_EQ(error, QString::fromUtf8(c.error));
        }
    }
}

TEST_F(NewFromTemplateTest, TheCopyIsLoadedWithItsPagesAndRemoved) {
    const QString path = project(false);
    TProjectFile source;
    ASSERT_TRUE(source.Loadfromfile(path));
    TProjectFile file;
    QString error;
    {
        TTemplateCopies copies([this] { return Copies.filePath(QStringLiteral("copy.yss")); });
        const QString copy = copies.Make(path);
        ASSERT_FALSE(copy.isEmpty());
        ASSERT_TRUE(LoadTemplateCopy(file, copy, error)) << error.toStdString();
        // The copy is still there after the load: it goes when the TTemplateCopies object leaves
        // its block, not when the reading ends.
        EXPECT_EQ(copiesLeft(), QStringList{QStringLiteral("copy.yss")});
    }
    EXPECT_TRUE(copiesLeft().isEmpty());
    EXPECT_EQ(file.StructRoot()->NodeCount(), source.StructRoot()->NodeCount());
    // The whole road leaves the template as it was and every page readable after the copy
    // is gone.
    TProjectFile fresh;
    ASSERT_TRUE(NewProjectFromTemplate(path, fresh, error)) << error.toStdString();
    // Walks the tree from the root until there is no next node; nodes that are not a TStructNode
    // are passed over.
    for (model::TObjectNode* n = fresh.StructRoot(); n; n = n->GetStructNext2()) {
        if (auto* s = dynamic_cast<model::TStructNode*>(n)) {
            EXPECT_TRUE(s->SheetsLoaded);
        }
    }
    EXPECT_TRUE(QFile::exists(path));
}

}  // namespace
}  // namespace qv::documents
