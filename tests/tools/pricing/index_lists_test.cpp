// The big-material table and index-item list: their files (versions, long codes, damage that
// changes nothing) and the two list dialogs as the bill grid and the resource page use them.

#include "app/windows/message_boxes.h"
#include "platform/filer/filer.h"
#include "tools/pricing/index/index_list_files.h"
#include "tools/pricing/index/index_tools.h"
#include "tools/pricing/index/select_budget_index_item_dlg.h"
#include "tools/pricing/index/select_dc_item_dlg.h"

#include <QAction>
#include <QBuffer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace qv::tools::pricing::test {
namespace {

using documents::TBudgetIndexItem;
using documents::TdcItem;

// Builds a file by hand, for versions and damage that the real writers do not produce. The flush
// has to come before the return, because the bytes are handed back while the writer still exists.
QByteArray written(const std::function<void(filer::TWriter&)>& AWrite) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    filer::TWriter w(&b);
    AWrite(w);
    w.FlushBuffer();
    return bytes;
}

TEST(IndexListFilesTest, BigMaterialTablesRoundTripAndOlderVersionsOpen) {
    // Each of these characters takes two bytes in the code page, so 300 of them pass the 255 that
    // a one-byte length can hold.
    const QString longCode = QString(300, QChar(u'砼'));  // 600 code-page bytes
    const std::vector<TdcItem> items = {{QStringLiteral("GJ01"), QStringLiteral("t"), 12.5, true},
                                        {longCode, QStringLiteral("m3"), 0, false}};
    const QByteArray bytes = DcItemsToBytes(items);
    EXPECT_TRUE(bytes.contains(char(12))) << "a code over 255 bytes takes the long string tag";
    std::vector<TdcItem> back;
    ASSERT_EQ(DcItemsFromBytes(bytes, back), TListFileRead::Loaded);
    ASSERT_EQ(back.size(), 2u);
    // The quantity 12.5 went in and 0 comes back, while the flag survives.
    EXPECT_EQ(back[0], (TdcItem{QStringLiteral("GJ01"), QStringLiteral("t"), 0, true})) << "no quantity is stored";
    EXPECT_EQ(back[1].Number, longCode);

    // The list starts with an entry, so an empty result shows that loading replaces the contents.
    // A file with a count of zero is a valid file and reports Loaded, not Failed.
    std::vector<TdcItem> empty{{QStringLiteral("X"), {}, 0, false}};
    ASSERT_EQ(DcItemsFromBytes(DcItemsToBytes({}), empty), TListFileRead::Loaded);
    EXPECT_TRUE(empty.empty());

    // Version 1 has no flags; version 3 and above is left alone.
    const QByteArray v1 = written([](filer::TWriter& w) {
        // The first 1 is the version and the second is the count. Number and unit follow, with
        // nothing after them.
        w.WriteInteger(1);
        w.WriteInteger(1);
        w.WriteString(QStringLiteral("A1"));
        w.WriteString(QStringLiteral("kg"));
    });
    // Starting from two entries and ending with one shows that the old contents are dropped. The
    // flag that version 1 lacks reads as false.
    std::vector<TdcItem> list = items;
    ASSERT_EQ(DcItemsFromBytes(v1, list), TListFileRead::Loaded);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], (TdcItem{QStringLiteral("A1"), QStringLiteral("kg"), 0, false}));
    // The count of zero would empty the list if the reader went on past the version. The list
    // staying full shows that it stopped there, and Ignored keeps this case apart from damage.
    const QByteArray v3 = written([](filer::TWriter& w) {
        w.WriteInteger(3);
        w.WriteInteger(0);
    });
    list = items;
    EXPECT_EQ(DcItemsFromBytes(v3, list), TListFileRead::Ignored);
    EXPECT_EQ(list, items);
}

