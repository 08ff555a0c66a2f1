// "政策法规" over a real regulations folder: the catalogue read from its GB2312 index.xml,
// the search over names and keywords, and which paths are shown.

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/main_menus.h"
#include "app/rules/rule_catalogue.h"
#include "app/rules/rule_file_childwin.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "platform/text/codepage.h"

#include "app_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>

namespace qv::app::test {
namespace {

// Fixture that lays out a small regulations folder and makes a client system point at it. Opening
// a file in the desktop's viewer is replaced by an entry in `opened`, so a test can tell a
// document shown in the window from one handed outside, and no real viewer starts.
class RuleFileTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        system = std::make_unique<TClientSystem>(programDir(), programDir());
        SetClientSystem(system.get());
        folder = system->GetRegulationsDir();
        // The index mixes the cases the reader has to cope with: chapters spelled PART and Part,
        // document paths with and without a leading slash, a path that climbs out of the folder,
        // and one whose file is never written.
        const QString index = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"GB2312\"?>"
            "<index>"
            "<PART name=\"计价规范\">"
            "<doc name=\"清单计价规范\" path=\"规范/清单.html\" keyword=\"工程量清单 计价\"/>"
            "<Part name=\"地方文件\"><doc name=\"人工费调整\" path=\"/通知/人工.pdf\" keyword=\"调价\"/></Part>"
            "</PART>"
            "<doc name=\"外面\" path=\"../外面.html\" keyword=\"越界\"/>"
            "<doc name=\"缺失\" path=\"没有.html\" keyword=\"\"/>"
            "</index>");
        writeAll(folder + QStringLiteral("/index.xml"), text::toGb2312(index));
        writeAll(folder + QStringLiteral("/规范/清单.html"), "<html><body><p>GB 50500</p></body></html>");
        writeAll(folder + QStringLiteral("/通知/人工.pdf"), "%PDF-1.4");
        writeAll(programDir() + QStringLiteral("/外面.html"), "<html/>");
        // The viewer hook is reached through the class, not through an object, and this lambda
        // captures the fixture. It has to be emptied in TearDown, or a later test would call into
        // a destroyed fixture.
        TRuleFileChildwin::ExternalViewer() = [this](const QString& path) {
            opened << path;
            return true;
        };
    }
    void TearDown() override {
        TRuleFileChildwin::ExternalViewer() = {};
        MainDlgHooks() = {};
        // The client system is withdrawn while it still exists; the unique_ptr destroys it only
        // when the fixture itself goes, after TearDown.
        SetClientSystem(nullptr);
        AppTest::TearDown();
    }
    // Looks at direct children only, so a document in a nested chapter takes two calls, one for
    // the chapter and one inside it. The parent must not be null; the result is null when no child
    // has that text.
    static QTreeWidgetItem* find(QTreeWidgetItem* parent, const QString& name) {
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == name)
                return parent->child(i);
        return nullptr;
    }

    std::unique_ptr<TClientSystem> system;
    QString folder;
    QStringList opened;
};

