// The template editor opened through "编辑模板" on a project and on a ration library built in
// code: the file options written into the live document, the scripts of "项目内容" compiled
// and run by the editor's own host, and the structure nodes' page sets, GUIDs and fee data.

#include "app/windows/base_childwin.h"
#include "app/windows/base_dlg.h"
#include "app/windows/budget_file_dialogs.h"
#include "app/windows/child_document.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/check_list.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/file_rule.h"
#include "documents/records/macro_list.h"
#include "model/storage/the_memory_stream.h"
#include "model/structure/budget_tab_set.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/filer/filer.h"
#include "model/core/model_types.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/templates/template_editor_dlg.h"
#include "tools/templates/template_editor_presenter.h"
#include "tools/templates/template_other_page.h"
#include "tools/templates/template_scripts_page.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <QRadioButton>
#include <QComboBox>
#include "model/core/hash_table.h"
#include "scripting/script_host.h"
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace qv::tools::templates {
namespace {

using model::TStructNode;

QByteArray savedBytes(documents::TBaseFile& f) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    f.SaveSelfToStream(&b, model::CurrentFileVersion);
    return b.data();
}

class TemplateEditorTest : public editing::test::EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        data = std::make_unique<app::TShareData>(*system);
        app::SetShareData(data.get());
    }
    void TearDown() override {
        window.reset();
        app::SetShareData(nullptr);
        data.reset();
        EditingTest::TearDown();
    }
    // A project window over a project built in code.
    documents::TProjectFile& openProject() {
        auto file = std::make_unique<documents::TProjectFile>();
        project = test_support::BuildSmallProject(*file);
        documents::TProjectFile* raw = file.get();
        window = std::make_unique<app::TBaseChildwin>();
        window->DocumentKind = 1;
        window->AttachFile(std::make_unique<app::TFileDocument>(std::move(file)));
        return *raw;
    }
    // Opens the editor through the action's steps; AWork works the editor, then it closes.
    void edit(std::function<void(TTemplateEditorDlg&)> AWork) {
        answerDialogs({[AWork](QDialog* d) {
            auto* dlg = dynamic_cast<TTemplateEditorDlg*>(d);
            EXPECT_TRUE(dlg);
            if (dlg) AWork(*dlg);
            d->close();
            return int(QDialog::Rejected);
        }});
        RunTemplateEditorAction(window.get());
    }
    std::unique_ptr<app::TShareData> data;
    std::unique_ptr<app::TBaseChildwin> window;
    test_support::TSmallProject project;
};

