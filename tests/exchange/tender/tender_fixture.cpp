#include "tests/exchange/tender/tender_fixture.h"

#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace qv::exchange::test {

QString BuiltTenderLibrary() { return QStringLiteral(QV_BINARY_DIR "/bin/tender_test.so"); }

void TenderTest::SetUp() {
    test_support::RegisterClassesOnce();
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(exeDir());
    QDir().mkpath(programDir());
    ASSERT_TRUE(QFile::copy(BuiltTenderLibrary(), QDir(exeDir()).filePath(QStringLiteral("tender_test.so"))));
    system = std::make_unique<app::TClientSystem>(programDir(), exeDir());
    app::SetClientSystem(system.get());
    app::SetMessageAnswerer([this](app::TMessageKind kind, const QString& caption, const QString& text) {
        messages << caption + u'|' + text;
        if (kind != app::TMessageKind::mkOkCancel && kind != app::TMessageKind::mkYesNo)
            return true;
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    });
    for (const char* knob : {"QV_TENDER_VERSION", "QV_TENDER_INTERFACE", "QV_TENDER_FAIL", "QV_TENDER_HASERROR",
                             "QV_TENDER_NOFLAG", "QV_TENDER_THROW"})
        qunsetenv(knob);
}

void TenderTest::TearDown() {
    app::SetMessageAnswerer({});
    app::SetDialogAnswerer({});
    app::SetClientSystem(nullptr);
    system.reset();
}

void TenderTest::BuildTenderProject(documents::TProjectFile& AFile, const QList<QPair<QString, QString>>& ALibraries,
                                    int ATenderType) {
    model::TStructRoot* root = AFile.StructRoot();
    while (root->NodeCount() > 0)
        root->DeleteNode(0);
    model::TStructNode* unit = root->AddStructNode(model::saUnit);
    unit->View->Name = QStringLiteral("单位工程");
    model::TStructNode* trade = unit->AddStructNode(model::saPro);
    trade->View->Name = QStringLiteral("建筑工程");
    AFile.FileRule->TenderType = ATenderType;
    AFile.FileRule->TenderDlls.clear();
    for (const auto& l : ALibraries)
        AFile.FileRule->TenderDlls.append({l.first, l.second});
}

QString TenderTest::SaveTemplate(const QString& APath, const QList<QPair<QString, QString>>& ALibraries,
                                 int ATenderType) {
    documents::TProjectFile file;
    BuildTenderProject(file, ALibraries, ATenderType);
    QDir().mkpath(QFileInfo(APath).absolutePath());
    EXPECT_TRUE(file.Savetofile(APath)) << file.LastError.toStdString();
    file.ReleaseFile();
    file.DropSavedFile();
    return APath;
}

QString TenderTest::WriteBills(const QString& APath, const QStringList& ALines) {
    QFile f(APath);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream out(&f);
    for (const QString& l : ALines)
        out << l << '\n';
    return APath;
}

}  // namespace qv::exchange::test
