// "招标要求材料导出到Excel" over a real project: the materials of every structure node in tree
// order, one row per tender GUID, read back by openpyxl.

#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/exports/tender_materials_export.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

// Appends one material to the node's CustomData, creating that container on first use, so several
// calls for one node add up in call order. AGuid is not checked for duplicates, which lets the
// test plant the same GUID under two nodes.
void addMaterial(model::TStructNode* ANode, const QString& AGuid, const QString& ACode, double APrice) {
    if (!ANode->CustomData)
        ANode->CustomData = model::CreateObjectNode(model::ntObject);
    auto m = model::CreateObjectNode(model::ntBasic);
    m->Attrib = model::saCL;
    m->TenderGUID = AGuid;
    m->View->Code = ACode;
    m->View->Name = QStringLiteral("材料") + ACode;
    m->View->Price = APrice;
    // Ownership passes to the container here and m is empty afterwards, so every field has to be
    // set before this line.
    ANode->CustomData->AddNode(std::move(m));
}

TEST(TenderMaterialsExport, OneRowPerTenderGuidInTreeOrderWrittenAsXlsx) {
    test_support::RegisterClassesOnce();
    documents::TProjectFile file;
    test_support::TSmallProject p = test_support::BuildSmallProject(file);
    model::TStructRoot* root = file.StructRoot();
    addMaterial(root, QStringLiteral("g1"), QStringLiteral("C1"), 10);
    addMaterial(p.Units[0], QStringLiteral("g2"), QStringLiteral("C2"), 20);
    addMaterial(p.Units[1], QStringLiteral("g1"), QStringLiteral("C1-后"), 99);  // the first of g1 wins
    addMaterial(p.Units[1], QStringLiteral("g3"), QStringLiteral("C3"), 30.5);
    // Four materials carry three distinct GUIDs: g1 at the root, g2 in Units[0], g3 in Units[1].
    // The second g1 adds no line, so C3 lands at index 2.
    const auto lines = CollectTenderMaterialLines(root);
    // A fatal check, because the lines below index up to 2.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->Code, QStringLiteral("C1"));
    EXPECT_EQ(lines[2]->Code, QStringLiteral("C3"));

    QTemporaryDir dir;
    QStringList asked;
    // Answers yes to any message, so no box waits for a user during the export.
    app::SetMessageAnswerer([](app::TMessageKind, const QString&, const QString&) { return true; });
    const bool ok = ExportProjectTenderMaterials(root, dir.path(), [&](const QString& ext, const QString& filter,
                                                                        const QString& proposed, const QString&) {
        asked << ext + u'|' + filter + u'|' + proposed;
        // The chosen name ends in .xls although xlsx was offered; the workbook is then read back
        // as 材料.xlsx, so the export has to settle the extension itself.
        return dir.filePath(QStringLiteral("材料.xls"));
    });
    // The answerer is shared state: it is cleared before the fatal check, which would otherwise
    // leave the test with it still installed.
    app::SetMessageAnswerer({});
    ASSERT_TRUE(ok);
    // Comparing with a one-element list also proves that the file name was asked for exactly once.
    EXPECT_EQ(asked, QStringList{QStringLiteral("xlsx|Excel文件(*.xlsx)|招标要求材料汇总")});
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/workbook_tool.py"), QStringLiteral("dump"),
              dir.filePath(QStringLiteral("材料.xlsx"))});
    ASSERT_TRUE(py.waitForFinished(120000));
    const QJsonObject sheet =
        QJsonDocument::fromJson(py.readAllStandardOutput()).object()["sheets"].toArray()[0].toObject();
    const QJsonObject cells = sheet["cells"].toObject();
    EXPECT_EQ(sheet["name"].toString(), QStringLiteral("招标要求材料汇总"));
    // Data starts in row 2, so three lines fill rows 2 to 4: C1 in B2, C3 in B4, and no cell A5.
    EXPECT_EQ(cells["B2"].toObject()["value"].toString(), QStringLiteral("C1"));
    // The price is 10 from the root's g1, not 99 from the later duplicate.
    EXPECT_DOUBLE_EQ(cells["F2"].toObject()["value"].toDouble(), 10);
    EXPECT_EQ(cells["B4"].toObject()["value"].toString(), QStringLiteral("C3"));
    EXPECT_FALSE(cells.contains(QStringLiteral("A5")));
    // A project without tender materials writes nothing and asks nothing.
    documents::TProjectFile empty;
    test_support::BuildSmallProject(empty);
    // Takes whatever arguments the export passes and fails the test if called at all; the empty
    // string only satisfies the return type.
    EXPECT_FALSE(ExportProjectTenderMaterials(empty.StructRoot(), dir.path(), [](auto&&...) {
        ADD_FAILURE();
        return QString();
    }));
}

}  // namespace
}  // namespace qv::project_window