TEST_F(TemplateEditorTest, OpeningAndClosingChangesNothingAndMarksTheDocumentModified) {
    documents::TProjectFile& f = openProject();
    const QByteArray before = savedBytes(f);
    answers = {false};  // "不进入工程模板编辑窗口。" answered No
    bool shown = false;
    edit([&](TTemplateEditorDlg& e) {
        shown = true;
        EXPECT_EQ(e.Pages->currentIndex(), 0);
        EXPECT_EQ(e.tvCurrent->topLevelItemCount(), 1);
        EXPECT_EQ(e.edtWidth->text(), QStringLiteral("260"));
        EXPECT_FALSE(e.LoadingGuard);
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(messages.contains(QStringLiteral("不进入工程模板编辑窗口。")));
    EXPECT_EQ(savedBytes(f), before);
    EXPECT_TRUE(window->IsModified());

    // Rights held already: no question; a Yes keeps the editor closed.
    messages.clear();
    edit([](TTemplateEditorDlg&) {});
    EXPECT_FALSE(messages.contains(QStringLiteral("不进入工程模板编辑窗口。")));
    window->HasAdminAccount = false;
    answers = {true};
    shown = false;
    edit([&](TTemplateEditorDlg&) { shown = true; });
    EXPECT_FALSE(shown);
    app::SetDialogAnswerer({});
}

TEST_F(TemplateEditorTest, PageSettingsAreWrittenOnlyBySaveSettings) {
    documents::TProjectFile& f = openProject();
    window->HasAdminAccount = true;
    documents::TFileRule& r = *f.FileRule;
    edit([&](TTemplateEditorDlg& e) {
        e.edtViewName[0]->setText(QStringLiteral("清单项目"));
        e.chkView[4]->setChecked(false);
        EXPECT_EQ(r.PageNames[0].Name, QStringLiteral("清单"));
        EXPECT_TRUE(r.PageNames[4].Shown);
    });
    EXPECT_EQ(r.PageNames[0].Name, QStringLiteral("清单"));
    edit([&](TTemplateEditorDlg& e) {
        e.edtViewName[0]->setText(QStringLiteral("清单项目"));
        e.edtViewKind[1]->setText(QStringLiteral("300"));
        e.edtViewKind[2]->setText(QStringLiteral("abc"));
        e.edtViewName[4]->setText(QStringLiteral("我的"));
        e.chkView[4]->setChecked(false);
        e.edtWidth->setText(QStringLiteral("320"));
        e.chkRationFee->setChecked(false);
        e.chkAmountExp->setChecked(false);
        e.chkBillFeature->setChecked(false);
        e.chkMultiProject->setChecked(false);
        e.btnSaveSettings->click();
        EXPECT_EQ(e.edtViewKind[1]->text(), QStringLiteral("44"));
        EXPECT_EQ(e.edtViewKind[2]->text(), QStringLiteral("9"));
    });
    EXPECT_EQ(r.PageNames[0].Name, QStringLiteral("清单项目"));
    EXPECT_EQ(r.PageNames[1].Kind, 44);  // 300 in one byte
    EXPECT_EQ(r.PageNames[2].Kind, 9);   // letters keep the kind
    EXPECT_EQ(r.PageNames[4].Name, QStringLiteral("我的"));
    EXPECT_FALSE(r.PageNames[4].Shown);
    EXPECT_EQ(r.ViewWidth, 320);
    EXPECT_FALSE(r.ShowBudgetfee);
    EXPECT_FALSE(r.ShowAmountExp);
    EXPECT_FALSE(r.ShowBillIndstr);
    EXPECT_FALSE(r.MultiProject);
}

TEST_F(TemplateEditorTest, FieldsOfTheOptionsAreWrittenAtOnce) {
    documents::TProjectFile& f = openProject();
    window->HasAdminAccount = true;
    documents::TFileRule& r = *f.FileRule;
    edit([&](TTemplateEditorDlg& e) {
        e.mmoRemark->setPlainText(QStringLiteral("第一行\n第二行"));
        e.edtTenderType->setText(QStringLiteral("2"));
        e.edtTenderType->setText(QStringLiteral("x"));  // keeps 2
        e.rbRule[2]->click();
        e.edtDataIndex->setText(QStringLiteral("a"));
        e.chkPart[0]->click();
        e.rbMainBasic->click();
        e.edtTemplateMark->setText(QStringLiteral("a杭州"));
        e.chkHideStructTotal->click();
        e.cbMarketPrice->setCurrentIndex(1);
    });
    EXPECT_EQ(r.TemplateRemark.ToStringList(), (QStringList{"第一行", "第二行"}));
    EXPECT_EQ(r.TenderType, 2);
    EXPECT_EQ(r.BudgetCalcRuleStyle, documents::bcrs_FeiGB);
    EXPECT_EQ(r.BudgetDataBaseIndstr, QStringLiteral("a"));
    EXPECT_FALSE(f.FileCalcOption->PartAllowPart);
    EXPECT_TRUE(f.FileCalcOption->PartAllowBill);
    EXPECT_TRUE(r.ShowMainBasic);
    EXPECT_EQ(f.Version->TemplateMark, QStringLiteral("a杭州"));
    EXPECT_TRUE(r.HideStructTotal);
    EXPECT_EQ(r.TaxMethod, 1);
}

TEST_F(TemplateEditorTest, TenderGridRowsBecomeTheLibraries) {
    documents::TProjectFile& f = openProject();
    window->HasAdminAccount = true;
    f.FileRule->TenderDlls = {{QStringLiteral("zb.so"), QStringLiteral("招标")}};
    edit([&](TTemplateEditorDlg& e) {
        ASSERT_EQ(e.grdTender->rowCount(), 7);
        e.grdTender->item(1, 1)->setText(QStringLiteral("tb.so"));  // a file name alone is dropped
        EXPECT_EQ(f.FileRule->TenderDlls.size(), 1);
        e.grdTender->item(1, 0)->setText(QStringLiteral("投标"));
        ASSERT_EQ(f.FileRule->TenderDlls.size(), 2);
        EXPECT_EQ(f.FileRule->TenderDlls[1], (documents::TTenderDllPlugin{QStringLiteral("tb.so"), QStringLiteral("投标")}));
        e.grdTender->item(0, 0)->setText(QStringLiteral("  "));
        ASSERT_EQ(f.FileRule->TenderDlls.size(), 1);
        EXPECT_EQ(f.FileRule->TenderDlls[0].Caption, QStringLiteral("投标"));
    });
}

TEST_F(TemplateEditorTest, TemplatePasswordCases) {
    documents::TProjectFile& f = openProject();
    window->HasAdminAccount = true;
    f.FileRule->AdminPasswd = app::PasswordForStorage(QStringLiteral("old"));
    f.FileRule->EditPasswd = QStringLiteral("x");
    const QString stored = f.FileRule->AdminPasswd;
    edit([&](TTemplateEditorDlg& e) {
        EXPECT_EQ(e.lblEditPassword->text(), QStringLiteral("******"));
        // Without typing the stand-in never matches and never becomes the password.
        EXPECT_FALSE(e.edtPassword1->text().isEmpty());
        e.btnSetPassword->click();
        EXPECT_TRUE(messages.contains(QStringLiteral("两次密码不一致")));
        EXPECT_EQ(f.FileRule->AdminPasswd, stored);
        e.edtPassword2->setText(e.edtPassword1->text());
        messages.clear();
        e.btnSetPassword->click();
        EXPECT_TRUE(messages.contains(QStringLiteral("两次密码不一致")));
        // Entries that differ in letter case only set it.
        e.edtPassword1->clear();
        e.edtPassword1->insert(QStringLiteral("NewPass"));
        e.edtPassword2->setText(QStringLiteral("newpass"));
        e.btnSetPassword->click();
    });
    EXPECT_NE(f.FileRule->AdminPasswd, stored);
    EXPECT_TRUE(app::PasswordMatches(f.FileRule->AdminPasswd, QStringLiteral("NEWPASS")));
    EXPECT_EQ(f.FileRule->EditPasswd, QStringLiteral("x"));

    edit([&](TTemplateEditorDlg& e) {
        e.edtPassword1->clear();
        e.edtPassword1->insert(QString());
        QTest::keyClick(e.edtPassword1, Qt::Key_Backspace);
        e.edtPassword2->clear();
        e.btnSetPassword->click();
    });
    EXPECT_TRUE(f.FileRule->AdminPasswd.isEmpty());
    // The next opening asks for no password.
    window->HasAdminAccount = false;
    answers = {false};
    bool shown = false;
    answerDialogs({[&](QDialog* d) {
        shown = dynamic_cast<TTemplateEditorDlg*>(d) != nullptr;
        return int(QDialog::Rejected);
    }});
    RunTemplateEditorAction(window.get());
    EXPECT_TRUE(shown);
}

TEST_F(TemplateEditorTest, TheHashTableIsWrittenAsText) {
    documents::TProjectFile& f = openProject();
    window->HasAdminAccount = true;
    const QString guid = f.HashTable->GetGUIDByKey(QStringLiteral("k1"));
    const QString path = tmp.filePath(QStringLiteral("hash.txt"));
    answerDialogs({[&](QDialog* d) {
                       auto* e = static_cast<TTemplateEditorDlg*>(d);
                       e->btnHashTable->click();
                       return int(QDialog::Rejected);
                   },
                   [&](QDialog* d) {
                       static_cast<app::TBudgetOpenDialog*>(d)->SetFileName(path);
                       return int(QDialog::Accepted);
                   }});
    RunTemplateEditorAction(window.get());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\n)Key=k1 Index=\\d+ Value=") + guid).match(text).hasMatch()) << text.toStdString();
}

TEST_F(TemplateEditorTest, ALibraryDocumentLeavesTheProjectOnlyControls) {
    window = std::make_unique<app::TBaseChildwin>();
    window->DocumentKind = 3;
    window->AttachFile(app::CreateFileDocument(3));
    window->HasAdminAccount = true;
    ASSERT_TRUE(window->Document() && window->Document()->BaseFile());
    edit([&](TTemplateEditorDlg& e) {
        EXPECT_EQ(e.tvTemplate->topLevelItemCount(), 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(e.chkPart[i]->isChecked());
            EXPECT_FALSE(e.chkSheet[i]->isChecked());
        }
        e.chkPart[0]->click();  // does nothing, and nothing breaks
        e.btnClearHistory->click();
        EXPECT_FALSE(e.Scripts->actBasicMacros->isEnabled());
    });
}

// ---- 脚本编辑 ---------------------------------------------------------------------------------

class TemplateScriptsTest : public TemplateEditorTest {
protected:
    void SetUp() override {
        TemplateEditorTest::SetUp();
        documents::TProjectFile& f = openProject();
        window->HasAdminAccount = true;
        auto item = std::make_unique<documents::TCheckItem>();
        item->Name = QStringLiteral("检查一");
        check = item.get();
        f.CheckList->AddItem(std::move(item));
        unit = project.Units[0];
    }
    void selectUnit(TTemplateEditorDlg& e) {
        QTreeWidgetItem* root = e.tvCurrent->topLevelItem(0);
        e.tvCurrent->setCurrentItem(root->child(0));
    }
    documents::TProjectFile& f() { return *static_cast<documents::TProjectFile*>(window->Document()->BaseFile()); }
    // The row of the check item made for the test.
    int checkRow(TTemplateScriptsPage& s) {
        for (int i = 0; i < s.lstCheck->count(); ++i)
            if (s.lstCheck->item(i)->text() == QStringLiteral("检查一")) return i;
        return -1;
    }
    documents::TCheckItem* check = nullptr;
    TStructNode* unit = nullptr;
};

TEST_F(TemplateScriptsTest, TypingFollowsTheActiveTab) {
    documents::TCostTable* table = project.CostTable;
    edit([&](TTemplateEditorDlg& e) {
        selectUnit(e);
        TTemplateScriptsPage& s = *e.Scripts;
        ASSERT_GE(s.lstCost->count(), 1);
        EXPECT_EQ(s.lstCost->item(0)->text(), QStringLiteral("F1 单位工程费用表"));
        EXPECT_EQ(s.lstCheck->count(), f().CheckList->ItemCount());
        EXPECT_TRUE(s.lblMacroOwner->text().startsWith(QStringLiteral("项目节点-")));
        s.ContentTabs->setCurrentIndex(0);
        s.lstCost->setCurrentRow(0);
        EXPECT_EQ(s.GetEditedItem().CostTable, table);
        s.Editor->setText(QStringLiteral("begin end."));
        EXPECT_EQ(table->Script, QStringList{"begin end."});
        s.chkUseScript->click();
        EXPECT_TRUE(table->UseScript);
        // No check item selected on the active tab: the text goes nowhere.
        s.ContentTabs->setCurrentIndex(1);
        EXPECT_TRUE(s.GetEditedItem().IsEmpty());
        s.Editor->setText(QStringLiteral("begin writeln('x'); end."));
        EXPECT_EQ(table->Script, QStringList{"begin end."});
        EXPECT_TRUE(check->ExtLines.ToStringList().isEmpty());
    });
}

TEST_F(TemplateScriptsTest, CompileRunAndOutput) {
    edit([&](TTemplateEditorDlg& e) {
        selectUnit(e);
        TTemplateScriptsPage& s = *e.Scripts;
        s.ContentTabs->setCurrentIndex(1);
        s.lstCheck->setCurrentRow(checkRow(s));
        // A compile error lists the messages and stores the text all the same.
        s.Editor->setText(QStringLiteral("begin\n  x := ;\nend."));
        EXPECT_FALSE(s.CompileScript(s.Editor->text().split('\n')));
        ASSERT_GE(s.lstCompile->count(), 1);
        for (int i = 0; i < s.lstCompile->count(); ++i)
            EXPECT_NE(s.lstCompile->item(i)->text(), QStringLiteral("Succesfully compiled"));
        EXPECT_EQ(check->ExtLines.ToStringList(), (QStringList{"begin", "  x := ;", "end."}));

        // writeln fills "输出内容" only; CurrentCheckItem is the selected check item.
        const QStringList windowLog = window->ScriptHost().LastMessages();
        s.Editor->setText(QStringLiteral("begin\n  writeln('你好');\n  if CurrentCheckItem <> nil then writeln(CurrentCheckItem.Name);\nend."));
        s.actExecute->trigger();
        ASSERT_EQ(s.lstOutput->count(), 2);
        EXPECT_EQ(s.lstOutput->item(0)->text(), QStringLiteral("你好"));
        EXPECT_EQ(s.lstOutput->item(1)->text(), QStringLiteral("检查一"));
        EXPECT_EQ(s.lstCompile->item(s.lstCompile->count() - 2)->text(), QStringLiteral("Succesfully compiled"));
        EXPECT_EQ(s.lstCompile->item(s.lstCompile->count() - 1)->text(), QStringLiteral("Succesfully executed"));
        EXPECT_EQ(window->ScriptHost().LastMessages(), windowLog);

        // Without a selected check item the script sees nil.
        s.lstCheck->setCurrentRow(-1);
        s.lstOutput->clear();
        s.ContentTabs->setCurrentIndex(0);
        s.lstCost->setCurrentRow(0);
        s.Editor->setText(QStringLiteral("begin\n  if CurrentCheckItem = nil then writeln('nil');\nend."));
        s.actExecute->trigger();
        ASSERT_EQ(s.lstOutput->count(), 1);
        EXPECT_EQ(s.lstOutput->item(0)->text(), QStringLiteral("nil"));

        // A failing script's line names its position.
        s.Editor->setText(QStringLiteral("begin\n  raise Exception.Create('坏了');\nend."));
        s.actExecute->trigger();
        const QString last = s.lstCompile->item(s.lstCompile->count() - 1)->text();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[Runtime error\\] \\(2:\\d+\\), bytecode\\(\\d+:\\d+\\): .*坏了"))
                        .match(last).hasMatch()) << last.toStdString();
    });
}