TEST_F(RuleFileTest, TheCatalogueKnowsChaptersWhateverTheirCase) {
    const std::vector<TRuleEntry> c = ReadRuleCatalogue(folder + QStringLiteral("/index.xml"));
    // Three top-level entries: the chapter and the two loose documents after it. This must be an
    // ASSERT because the lines below index into the vector.
    ASSERT_EQ(c.size(), 3u);
    EXPECT_TRUE(c[0].IsChapter);
    EXPECT_EQ(c[0].Name, QStringLiteral("计价规范"));
    ASSERT_EQ(c[0].Children.size(), 2u);
    EXPECT_TRUE(c[0].Children[1].IsChapter);  // "Part"
    // The nested chapter's document comes back as a child of that chapter, with its keyword, and
    // is not lifted to the level above.
    EXPECT_EQ(c[0].Children[1].Children[0].Keyword, QStringLiteral("调价"));
    EXPECT_FALSE(c[1].IsChapter);
    // A missing index file gives an empty catalogue, not an error.
    EXPECT_TRUE(ReadRuleCatalogue(folder + QStringLiteral("/none.xml")).empty());

    // Keywords are searched, chapter names never are; letters compare exactly.
    auto names = [&](const QString& text) {
        // Reduces the hits to their names, in the order the search returns them. The hits point
        // into `c`, so `c` must outlive them.
        QStringList out;
        for (const TRuleEntry* e : SearchRuleCatalogue(c, text))
            out << e->Name;
        return out;
    };
    // This word stands only in the keyword attribute; the document's name does not contain it.
    EXPECT_EQ(names(QStringLiteral("调价")), QStringList{QStringLiteral("人工费调整")});
    // The text occurs in the chapter's name and in both the name and the keyword of one document.
    // The result is that document once: the chapter is left out and the double match is not listed
    // twice.
    EXPECT_EQ(names(QStringLiteral("计价")), QStringList{QStringLiteral("清单计价规范")});
    EXPECT_TRUE(names(QStringLiteral("地方文件")).isEmpty());
    // An empty search text finds nothing, although an empty string is contained in any name.
    EXPECT_TRUE(names(QString()).isEmpty());

    // Paths: a slash is put in front; what resolves outside the folder or is missing is not shown.
    EXPECT_EQ(RuleDocumentFile(folder, QStringLiteral("规范/清单.html")),
              QFileInfo(folder + QStringLiteral("/规范/清单.html")).canonicalFilePath());
    EXPECT_EQ(RuleDocumentFile(folder, QStringLiteral("/通知/人工.pdf")),
              QFileInfo(folder + QStringLiteral("/通知/人工.pdf")).canonicalFilePath());
    EXPECT_TRUE(RuleDocumentFile(folder, QStringLiteral("../外面.html")).isEmpty());
    EXPECT_TRUE(RuleDocumentFile(folder, QStringLiteral("规范/../../外面.html")).isEmpty());
    EXPECT_TRUE(RuleDocumentFile(folder, QStringLiteral("没有.html")).isEmpty());
    // A link inside the folder that points outside is not followed.
    ASSERT_TRUE(QFile::link(programDir() + QStringLiteral("/外面.html"), folder + QStringLiteral("/链接.html")));
    // The link itself lies in the folder and its target exists, so the refusal can only come from
    // resolving the link before the place is checked.
    EXPECT_TRUE(RuleDocumentFile(folder, QStringLiteral("链接.html")).isEmpty());
}

TEST_F(RuleFileTest, ACatalogueNestedThousandsDeepIsReadToItsBound) {
    // 30 000 nested chapters (about 660 KB) once exhausted the stack of the reader.
    const int depth = 30000;
    // Built by hand as plain ASCII, which reads the same in GB2312. A document before, inside and
    // after the nest shows which parts of the file survive the depth bound.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?><index>";
    xml += "<doc name=\"top\" path=\"a.html\" keyword=\"\"/>";
    for (int i = 0; i < depth; ++i) xml += "<part name=\"c\">";
    xml += "<doc name=\"deep\" path=\"b.html\" keyword=\"\"/>";
    for (int i = 0; i < depth; ++i) xml += "</part>";
    xml += "<doc name=\"after\" path=\"c.html\" keyword=\"\"/></index>";
    writeAll(folder + QStringLiteral("/index.xml"), xml);

    const std::vector<TRuleEntry> c = ReadRuleCatalogue(folder + QStringLiteral("/index.xml"));
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].Name, QStringLiteral("top"));
    EXPECT_EQ(c[2].Name, QStringLiteral("after"));  // the rest of the file still counts
    int levels = 0;
    // Walks down the first child of each chapter, starting at the outermost one. The test for
    // empty children comes before the index, because the chapter at the bound has lost its
    // contents.
    for (const TRuleEntry* e = &c[1]; e->IsChapter && !e->Children.empty(); e = &e->Children[0])
        ++levels;
    EXPECT_LT(levels, 33);
    // The innermost document lies far below the bound, so it is absent from the catalogue and the
    // search cannot reach it.
    EXPECT_TRUE(SearchRuleCatalogue(c, QStringLiteral("deep")).empty());
}

