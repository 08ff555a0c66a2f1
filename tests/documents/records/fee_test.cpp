/*
 * Exercises fee records, the items inside them and the list that owns them, first in memory and
 * then through streams. The memory tests edit items and check lookup, index handling, copying and
 * the change notices that reach a recording project object. The stream tests write with a chosen
 * format version, then either count the decoded values or read the bytes back into a fresh object
 * and compare. Items are filled with values unlike the defaults, so a field lost on the way shows
 * up. Version 140 raises an exception, while damaged bytes make the load return false.
 */
#include "documents/records/fee.h"
#include "documents/records/fee_list.h"

#include "model/core/budget_exception.h"
#include "model/core/model_document.h"
#include "platform/filer/filer.h"
#include "tests/documents/record_test_util.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace qv::documents;
using qv::documents::testing::decodeValues;
namespace model = qv::model;
namespace filer = qv::filer;

namespace {

class TFeeProject : public model::TModelDocument {
public:
    // Arguments of the notices in call order: the changed record, or null when the whole list was
    // cleared. The size therefore counts the notices.
    QList<model::TNodeFee*> Changes;
    void FeeRecordChanged(model::TNodeFee* AFee) override { Changes << AFee; }
};

// A failed save is reported by EXPECT_TRUE but does not stop the test, which then goes on with
// whatever bytes were written.
QByteArray Saved(TFee& AFee, int AVer) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(AFee.SaveToStream(&buffer, AVer));
    return bytes;
}

// Takes the base type so that a single record and a whole list load the same way. The bytes come
// by value because QBuffer needs an array it may modify. An exception raised by the load passes
// through to the caller.
bool Load(model::TBudgetStroage& ARecord, QByteArray ABytes) {
    QBuffer buffer(&ABytes);
    buffer.open(QIODevice::ReadOnly);
    return ARecord.LoadfromStream(&buffer);
}

// An item with a value other than the default in every field.
void FillItem(TFeeItem& AItem) {
    model::TFeeItemValues v;
    v.Code = QStringLiteral("A金额");
    v.Caption = QStringLiteral("管理费");
    v.Width = 9;
    v.HasShowColumn = true;
    v.Style = 3;
    v.Expression = QStringLiteral("[人工费]*费率");
    v.IndStr = QStringLiteral("2");
    v.Point = 4;
    v.Note = QStringLiteral("说明");
    v.OnlyRead = true;
    v.NodeType = QStringLiteral("7,8");
    v.Visible = true;
    v.ColIndex = 5;
    v.Rate = QStringLiteral("0.05");
    v.EffectiveExpression = QStringLiteral("[人工费]*0.05");
    v.SumNodeType = QStringLiteral("3,4");
    v.Color = 255;
    v.Alias = QStringLiteral("GLF");
    AItem.AssignValues(v);
}

// Compares field by field, so a field added to TFeeItemValues has to be added here and in FillItem
// too; otherwise the clone and stream tests would pass even if it were lost.
bool SameValues(const model::TFeeItemValues& a, const model::TFeeItemValues& b) {
    return a.Code == b.Code && a.Caption == b.Caption && a.Width == b.Width &&
           a.HasShowColumn == b.HasShowColumn && a.Style == b.Style &&
           a.Expression == b.Expression && a.IndStr == b.IndStr && a.Point == b.Point &&
           a.Note == b.Note && a.OnlyRead == b.OnlyRead && a.NodeType == b.NodeType &&
           a.Visible == b.Visible && a.ColIndex == b.ColIndex && a.Rate == b.Rate &&
           a.EffectiveExpression == b.EffectiveExpression && a.SumNodeType == b.SumNodeType &&
           a.Color == b.Color && a.Alias == b.Alias;
}

}  // namespace

TEST(FeeList, ANewListHoldsTheDefaultRecordOfTwentySevenItems) {
    TFeeList list(nullptr);
    ASSERT_EQ(list.GetItemCount(), 1);
    TFee* fee = list.GetItems(0);
    EXPECT_EQ(fee->Code, QStringLiteral("@"));
    EXPECT_EQ(fee->Name, QStringLiteral("默认取费表"));
    // One item per letter, from A金额 at index 0 to Z金额 at index 25, plus 综合单价 at index 26.
    ASSERT_EQ(fee->GetItemCount(), 27);
    EXPECT_EQ(fee->GetItems(0)->GetCode(), QStringLiteral("A金额"));
    EXPECT_EQ(fee->GetItems(25)->GetCode(), QStringLiteral("Z金额"));
    const TFeeItem* last = fee->GetItems(26);
    EXPECT_EQ(last->Values().Code, QStringLiteral("综合单价"));
    EXPECT_EQ(last->Values().Caption, QStringLiteral("综合单价"));
    EXPECT_TRUE(last->Values().OnlyRead);
    EXPECT_TRUE(last->Values().Visible);
    EXPECT_EQ(last->Values().Width, 6);
    EXPECT_EQ(last->Values().ColIndex, 99);
    EXPECT_TRUE(fee->GetItems(0)->Values().Caption.isEmpty());
    // The valid indexes are 0 to 26; the neighbours on both sides give null instead of failing.
    EXPECT_EQ(fee->GetItems(27), nullptr);
    EXPECT_EQ(fee->GetItems(-1), nullptr);
}

