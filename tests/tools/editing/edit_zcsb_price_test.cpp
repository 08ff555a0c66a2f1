// "主材价格编辑" over a real project: one row per main material of the page, the features of
// its first line, and the apply of prices, brands and features.

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tests/tools/editing/resource_line_fixture.h"
#include "tools/editing/resources/prices/edit_zcsb_price.h"
#include "tools/editing/resources/prices/edit_zcsb_price_dlg.h"

#include "app/windows/share_data.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

// Puts four resource lines on the first page so that exactly one row is expected: two lines of
// Z001 with quantities 2 and 3 and different features, one Z002 without a quantity, and one piece
// of equipment. The tests read the rows directly, then through the dialog's apply and cancel, then
// through the export. The project is calculated after the lines are added, since prices and
// quantities are read from the unit's summary.
class EditZcsbPriceTest : public SmallProjectTest {
protected:
    void SetUp() override {
        SmallProjectTest::SetUp();
        page = unit->GetSheetNodes(0);
        TObjectNode* r1 = page->Nodes(0)->Nodes(0);
        TObjectNode* r2 = page->Nodes(1)->Nodes(0);
        // Kept because the row shows the features of this line, C30, and not the C35 of the next
        // one.
        first = zc(r1, QStringLiteral("Z001"), 2, QStringLiteral("C30"));
        zc(r2, QStringLiteral("Z001"), 3, QStringLiteral("C35"));
        zc(r2, QStringLiteral("Z002"), 0, {});  // no quantity: not listed
        addResource(r2, model::saSB, QStringLiteral("S001"), QStringLiteral("水泵"), QStringLiteral("台"), 1,
                    {});  // equipment: not listed
        file.Calc();
    }
    // Name and unit are the same for each line made here, so two lines with one code differ just
    // in quantity and features and fall into one row.
    TObjectNode* zc(TObjectNode* ration, const QString& code, double amount, const QString& features) {
        return addResource(ration, model::saZC, code, QStringLiteral("商品混凝土"), QStringLiteral("m3"), amount,
                           features);
    }
    // Looks the item up in the summary at each call, passing over entries with a quantity of 0.
    // Gives null when no entry with that code has a quantity.
    model::TBasicItem* item(const QString& code) const {
        model::TBasicList* l = model::SummaryOf(unit);
        for (int i = 0; i < l->GetItemCount(); ++i)
            if (l->GetItems(i)->Code == code && l->GetItems(i)->Amount != 0)
                return l->GetItems(i);
        return nullptr;
    }
    TObjectNode* page = nullptr;
    TObjectNode* first = nullptr;
};

TEST_F(EditZcsbPriceTest, OneRowPerMainMaterialWithItsFirstFeatures) {
    const std::vector<TZcPriceRow> rows = ZcPriceRows(unit, page);
    // An assertion, since the checks below index the first row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Code, QStringLiteral("Z001"));
    // The row's name ends in a blank that the line's own name does not have.
    EXPECT_EQ(rows[0].Name, QStringLiteral("商品混凝土 "));
    EXPECT_EQ(rows[0].ListedIndContent, QStringLiteral("C30"));
    EXPECT_EQ(rows[0].Line, first);
    EXPECT_GT(rows[0].Amount, 0);
    // Nothing changed: nothing applied, so the window does not recalculate.
    EXPECT_FALSE(ApplyZcPriceRows(unit, rows));
    // A slash would split the file name into folders, so it becomes an underscore.
    EXPECT_EQ(ZcPriceExportName(QStringLiteral("P1"), QStringLiteral("分部/分项")),
              QStringLiteral("P1-分部_分项主材价格"));
}

// Edits go into the cells as a user's would, and the model is read after the dialog has closed.
// The dialog is then opened twice more to check both ways of getting false.
TEST_F(EditZcsbPriceTest, DialogAppliesPriceBrandAndFeatures) {
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TEditZcsbPriceDlg*>(d);
        EXPECT_TRUE(dlg->lstZcPrice->isColumnHidden(TEditZcsbPriceDlg::tcGLJGuID));
        EXPECT_FALSE(dlg->lstZcPrice->isColumnHidden(TEditZcsbPriceDlg::tcRemark));
        QTreeWidgetItem* row = dlg->lstZcPrice->topLevelItem(0);
        row->setText(TEditZcsbPriceDlg::tcScj, QStringLiteral("450"));
        // The colour changes while the dialog is still open, so it follows the edit of the cell
        // and not the apply.
        EXPECT_EQ(row->foreground(TEditZcsbPriceDlg::tcScj).color(), QColor(Qt::red));
        row->setText(TEditZcsbPriceDlg::tcRemark, QStringLiteral("海螺"));
        row->setText(TEditZcsbPriceDlg::tcIndContent, QStringLiteral("C40"));
        dlg->btnOK->click();
        return d->result();
    }});
    ASSERT_TRUE(ShowEditZcsbPriceDlg(unit, page));
    // Looked up after the apply, so the values are those now held by the summary.
    model::TBasicItem* z = item(QStringLiteral("Z001"));
    ASSERT_TRUE(z);
    EXPECT_DOUBLE_EQ(z->NewPrice, 450);
    EXPECT_EQ(z->Remark, QStringLiteral("海螺"));
    // Every line of the item takes the features.
    EXPECT_EQ(first->View->IndContent, QStringLiteral("C40"));
    // The Z001 line under the other ration, which began with C35. The row showed only the first
    // line's C30, yet the apply reaches this one too.
    EXPECT_EQ(page->Nodes(1)->Nodes(0)->Nodes(2)->View->IndContent, QStringLiteral("C40"));
    // Cancel, and OK without a change, give false.
    answerDialogs({[](QDialog* d) {
        // The 1 typed here is thrown away with the dialog; the last check still finds 450.
        static_cast<TEditZcsbPriceDlg*>(d)->lstZcPrice->topLevelItem(0)->setText(TEditZcsbPriceDlg::tcScj, "1");
        return int(QDialog::Rejected);
    }});
    EXPECT_FALSE(ShowEditZcsbPriceDlg(unit, page));
    // Accepting is not enough: with no cell edited there is nothing to apply.
    answerDialogs({[](QDialog*) { return int(QDialog::Accepted); }});
    EXPECT_FALSE(ShowEditZcsbPriceDlg(unit, page));
    EXPECT_DOUBLE_EQ(item(QStringLiteral("Z001"))->NewPrice, 450);
}