TEST_F(TemplateScriptsTest, AttachmentsAreAddedRenamedAndDeleted) {
    documents::TMacroItem* macro = nullptr;
    if (auto* list = dynamic_cast<documents::TMacroList*>(project.Units[0]->MacroList.get())) {
        macro = list->AddItem();
        macro->Caption = QStringLiteral("功能一");
    }
    ASSERT_TRUE(macro);
    const QString source = tmp.filePath(QStringLiteral("规则.ini"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[a]\nR=1.1\n");
    }
    edit([&](TTemplateEditorDlg& e) {
        selectUnit(e);
        TTemplateScriptsPage& s = *e.Scripts;
        s.ContentTabs->setCurrentIndex(2);
        ASSERT_EQ(s.lstMacro->count(), 1);
        s.lstMacro->setCurrentRow(0);
        EXPECT_TRUE(s.actAddFile->isEnabled());
        s.AddAttachment(source);
        ASSERT_EQ(macro->fileCount(), 1);
        ASSERT_EQ(s.lstFiles->count(), 1);
        EXPECT_EQ(s.lstFiles->item(0)->text(), QStringLiteral("规则.ini"));
        s.lstFiles->setCurrentRow(0);
        s.RenameAttachment(QStringLiteral("规则.txt"));
        EXPECT_EQ(macro->fileNames(0), QStringLiteral("规则.txt"));
        EXPECT_EQ(s.lstFiles->item(0)->text(), QStringLiteral("规则.txt"));
        EXPECT_EQ(macro->files(0)->Bytes(), QByteArray("[a]\nR=1.1\n"));
        s.DeleteAttachment();
        EXPECT_EQ(macro->fileCount(), 0);
        EXPECT_EQ(s.lstFiles->count(), 0);
    });
}

// ---- 其他配置 ---------------------------------------------------------------------------------

QByteArray btsg(int AVersion, bool AWithTabIndex) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    filer::TWriter w(&b, filer::TextMode::Utf8WhenDiffers);
    w.WriteInteger(AVersion);
    w.WriteInteger(1);
    w.WriteInteger(4);
    w.WriteString(QStringLiteral("分部分项"));
    w.WriteInteger(3);
    w.WriteInteger(7);
    w.WriteBoolean(true);
    w.WriteInteger(0);
    if (AWithTabIndex)
        w.WriteInteger(5);
    w.FlushBuffer();
    return b.data();
}