TEST_F(RuleFileTest, TheMainWindowOpensTheBrowserOnce) {
    // The main window makes the browser through this hook, so it is set before the window exists
    // and before the action is triggered.
    MainDlgHooks().CreateRuleFileWin = [] { return CreateRuleFileWin(); };
    TMainDlg main;
    QAction* action = main.ActionList().Action(QStringLiteral("actWindow_RuleFile"));
    ASSERT_TRUE(action && action->isEnabled());
    action->trigger();
    // The second trigger must find the open browser and not add another; the count below would
    // otherwise be 2.
    action->trigger();
    int browsers = 0;
    TRuleFileChildwin* w = nullptr;
    for (QMdiSubWindow* sub : main.MdiArea()->subWindowList())
        if (auto* r = qobject_cast<TRuleFileChildwin*>(sub->widget())) {
            ++browsers;
            w = r;
        }
    ASSERT_EQ(browsers, 1);
    EXPECT_EQ(main.ChildOf(static_cast<QWidget*>(w))->GetFileKind(), 6);
    EXPECT_EQ(main.ChildOf(static_cast<QWidget*>(w))->WindowListCaption(), QStringLiteral("政策法规"));

    // The tree: chapters with their documents.
    ASSERT_EQ(w->tvFileList->topLevelItemCount(), 3);
    QTreeWidgetItem* chapter = w->tvFileList->topLevelItem(0);
    QTreeWidgetItem* html = find(chapter, QStringLiteral("清单计价规范"));
    ASSERT_TRUE(html);
    // Making the item current is enough to show its document; no click or double click is sent.
    w->tvFileList->setCurrentItem(html);
    EXPECT_EQ(w->ShownFile(), QFileInfo(folder + QStringLiteral("/规范/清单.html")).canonicalFilePath());
    EXPECT_TRUE(w->wbFile->toPlainText().contains(QStringLiteral("GB 50500")));
    // An HTML document is drawn by the window's own text browser, so the viewer hook has not been
    // called yet.
    EXPECT_TRUE(opened.isEmpty());
    // Another kind of file goes to the desktop's viewer; a path outside the folder nowhere.
    w->tvFileList->setCurrentItem(find(find(chapter, QStringLiteral("地方文件")), QStringLiteral("人工费调整")));
    EXPECT_EQ(opened, QStringList{QFileInfo(folder + QStringLiteral("/通知/人工.pdf")).canonicalFilePath()});
    const QString before = w->ShownFile();
    // Top-level item 1 is the document whose path leads out of the folder. Selecting it leaves
    // both the shown file and the list of opened files as they were.
    w->tvFileList->setCurrentItem(w->tvFileList->topLevelItem(1));
    EXPECT_EQ(w->ShownFile(), before);
    EXPECT_EQ(opened.size(), 1);

    // Enter in the search box lists the hits.
    w->edtSearch->setText(QStringLiteral(" 工程量 "));
    QTest::keyClick(w->edtSearch, Qt::Key_Return);
    ASSERT_EQ(w->tvSearch->topLevelItemCount(), 1);
    EXPECT_EQ(w->tvSearch->topLevelItem(0)->text(0), QStringLiteral("清单计价规范"));
}

TEST_F(RuleFileTest, TheRegulationEntryIsCheckedWhileTheBrowserIsInFront) {
    MainDlgHooks().CreateRuleFileWin = [] { return CreateRuleFileWin(); };
    TMainDlg main;
    main.show();
    main.RebuildWindowList();
    QToolBar* list = main.Menus().tbxtlbrWinList;
    ASSERT_FALSE(list->actions().isEmpty());
    // The entry for the regulations is in the window list before any browser is open, and
    // triggering it is what opens one.
    QAction* entry = list->actions().at(0);
    EXPECT_EQ(entry->text(), QStringLiteral("政策法规"));
    entry->trigger();
    QCoreApplication::processEvents();
    // The action is fetched again from the toolbar, because opening a window may rebuild the list
    // and leave the old pointer without an owner.
    entry = main.Menus().tbxtlbrWinList->actions().at(0);
    EXPECT_EQ(entry->text(), QStringLiteral("政策法规"));
    EXPECT_TRUE(entry->isChecked());
}

}  // namespace
}  // namespace qv::app::test