TEST(FeeList, RecordsAreFoundByCodeIgnoringCase) {
    TFeeList list(nullptr);
    auto fee = std::make_unique<TFee>();
    fee->Code = QStringLiteral("Ab");
    // The move into AddFee leaves fee empty, so a plain pointer is kept to recognise the record
    // afterwards.
    TFee* raw = fee.get();
    // The default record already holds index 0, so the added one gets index 1, which AddFee
    // returns.
    EXPECT_EQ(list.AddFee(std::move(fee)), 1);
    EXPECT_EQ(raw->Owner(), &list);
    EXPECT_EQ(list.GetItemsByCode(QStringLiteral("aB")), raw);
    EXPECT_EQ(list.GetItemsByCode(QStringLiteral("X")), nullptr);
    // Index 7 lies past the two records present, yet the record is still taken in and the count
    // becomes 3.
    list.InsertFee(7, std::make_unique<TFee>());
    EXPECT_EQ(list.GetItemCount(), 3);
    // Deleting is stricter than inserting: an index outside 0 to 2 is ignored.
    list.DelFee(5);
    EXPECT_EQ(list.GetItemCount(), 3);
    list.DelFee(1);
    EXPECT_EQ(list.GetItemsByCode(QStringLiteral("ab")), nullptr);
}

TEST(FeeItem, TheRateTakesThePlaceOfTheRateWordAndSameTextInOtherCaseChangesNothing) {
    TFeeProject project;
    TFeeList list(&project);
    TFeeItem* item = list.GetItems(0)->GetItems(0);
    item->SetExpression(QStringLiteral("A金额*费率"));
    item->SetRate(QStringLiteral("0.05"));
    EXPECT_EQ(item->GetEffectiveExpression(), QStringLiteral("A金额*0.05"));
    // One notice for the expression and one for the rate. Each setter reports the record that
    // holds the item, not the item itself.
    EXPECT_EQ(project.Changes.size(), 2);
    EXPECT_EQ(project.Changes.last(), list.GetItems(0));

    project.Changes.clear();
    // Differs from the stored text only in the case of the first letter, so the setter keeps the
    // old text and sends nothing.
    item->SetExpression(QStringLiteral("a金额*费率"));
    item->SetRate(QStringLiteral("0.05"));
    item->SetWidth(6);
    EXPECT_EQ(item->GetExpression(), QStringLiteral("A金额*费率"));
    EXPECT_TRUE(project.Changes.isEmpty());

    // Flags stored without notification.
    item->SetOnlyRead(false);
    item->SetColIndex(3);
    item->SetSumNodeType(QStringLiteral("3"));
    EXPECT_TRUE(project.Changes.isEmpty());
    // Unlike the three setters above, these two send one notice each.
    item->SetPoint(2);
    item->SetVisible(false);
    EXPECT_EQ(project.Changes.size(), 2);
}

TEST(FeeItem, ARecordWithoutListNotifiesNobody) {
    TFeeProject project;
    TFee own;  // a node's own record
    // Without a list there is no way to a project, so both setters change the record silently.
    own.GetItems(0)->SetExpression(QStringLiteral("1"));
    own.SetCode(QStringLiteral("X"));
    TFeeList list(&project);
    list.Clear();
    // The single null comes from Clear. Exact equality also shows that building the list with its
    // default record sent no notice.
    EXPECT_EQ(project.Changes, QList<model::TNodeFee*>{nullptr});
}

TEST(Fee, AddItemAloneLeavesTheCountAndCloneCopiesEverySetting) {
    TFee source;
    source.TemplateFee = false;
    FillItem(*source.GetItems(3));
    // The new item already names source as its owner but is not placed in the list, so the count
    // stays at 27.
    auto orphan = source.AddItem();
    EXPECT_EQ(source.GetItemCount(), 27);
    EXPECT_EQ(orphan->Owner(), &source);

    TFee copy;
    copy.Code = QStringLiteral("K");
    // Clone takes over the items and TemplateFee but leaves the target's own Code alone.
    copy.Clone(source);
    EXPECT_EQ(copy.Code, QStringLiteral("K"));
    EXPECT_FALSE(copy.TemplateFee);
    ASSERT_EQ(copy.GetItemCount(), 27);
    // A cloned item must name the new record as owner; if it still named source, later notices
    // would report the wrong record.
    EXPECT_EQ(copy.GetItems(3)->Owner(), &copy);
    EXPECT_TRUE(SameValues(copy.GetItems(3)->Values(), source.GetItems(3)->Values()));
    // Alias, SumNodeType, colour and sort number too: a copied record calculates alike.
    EXPECT_EQ(copy.GetItems(3)->GetAlias(), QStringLiteral("GLF"));
    EXPECT_EQ(copy.GetItems(3)->GetSumNodeType(), QStringLiteral("3,4"));
}