TEST(PageSetFiles, TagsOfTheStoredValues) {
    test_support::RegisterClassesOnce();
    documents::TProjectFile f;
    test_support::TSmallProject p = test_support::BuildSmallProject(f);
    TStructNode* n = p.Units[0];
    n->TabSets.Clear();
    auto add = [&](int kind, const QString& caption, int tag) {
        auto item = std::make_unique<model::TBudgetTabSetItem>();
        item->Kind = kind;
        item->Caption = caption;
        item->Tag = tag;
        n->TabSets.Add(std::move(item));
    };
    add(4, QStringLiteral("分部分项"), 200);
    add(16, QStringLiteral("A1"), -5);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.btsg"));
    ASSERT_TRUE(SavePageSetFile(*n, path).isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QByteArray chinese = QStringLiteral("分部分项").toUtf8();
    // Tag 20, a four-byte length and the UTF-8 bytes; "A1" as tag 6 with length 2.
    EXPECT_TRUE(bytes.contains(QByteArray("\x14") + char(chinese.size()) + QByteArray(3, '\0') + chinese));
    EXPECT_TRUE(bytes.contains(QByteArray("\x06\x02" "A1")));
    // 200 as tag 3 and two bytes, -5 as tag 2.
    EXPECT_TRUE(bytes.contains(QByteArray("\x03\xC8\x00", 3)));
    EXPECT_TRUE(bytes.contains(QByteArray("\x02\xFB", 2)));
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x02\x8B", 2)) || bytes.startsWith(QByteArray("\x03\x8B\x00", 3)));
}

TEST_F(TemplateEditorTest, PageSetsMoveBetweenNodesThroughFiles) {
    documents::TProjectFile& f = openProject();
    window->HasAdminAccount = true;
    TStructNode* a = project.Units[0];
    TStructNode* b = project.Units[1];
    a->TabSets.ItemIndex = 1;
    a->TabSets.LastIndex = 2;
    if (a->TabSets.GetItemCount() > 0)
        a->TabSets.GetItems(0)->SubIndex = 9;
    const QString path = tmp.filePath(QStringLiteral("p.btsg"));
    edit([&](TTemplateEditorDlg& e) {
        QTreeWidgetItem* root = e.tvCurrent->topLevelItem(0);
        e.tvCurrent->setCurrentItem(root->child(0));
        TTemplateOtherPage& o = *e.Other;
        EXPECT_EQ(o.grdTabSet->rowCount(), a->TabSets.GetItemCount());
        o.SavePageSet(path);
        e.tvCurrent->setCurrentItem(root->child(1));
        o.OpenPageSet(path);
    });
    ASSERT_EQ(b->TabSets.GetItemCount(), a->TabSets.GetItemCount());
    for (int i = 0; i < a->TabSets.GetItemCount(); ++i) {
        EXPECT_EQ(b->TabSets.GetItems(i)->Caption, a->TabSets.GetItems(i)->Caption);
        EXPECT_EQ(b->TabSets.GetItems(i)->SubIndex, a->TabSets.GetItems(i)->SubIndex);
    }
    EXPECT_EQ(b->TabSets.ItemIndex, 1);
    EXPECT_EQ(b->TabSets.LastIndex, 2);

    // Version 127 has no tab index; a cut file and version 140 change nothing.
    struct TCase {
        QByteArray Bytes;
        QString Message;
        int Items;
    } cases[] = {
        {btsg(127, false), QString(), 1},
        {btsg(139, true).left(btsg(139, true).size() - 3), QStringLiteral("无法打开文件"), 1},
        {btsg(140, true), QStringLiteral("无法打开高版本文件,请升级你的主程序。"), 1},
    };
    for (const TCase& c : cases) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.Bytes);
        out.close();
        const int before = b->TabSets.GetItemCount();
        EXPECT_EQ(LoadPageSetFile(*b, path), c.Message);
        if (c.Message.isEmpty()) {
            ASSERT_EQ(b->TabSets.GetItemCount(), 1);
            EXPECT_EQ(b->TabSets.GetItems(0)->Tag, 3);
            EXPECT_EQ(b->TabSets.GetItems(0)->SubIndex, 7);
            EXPECT_EQ(b->TabSets.LastIndex, b->TabSets.ItemIndex);
        } else {
            EXPECT_EQ(b->TabSets.GetItemCount(), before);
        }
    }
}