// Runs the export inside a dialog that is then cancelled, and reads the workbook back with a
// script. This shows two things at once: the sheet takes the text in the cells, and the model is
// not touched.
TEST_F(EditZcsbPriceTest, ExportWritesTheShownColumnsAsTyped) {
    app::TShareData share(*system);
    // The program keeps a pointer to a local object, so it is set back to null right after the
    // dialog, ahead of the assertion that could leave the test early.
    app::SetShareData(&share);
    page->Codeid = QStringLiteral("P1");
    // The slash is here to be replaced: code and name together give "P1-土建_基础主材价格", used both as
    // file name and as the sheet's title.
    page->View->Name = QStringLiteral("土建/基础");
    const QString target = tmp.filePath(QStringLiteral("主材.xls"));
    const double before = item(QStringLiteral("Z001"))->NewPrice;
    QString proposed;
    // Two answers in order: the first is for the price dialog, and its export click opens the file
    // dialog that the second one answers, while the first is still running.
    answerDialogs({[&](QDialog* d) {
                       auto* dlg = static_cast<TEditZcsbPriceDlg*>(d);
                       dlg->lstZcPrice->topLevelItem(0)->setText(TEditZcsbPriceDlg::tcScj, QStringLiteral("455.5"));
                       // QV_SHOT_WAIT=<ms> holds the dialog on screen for a picture.
                       if (!qEnvironmentVariableIsEmpty("QV_SHOT_WAIT")) {
                           dlg->show();
                           QTest::qWait(qEnvironmentVariableIntValue("QV_SHOT_WAIT"));
                       }
                       dlg->btnExportExcel->click();
                       return int(QDialog::Rejected);
                   },
                   [&](QDialog* d) {
                       // If some other dialog turns up, it is rejected and the proposed name stays
                       // empty, so the check of the name fails.
                       auto* files = qobject_cast<QFileDialog*>(d);
                       if (!files)
                           return int(QDialog::Rejected);
                       // Read before selectFile puts the test's own path in place of the proposal.
                       proposed = QFileInfo(files->selectedFiles().value(0)).fileName();
                       files->selectFile(target);
                       return int(QDialog::Accepted);
                   }});
    EXPECT_FALSE(ShowEditZcsbPriceDlg(unit, page));  // cancelled after the export: nothing applied
    app::SetShareData(nullptr);
    // Only the beginning is compared, which leaves room for an extension.
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("P1-土建_基础主材价格"))) << proposed.toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("导出成功!")));
    QProcess p;
    // The workbook is looked for under the chosen name plus an x: 主材.xls was picked, 主材.xlsx is
    // read.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/workbook_tool.py"), QStringLiteral("dump"),
             target + u'x'});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QJsonObject sheet =
        QJsonDocument::fromJson(p.readAllStandardOutput()).object()["sheets"].toArray()[0].toObject();
    const QJsonObject cells = sheet["cells"].toObject();
    // The title in A1 spans the ten columns A to J.
    EXPECT_EQ(sheet["merges"].toArray(), QJsonArray({"A1:J1"}));
    EXPECT_EQ(cells["A1"].toObject()["value"].toString(), QStringLiteral("P1-土建_基础主材价格"));
    const char* captions[] = {"编号", "名称", "项目特征", "单位", "数量", "市场价", "品牌"};
    // Captions start in column B: index 0 is B2 and index 6 is H2. The count 7 is written out, so
    // a caption added to the list needs it raised.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(cells[QString(QChar(u'B' + i)) + u'2'].toObject()["value"].toString(), QString::fromUtf8(captions[i]));
    EXPECT_EQ(cells["B3"].toObject()["value"].toString(), QStringLiteral("Z001"));
    EXPECT_EQ(cells["D3"].toObject()["value"].toString(), QStringLiteral("C30"));
    EXPECT_EQ(cells["E3"].toObject()["value"].toString(), QStringLiteral("m3"));
    EXPECT_EQ(cells["G3"].toObject()["value"].toString(), QStringLiteral("455.5"));  // as typed
    // Data starts in row 3, so an empty B4 means that one material was written.
    EXPECT_FALSE(cells.contains("B4"));
    // The model is as it was.
    EXPECT_DOUBLE_EQ(item(QStringLiteral("Z001"))->NewPrice, before);
}

}  // namespace
}  // namespace qv::tools::editing::test