TEST(IndexListFilesTest, DamagedFilesLeaveTheListAsItWas) {
    const std::vector<TdcItem> items = {{QStringLiteral("GJ01"), QStringLiteral("t"), 3, true}};
    const std::vector<TBudgetIndexItem> names = {{QStringLiteral("砖墙"), 2, 7}};
    // Two entries each, so that the cut versions below still begin with one complete entry. A
    // reader that stored entries as it went would leave that one behind.
    const QByteArray dc = DcItemsToBytes({{QStringLiteral("A"), QStringLiteral("B"), 0, true},
                                          {QStringLiteral("C"), QStringLiteral("D"), 0, false}});
    const QByteArray zbx = IndexItemsToBytes({{QStringLiteral("a"), 1, 2}, {QStringLiteral("b"), 3, 4}});
    // The count is 1073741824 with no entries after it. A reader that sized its list by the count
    // alone would ask for that many entries before noticing that the bytes had run out.
    const QByteArray hugeCount = written([](filer::TWriter& w) {
        w.WriteInteger(2);
        w.WriteInteger(1 << 30);
    });
    // Each case damages both kinds of file. The cut takes one byte from the material table and
    // three from the index items, whose last entry ends in a number. The wrong tag puts a string
    // where the version integer belongs.
    const struct {
        const char* what;
        QByteArray dcBytes, zbxBytes;
    } cases[] = {
        {"cut short inside the last entry", dc.left(dc.size() - 1), zbx.left(zbx.size() - 3)},
        {"empty", {}, {}},
        {"a count beyond the bytes left", hugeCount, hugeCount},
        {"a wrong tag", written([](filer::TWriter& w) { w.WriteString(QStringLiteral("x")); }),
         written([](filer::TWriter& w) { w.WriteString(QStringLiteral("x")); })},
    };
    for (const auto& c : cases) {
        // Fresh copies for each case, so that one failure cannot spoil the cases after it.
        std::vector<TdcItem> a = items;
        std::vector<TBudgetIndexItem> b = names;
        EXPECT_EQ(DcItemsFromBytes(c.dcBytes, a), TListFileRead::Failed) << c.what;
        EXPECT_EQ(IndexItemsFromBytes(c.zbxBytes, b), TListFileRead::Failed) << c.what;
        EXPECT_EQ(a, items) << c.what;
        EXPECT_EQ(b, names) << c.what;
    }
    std::vector<TBudgetIndexItem> back;
    // The same bytes uncut load completely, so the failure above was due to the cut alone.
    ASSERT_EQ(IndexItemsFromBytes(zbx, back), TListFileRead::Loaded);
    EXPECT_EQ(back, (std::vector<TBudgetIndexItem>{{QStringLiteral("a"), 1, 2}, {QStringLiteral("b"), 3, 4}}));
}

class IndexListDialogsTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends a test early, so an answerer that refers to a test's local
    // variables does not outlive them.
    void TearDown() override { app::SetDialogAnswerer({}); }
};

TEST_F(IndexListDialogsTest, TheBigMaterialTableIsEditedInPlaceAndTheFocusedEntryPicked) {
    std::vector<TdcItem> table = {{QStringLiteral("A"), QStringLiteral("t"), 1, true},
                                  {QStringLiteral("B"), QStringLiteral("m3"), 2, false},
                                  {QStringLiteral("C"), QStringLiteral("kg"), 3, true}};
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = qobject_cast<TSelectdcItemDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_TRUE(dlg->lstItems->isColumnHidden(TSelectdcItemDlg::colQuantity));
        // The delete action depends on the current entry, and its enabled state is worked out only
        // in UpdateActions, hence the order: focus, update, check, trigger.
        dlg->lstItems->setCurrentItem(dlg->lstItems->topLevelItem(0));
        dlg->UpdateActions();
        EXPECT_TRUE(dlg->actDelete->isEnabled());
        dlg->actDelete->trigger();
        dlg->actAdd->trigger();
        // Deleting leaves two of the three entries and adding appends one, so the new entry is at
        // index 2.
        QTreeWidgetItem* added = dlg->lstItems->topLevelItem(2);
        added->setText(TSelectdcItemDlg::colCode, QStringLiteral("GJ"));
        added->setText(TSelectdcItemDlg::colUnit, QStringLiteral("吨"));
        added->setCheckState(TSelectdcItemDlg::colCross, Qt::Checked);
        // The entry focused when the dialog is confirmed is the one whose code and unit the call
        // returns.
        dlg->lstItems->setCurrentItem(added);
        return int(QDialog::Accepted);
    });
    QString code, unit;
    // One call does two things: it writes the edited entries back to the table and hands out the
    // picked code and unit.
    ASSERT_TRUE(SelectBulkMaterial(table, code, unit));
    EXPECT_EQ(code, QStringLiteral("GJ"));
    EXPECT_EQ(unit, QStringLiteral("吨"));
    // Deleting the first keeps the others' quantities and flags with their own codes.
    ASSERT_EQ(table.size(), 3u);
    // Had the rows been matched to the old entries by position, B would now carry the quantity 1
    // and the flag of the deleted A.
    EXPECT_EQ(table[0], (TdcItem{QStringLiteral("B"), QStringLiteral("m3"), 2, false}));
    EXPECT_EQ(table[1], (TdcItem{QStringLiteral("C"), QStringLiteral("kg"), 3, true}));
    EXPECT_EQ(table[2], (TdcItem{QStringLiteral("GJ"), QStringLiteral("吨"), 0, true}));

    // OK without a focused entry picks nothing.
    app::SetDialogAnswerer([](QDialog*) { return int(QDialog::Accepted); });
    // Merely confirming is not enough for a true result; here the dialog is accepted without an
    // entry being focused.
    EXPECT_FALSE(SelectBulkMaterial(table, code, unit));
}