TEST(Fee, ItemListOperationsIgnoreIndexesOutsideTheList) {
    TFee fee;
    // Past the end of 27 items, so the new one is appended at index 27.
    TFeeItem* appended = fee.InsertItem(99);
    EXPECT_EQ(appended, fee.GetItems(27));
    fee.InsertItem(0)->SetCode(QStringLiteral("first"));
    EXPECT_EQ(fee.GetItemCount(), 29);
    // Two insertions made 29 items with indexes 0 to 28, so 29 is the first index outside. Neither
    // the deletion nor the move may touch the list.
    fee.DeleteItem(29);
    fee.Moveto(0, 29);
    EXPECT_EQ(fee.GetItems(0)->GetCode(), QStringLiteral("first"));
    // Moving the item from 0 to 2 shifts A金额 to 0 and B金额 to 1, which is why the lookup of b金额
    // below finds index 1.
    fee.Moveto(0, 2);
    EXPECT_EQ(fee.GetItems(2)->GetCode(), QStringLiteral("first"));
    EXPECT_EQ(fee.GetItems(2)->GetIndex(), 2);
    EXPECT_TRUE(fee.HasCode(QStringLiteral("FIRST")));
    EXPECT_EQ(fee.ItemByCode(QStringLiteral("b金额")), fee.GetItems(1));
    fee.DeleteItem(2);
    EXPECT_FALSE(fee.HasCode(QStringLiteral("first")));
}

TEST(FeeStream, EveryFieldComesBackAtTheCurrentVersion) {
    TFee fee;
    fee.Code = QStringLiteral("F1");
    fee.Name = QStringLiteral("土建");
    fee.TemplateFee = false;
    FillItem(*fee.GetItems(0));
    TFee back;
    ASSERT_TRUE(Load(back, Saved(fee, 139)));
    EXPECT_EQ(back.Code, QStringLiteral("F1"));
    EXPECT_EQ(back.Name, QStringLiteral("土建"));
    EXPECT_FALSE(back.TemplateFee);
    ASSERT_EQ(back.GetItemCount(), 27);
    EXPECT_TRUE(SameValues(back.GetItems(0)->Values(), fee.GetItems(0)->Values()));
    EXPECT_EQ(back.GetItems(0)->Owner(), &back);
}

TEST(FeeStream, VersionGatesDecideWhichFieldsAreWritten) {
    // Values per item at a version: twelve, then the sort number, rate and effective
    // expression, the plain-sum kinds, the colour and alias.
    const struct {
        int Version;
        int ValuesPerItem;
        // Whether TemplateFee is written between the name and the item count.
        bool TemplateFlag;
    } cases[] = {{11, 12, false}, {12, 13, false}, {71, 15, false},
                 {73, 16, false}, {106, 18, false}, {116, 18, true}};
    for (const auto& c : cases) {
        TFee fee;
        // With one item left, the total is the header plus the values of a single item.
        while (fee.GetItemCount() > 1)
            fee.DeleteItem(1);
        const QList<QVariant> values = decodeValues(Saved(fee, c.Version));
        // Version, code and name, the optional template flag, item count. At 11 that is 4 + 12 =
        // 16 values, at 116 it is 5 + 18 = 23.
        const int head = 1 + 2 + (c.TemplateFlag ? 1 : 0) + 1;
        EXPECT_EQ(values.size(), head + c.ValuesPerItem) << c.Version;
    }
}

TEST(FeeStream, OldVersionsGetTheRateInTheExpressionAndReadBackWithoutRate) {
    TFee fee;
    TFeeItem* item = fee.GetItems(0);
    item->SetExpression(QStringLiteral("A金额*费率"));
    item->SetRate(QStringLiteral("0.05"));
    // Version 70 has no place for a rate, so the save writes the effective expression where the
    // expression belongs.
    const QByteArray bytes = Saved(fee, 70);
    // Four header values come first, as 70 has no template flag; the expression is the sixth value
    // of the first item, hence index 9.
    EXPECT_EQ(decodeValues(bytes).at(4 + 5), QVariant(QStringLiteral("A金额*0.05")));
    TFee back;
    ASSERT_TRUE(Load(back, bytes));
    EXPECT_EQ(back.GetItems(0)->GetExpression(), QStringLiteral("A金额*0.05"));
    EXPECT_EQ(back.GetItems(0)->GetRate(), QString());
    EXPECT_EQ(back.GetItems(0)->GetEffectiveExpression(), QStringLiteral("A金额*0.05"));
    // The expression itself is left as it is.
    EXPECT_EQ(item->GetExpression(), QStringLiteral("A金额*费率"));
}