TEST_F(TemplateEditorTest, PageSetRowsEditTheirItems) {
    openProject();
    window->HasAdminAccount = true;
    TStructNode* a = project.Units[0];
    for (int kind : {1, 4, 8}) {
        auto item = std::make_unique<model::TBudgetTabSetItem>();
        item->Kind = kind;
        item->Caption = QString::number(kind);
        a->TabSets.Add(std::move(item));
    }
    edit([&](TTemplateEditorDlg& e) {
        e.tvCurrent->setCurrentItem(e.tvCurrent->topLevelItem(0)->child(0));
        TTemplateOtherPage& o = *e.Other;
        const int n = a->TabSets.GetItemCount();
        ASSERT_GT(n, 0);
        o.grdTabSet->setCurrentCell(0, 0);
        o.btnInsert->click();
        ASSERT_EQ(a->TabSets.GetItemCount(), n + 1);
        EXPECT_EQ(a->TabSets.GetItems(0)->Kind, 0);
        EXPECT_TRUE(o.grdTabSet->item(0, 0)->text().isEmpty());
        o.grdTabSet->item(0, 0)->setText(QStringLiteral("新页"));
        o.grdTabSet->item(0, 1)->setText(QStringLiteral("16"));
        o.grdTabSet->item(0, 2)->setText(QStringLiteral("false"));
        o.grdTabSet->item(0, 3)->setText(QStringLiteral("x"));
        EXPECT_EQ(a->TabSets.GetItems(0)->Caption, QStringLiteral("新页"));
        EXPECT_EQ(a->TabSets.GetItems(0)->Kind, 16);
        EXPECT_FALSE(a->TabSets.GetItems(0)->Visible);
        EXPECT_EQ(a->TabSets.GetItems(0)->Tag, 0);
        o.btnAdd->click();
        EXPECT_EQ(a->TabSets.GetItemCount(), n + 2);
        o.grdTabSet->setCurrentCell(0, 0);
        o.btnDelete->click();
        EXPECT_EQ(a->TabSets.GetItemCount(), n + 1);
        EXPECT_NE(a->TabSets.GetItems(0)->Caption, QStringLiteral("新页"));
    });
}