TEST_F(IndexListDialogsTest, AnIndexTablesListOffersOnlyTheFlags) {
    // This is the index table's own item type, with computed quantities, and not the project's
    // stored type used above.
    std::vector<documents::TIndexTable::TdcItem> computed = {{QStringLiteral("A"), QStringLiteral("t"), 1.23456, false},
                                                             {QStringLiteral("B"), QStringLiteral("m3"), 2, true}};
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = qobject_cast<TSelectdcItemDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        // The quantity column is filled here and rounds to three decimals: 1.23456 shows as 1.235.
        EXPECT_EQ(dlg->lstItems->topLevelItem(0)->text(TSelectdcItemDlg::colQuantity), QStringLiteral("1.235"));
        EXPECT_FALSE(dlg->lstItems->isColumnHidden(TSelectdcItemDlg::colCross));
        dlg->UpdateActions();
        EXPECT_FALSE(dlg->actAdd->isEnabled()) << "no pop-up menu over a computed list";
        // The two flags are set the opposite way round, so both directions of the change are
        // checked.
        dlg->lstItems->topLevelItem(0)->setCheckState(TSelectdcItemDlg::colCross, Qt::Checked);
        dlg->lstItems->topLevelItem(1)->setCheckState(TSelectdcItemDlg::colCross, Qt::Unchecked);
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(EditBulkMaterialFlags(computed));
    EXPECT_TRUE(computed[0].flag);
    EXPECT_FALSE(computed[1].flag);
    // The computed list has two entries and the project list one, so the second flag has no
    // counterpart. Entry 0 takes the true that was just set in the dialog.
    std::vector<TdcItem> project = {{QStringLiteral("A"), {}, 0, false}};
    CopyAcrossFlagsByPosition(computed, project);
    EXPECT_TRUE(project[0].Cross);
}

TEST_F(IndexListDialogsTest, TheIndexItemListShowsNamesAndTotalsShowEverything) {
    std::vector<TBudgetIndexItem> list = {{QStringLiteral("砖墙"), 0, 0}};
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = qobject_cast<TSelectBudgetIndexItemDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_TRUE(dlg->lstItems->isColumnHidden(TSelectBudgetIndexItemDlg::colBillAmount));
        dlg->actAdd->trigger();
        // The list came with one entry, so the added one is at index 1. It is then focused to be
        // the picked name.
        dlg->lstItems->topLevelItem(1)->setText(TSelectBudgetIndexItemDlg::colName, QStringLiteral("混凝土"));
        dlg->lstItems->setCurrentItem(dlg->lstItems->topLevelItem(1));
        return int(QDialog::Accepted);
    });
    QString name;
    ASSERT_TRUE(SelectIndexItem(list, name));
    EXPECT_EQ(name, QStringLiteral("混凝土"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].Name, QStringLiteral("混凝土"));

    // The last of the four numbers, 40, is the one the dialog shows in colRationTotal.
    const std::vector<documents::TIndexTable::TBudgetIndexItem> totals = {{QStringLiteral("砖墙"), 1.5, 30, 2, 40}};
    int shown = 0;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<TSelectBudgetIndexItemDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        // The checks sit inside the answerer and would silently be skipped if no dialog opened.
        // The counter proves that they ran.
        ++shown;
        QTreeWidgetItem* row = dlg->lstItems->topLevelItem(0);
        EXPECT_EQ(row->text(TSelectBudgetIndexItemDlg::colRationTotal), QStringLiteral("40"));
        EXPECT_FALSE(dlg->lstItems->isColumnHidden(TSelectBudgetIndexItemDlg::colRationAmount));
        EXPECT_EQ(dlg->lstItems->columnWidth(TSelectBudgetIndexItemDlg::colName), 200);
        // The totals are for viewing only, so the row must not accept edits.
        EXPECT_FALSE(row->flags() & Qt::ItemIsEditable);
        return int(QDialog::Accepted);
    });
    ShowIndexItemTotals(totals);
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace qv::tools::pricing::test