TEST(FeeStream, TooNewAndDamagedStreamsAreRefused) {
    QByteArray tooNew;
    {
        QBuffer buffer(&tooNew);
        buffer.open(QIODevice::WriteOnly);
        // The writer is not flushed by hand, so the inner scope has to end it, and then the
        // buffer, before the bytes are used.
        filer::TWriter w(&buffer);
        w.WriteInteger(140);
    }
    TFee fee;
    EXPECT_THROW(Load(fee, tooNew), model::TBudgetException);
    TFeeList list(nullptr);
    EXPECT_THROW(Load(list, tooNew), model::TBudgetException);

    // A record count beyond the bytes left, an item count beyond them, a cut stream.
    QByteArray absurd;
    {
        QBuffer buffer(&absurd);
        buffer.open(QIODevice::WriteOnly);
        filer::TWriter w(&buffer);
        w.WriteInteger(139);
        // A count of 2147483647 with nothing behind it. A loader that reserved room for it first
        // could run out of memory before noticing the end of the stream.
        w.WriteInteger(0x7FFFFFFF);
    }
    EXPECT_FALSE(Load(list, absurd));
    QByteArray absurdItems;
    {
        QBuffer buffer(&absurdItems);
        buffer.open(QIODevice::WriteOnly);
        filer::TWriter w(&buffer);
        w.WriteInteger(139);
        // Code, name and template flag are well formed, so the refusal can come from the item
        // count alone.
        w.WriteString(QStringLiteral("F"));
        w.WriteString(QString());
        w.WriteBoolean(true);
        w.WriteInteger(50000000);
    }
    EXPECT_FALSE(Load(fee, absurdItems));
    const QByteArray whole = Saved(fee, 139);
    // Header and item count are intact here; the end is missed only while the last values are
    // read.
    EXPECT_FALSE(Load(fee, whole.left(whole.size() - 3)));
}

TEST(FeeStream, AListComesBackWithItsRecordsInOrder) {
    TFeeProject project;
    TFeeList list(&project);
    auto second = std::make_unique<TFee>();
    second->Code = QStringLiteral("B");
    FillItem(*second->GetItems(5));
    list.AddFee(std::move(second));
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(list.SaveToStream(&buffer, 139));
    }
    TFeeList back(&project);
    // Drops the notices sent while the lists were built, so the check at the end covers the load
    // alone.
    project.Changes.clear();
    ASSERT_TRUE(Load(back, bytes));
    // The target started with its own default record; two records and not three show that loading
    // replaces the content.
    ASSERT_EQ(back.GetItemCount(), 2);
    EXPECT_EQ(back.GetItems(0)->Code, QStringLiteral("@"));
    EXPECT_EQ(back.GetItems(1)->Owner(), &back);
    EXPECT_TRUE(SameValues(back.GetItems(1)->GetItems(5)->Values(),
                           list.GetItems(1)->GetItems(5)->Values()));
    EXPECT_TRUE(project.Changes.isEmpty());
}

TEST(FeeInterfaces, RecordsAndItemsAnswerTheirInterfaces) {
    TFeeList list(nullptr);
    IFeeList* intf = model::QueryInterfaceAs<IFeeList>(&list);
    ASSERT_NE(intf, nullptr);
    EXPECT_EQ(intf->GetFeeCount(), 1);
    EXPECT_EQ(intf->GetFee(1), nullptr);
    IFee* fee = intf->GetFee(0);
    // The interface got by asking the record must be the same pointer that the list hands out.
    ASSERT_EQ(model::QueryInterfaceAs<IFee>(list.GetItems(0)), fee);
    EXPECT_EQ(fee->GetName(), QStringLiteral("默认取费表"));
    IFeeItem* item = fee->GetFeeItem(26);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(model::QueryInterfaceAs<IFeeItem>(list.GetItems(0)->GetItems(26)), item);
    // 0x1FF is 511 and comes back as 255, so a style set through the interface stays within one
    // byte.
    item->SetStyle(0x1FF);
    EXPECT_EQ(item->GetStyle(), 0xFF);
    EXPECT_EQ(fee->GetFeeItem(27), nullptr);
}
