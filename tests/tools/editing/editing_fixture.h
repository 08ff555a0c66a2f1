/*
 * Gives the editing tests a program state that is built before and taken down after each test,
 * along with short ways to grow a project tree in code. The base class prepares folders, the user
 * profile and dialog answers; a derived one adds a ready-made project in memory. Tests that need
 * several units and trades call the structure builder themselves, since set-up does not. The nodes
 * handed out are plain pointers owned by their tree, so they last no longer than the project or
 * the node's place in it.
 */
#pragma once
// A program folder with its system object and user profile, messages answered by the test,
// and small projects made in code for the editing tools.

#include "app/windows/child_document.h"
#include "app/windows/message_boxes.h"
#include "app/system/user_class.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tests/app/childwin_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QDialog>
#include <functional>

namespace qv::tools::editing::test {

using model::TObjectNode;
using model::TStructNode;

// Appends one line to the parent and returns it. Code, name and units go into both View and FData,
// so that a tool reading either finds the same values.
inline TObjectNode* addLine(TObjectNode* parent, model::TNodeType type, model::TAttrib attrib, const QString& code,
                            const QString& name = QString(), const QString& units = QString(),
                            const QString& expression = QString()) {
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(type);
    n->Attrib = attrib;
    n->View->Code = code;
    n->View->Name = name;
    n->View->Units = units;
    n->FData->Code = code;
    n->FData->Name = name;
    n->FData->Units = units;
    // Taken before the move, after which n is empty and the parent owns the node.
    TObjectNode* raw = n.get();
    parent->AddNode(std::move(n));
    // Set once the line is in the tree. With an empty expression the amount keeps what the new
    // node came with.
    if (!expression.isEmpty())
        raw->View->SetAmountExpression(expression);
    return raw;
}

// The new node belongs to its parent; the pointer is for the test's use.
inline TStructNode* addStruct(TStructNode* parent, model::TAttrib attrib, const QString& name) {
    TStructNode* n = parent->AddStructNode(attrib);
    n->View->Name = name;
    return n;
}

class EditingTest : public app::test::ChildwinTest {
protected:
    void SetUp() override {
        ChildwinTest::SetUp();
        test_support::RegisterClassesOnce();
        // Emptied so that a factory set by an earlier test does not carry over.
        app::ChildDocumentFactory() = {};
        // Both this folder and the user profile lie under the test's temporary folder, which keeps
        // tests apart from each other and from real data.
        system->FEnterpriseQuotaDir = tmp.filePath(QStringLiteral("企业定额"));
        app::CreateUserClass(QStringLiteral("tester"), tmp.filePath(QStringLiteral("users")));
    }
    void TearDown() override {
        // Cleared first, because an answer may refer to local variables of the test that has just
        // ended. The rest goes in the reverse order of SetUp.
        app::SetDialogAnswerer({});
        app::FreeUserClass();
        ChildwinTest::TearDown();
    }
    // A project of a unit with two trades, a second unit with one trade and one trade under
    // the whole project; each trade keeps its first page.
    void buildStructure(documents::TProjectFile& f) {
        TStructNode* root = f.StructRoot();
        // Deletes the first child until none is left, because the later ones move down after each
        // deletion.
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        U1 = addStruct(root, model::saUnit, QStringLiteral("一号楼"));
        T1a = addStruct(U1, model::saPro, QStringLiteral("建筑"));
        T1b = addStruct(U1, model::saPro, QStringLiteral("安装"));
        U2 = addStruct(root, model::saUnit, QStringLiteral("二号楼"));
        T2a = addStruct(U2, model::saPro, QStringLiteral("装饰"));
        R = addStruct(root, model::saPro, QStringLiteral("室外"));
    }
    // Null until buildStructure has run.
    TStructNode *U1 = nullptr, *T1a = nullptr, *T1b = nullptr, *U2 = nullptr, *T2a = nullptr, *R = nullptr;
};

// The small fixture project built in memory, with its first unit.
class SmallProjectTest : public EditingTest {
protected:
    // The base set-up comes first, as it registers the classes that the project is made of.
    void SetUp() override {
        EditingTest::SetUp();
        project = test_support::BuildSmallProject(file);
        unit = project.Units[0];
    }
    documents::TProjectFile file;
    test_support::TSmallProject project;
    TStructNode* unit = nullptr;
};

// Names of the direct children that are structure nodes, in tree order; pages and deeper levels
// are left out.
inline QStringList structNames(TObjectNode* parent) {
    QStringList out;
    for (int i = 0; i < parent->NodeCount(); ++i)
        if (parent->Nodes(i)->NodeType == model::ntStruct)
            out << parent->Nodes(i)->View->GetName();
    return out;
}

}  // namespace qv::tools::editing::test