TEST(TenderGuids, TheFirstKeepsARepeatedOrMalformedOneIsRenewed) {
    test_support::RegisterClassesOnce();
    documents::TProjectFile f;
    test_support::TSmallProject p = test_support::BuildSmallProject(f);
    const QString g = QStringLiteral("12345678-1234-1234-1234-123456789012");
    TStructNode* root = f.StructRoot();
    root->TenderGUID = QStringLiteral("{") + g + QStringLiteral("}");  // 38 characters
    p.Units[0]->TenderGUID = g;
    p.Units[1]->TenderGUID = g;
    int made = 0;
    EXPECT_EQ(AssignUniqueTenderGuids({root, p.Units[0], p.Units[1]},
                                      [&made] { return QStringLiteral("00000000-0000-0000-0000-00000000000%1").arg(++made); }),
              2);
    EXPECT_EQ(root->TenderGUID, QStringLiteral("00000000-0000-0000-0000-000000000001"));
    EXPECT_EQ(p.Units[0]->TenderGUID, g);
    EXPECT_EQ(p.Units[1]->TenderGUID, QStringLiteral("00000000-0000-0000-0000-000000000002"));
}

TEST_F(TemplateEditorTest, FeeDataCommandsOfTheTrees) {
    documents::TProjectFile& f = openProject();
    window->HasAdminAccount = true;
    TStructNode* unit = project.Units[0];
    ASSERT_FALSE(unit->HasDynamicData());
    ASSERT_TRUE(f.StructRoot()->HasDynamicData());
    edit([&](TTemplateEditorDlg& e) {
        TTemplateOtherPage& o = *e.Other;
        QTreeWidgetItem* root = e.tvCurrent->topLevelItem(0);
        e.tvCurrent->setCurrentItem(root);
        o.actDeleteFee->trigger();
        EXPECT_TRUE(messages.contains(QStringLiteral("整体的取费定额不能删除。")));
        e.tvCurrent->setCurrentItem(root->child(0));
        o.actDeleteFee->trigger();
        EXPECT_TRUE(messages.contains(QStringLiteral("没有取费定额")));
        // The toggle writes the ancestor's flag.
        const bool was = FeeDataTransposed(*unit);
        o.actFeeTransposed->trigger();
        EXPECT_NE(dynamic_cast<documents::TDynamicData*>(f.StructRoot()->GetDynamicData())->Transposed, was);
        o.actCreateFee->trigger();
        EXPECT_TRUE(unit->HasDynamicData());
        o.actCreateFee->trigger();
        EXPECT_TRUE(messages.contains(QStringLiteral("节点已有取费定额了")));
        o.actDeleteFee->trigger();
        EXPECT_FALSE(unit->HasDynamicData());
    });
    // The GUID walk of the tree.
    const QString g = QStringLiteral("12345678-1234-1234-1234-123456789012");
    project.Units[0]->TenderGUID = g;
    project.Units[1]->TenderGUID = g;
    answers = {true};
    edit([&](TTemplateEditorDlg& e) { e.Other->btnUniqueGuid->click(); });
    EXPECT_EQ(project.Units[0]->TenderGUID, g);
    EXPECT_EQ(project.Units[1]->TenderGUID.size(), 36);
    EXPECT_NE(project.Units[1]->TenderGUID, g);
}

}  // namespace
}  // namespace qv::tools::templates
