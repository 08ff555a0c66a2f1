/*
 * Checks how two settings records, TFileRule and TFileCalcOption, are stored across format
 * versions and how bad input is reported. A test fills a record, turns it into bytes with save at
 * some version, loads those into a fresh record and compares; as the fresh one starts with
 * defaults, a field that was not stored shows its default. The gate tests do this on both sides of
 * each version limit. Other tests look at raw decoded values, at conversions made for old
 * versions, at hashed passwords and at the document storage. Failures are compared by message
 * through loadError.
 */
#include "documents/records/file_rule.h"

#include "model/core/budget_exception.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/secret/secret.h"
#include "platform/storage/compound_file.h"
#include "tests/documents/record_test_util.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using qv::documents::TCheckOrName;
using qv::documents::TFileCalcOption;
using qv::documents::TFileRule;
using qv::documents::TTenderDllPlugin;
using qv::documents::testing::decodeValues;
namespace model = qv::model;

namespace {

// A template, so both record types can use it without a common base. The expectation reports a
// failed save, but the bytes written so far are still returned.
template <class T>
QByteArray save(T& record, int version) {
    model::TtheMemoryStream memory;
    EXPECT_TRUE(record.SaveToStream(&memory, version));
    return memory.Bytes();
}

// An exception raised by the load is not caught here. In a test that calls this directly it counts
// as a failure; tests that expect one go through loadError.
template <class T>
void load(T& record, const QByteArray& bytes) {
    model::TtheMemoryStream memory(bytes);
    record.LoadfromStream(&memory);
}

// The message of the exception a load raises; empty when it raises none.
template <class T>
QString loadError(T& record, const QByteArray& bytes) {
    try {
        load(record, bytes);
    } catch (const model::TBudgetException& e) {
        return e.Message();
    }
    return {};
}

// The shortest stream that has a version. With 140 it tests the version check; with 139 the check
// passes and the reader runs out of data at the first field.
QByteArray versionOnly(int version) {
    model::TtheMemoryStream memory;
    qv::filer::TWriter w(&memory);
    w.WriteInteger(version);
    // The writer is still alive when the bytes are taken, so its buffer has to be flushed by hand
    // or the number could be missing.
    w.FlushBuffer();
    return memory.Bytes();
}

TEST(FileRule, Defaults) {
    TFileRule r;
    EXPECT_TRUE(r.MultiProject);
    EXPECT_EQ(r.TemplateRemark.ToStringList(), QStringList{QStringLiteral("模板说明")});
    EXPECT_EQ(r.PageNames[0], (TCheckOrName{true, 7, QStringLiteral("清单")}));
    EXPECT_EQ(r.PageNames[3], (TCheckOrName{true, 8, QStringLiteral("用户数据")}));
    EXPECT_EQ(r.PageNames[4], (TCheckOrName{true, 0, QStringLiteral("自定义")}));
    EXPECT_EQ(r.ViewWidth, 260);
    EXPECT_EQ(r.TenderType, 3);
    // The three position tables start with 9, here sampled with a different kind for each.
    EXPECT_EQ(r.GetPricePos(model::saRation), 9);
    EXPECT_EQ(r.GetTotalPos(model::saSB), 9);
    EXPECT_EQ(r.GetAmountPos(model::saNone), 9);
    // The kinds run from 0 to 14, so 15 is the first value outside and gets -1 instead of the
    // default 9.
    EXPECT_EQ(r.GetAmountPos(15), -1);  // not a node kind: no rounding
    r.SetPricePos(200, 3);              // ignored
    EXPECT_EQ(r.GetCheckOrName(5), nullptr);
    EXPECT_EQ(r.GetCheckOrName(-1), nullptr);
    // The pointer leads into the record's own array and is not a copy, so it must not be used
    // after the record is gone.
    EXPECT_EQ(r.GetCheckOrName(4), &r.PageNames[4]);
    EXPECT_EQ(model::QueryInterfaceAs<qv::documents::IFileRule>(&r),
              static_cast<qv::documents::IFileRule*>(&r));
}

TEST(FileRule, FullRoundTripAtCurrentVersion) {
    TFileRule w;
    w.ReservedStrings.Add(QStringLiteral("r1"));
    // The length is given because the block starts with a zero byte; without it the constructor
    // would stop there and make an empty block.
    w.ReservedBlock1 = QByteArray("\x00\x01\x02", 3);
    // Longer than 255 bytes, so a length kept in a single byte would not be enough to bring it
    // back.
    w.ReservedBlock2 = QByteArray(300, '\x7f');
    w.MultiProject = false;
    w.LibraryRemark.Add(QStringLiteral("{%html%}"));
    w.LibraryRemark.Add(QStringLiteral("<b>库</b>"));
    // The default holds one line. Saving an empty list shows that loading replaces the default
    // text and does not add to it.
    w.TemplateRemark.Clear();
    w.PageNames[2] = {false, 0, QStringLiteral("材料")};
    w.HasAutoCalc = true;
    w.IndStrList.Add(QStringLiteral("换"));
    w.LockTenderProject = false;
    w.BudgetCalcRuleStyle = qv::documents::bcrs_FeiGB;
    w.ViewWidth = 333;
    w.ShowBudgetfee = w.ShowBillIndstr = w.ShowAmountExp = false;
    w.BudgetDataBaseIndstr = QStringLiteral("A");
    w.DefaultUnDataBid = QStringLiteral("{BID}");
    w.AllowChangeRationPrice = false;
    w.ShowMainBasic = true;
    // Two separate bits, 1 + 4 = 5, so both must survive together.
    w.FloatRateExclusions = 1 | 4;
    w.TenderType = 2;
    w.IsLibraryFile = true;
    w.IsChangeNameByExchange = w.IsUseBudgetAmountvarCode = true;
    w.CarryMode = 2;
    for (int k = 0; k < TFileRule::KindCount; ++k) {
        // Each table gets its own pattern, so that swapped tables or shifted kinds are noticed.
        // Kind 3, for example, gets 3 for the price, (3 + 2) % 5 = 0 for the total and 14 - 3 = 11
        // for the amount.
        w.SetPricePos(k, k % 7);
        w.SetTotalPos(k, (k + 2) % 5);
        w.SetAmountPos(k, 14 - k);
    }
    w.UseAmountPos = w.SameBasicSamePrice = true;
    w.ShowFeeCodeDlg = false;
    w.BasicClassNames.Add(QStringLiteral("钢材"));
    w.ABCDText.Add(QStringLiteral("[A文本]"));
    w.JsExchange = w.ReservedFlag1 = w.ShowRationSpilt = w.HideStructTotal = true;
    w.LockRationMainBasic = false;
    w.TenderDlls = {{QStringLiteral("tender_a.so"), QStringLiteral("甲")},
                    {QStringLiteral("tender_b.so"), QStringLiteral("乙")}};
    w.TaxMethod = 1;
    w.ReservedFlag2 = true;

    TFileRule r;
    // The target is a new record, and the values above differ from its defaults wherever the test
    // is to prove that a field was stored.
    load(r, save(w, 139));
    EXPECT_EQ(r.ReservedStrings, w.ReservedStrings);
    EXPECT_EQ(r.ReservedBlock1, w.ReservedBlock1);
    EXPECT_EQ(r.ReservedBlock2, w.ReservedBlock2);
    EXPECT_FALSE(r.MultiProject);
    EXPECT_EQ(r.LibraryRemark, w.LibraryRemark);
    EXPECT_EQ(r.TemplateRemark.Count(), 0);
    EXPECT_EQ(r.PageNames, w.PageNames);
    EXPECT_TRUE(r.HasAutoCalc);
    EXPECT_EQ(r.IndStrList, w.IndStrList);
    EXPECT_FALSE(r.LockTenderProject);
    EXPECT_EQ(r.GetBudgetCalcRuleStyle(), qv::documents::bcrs_FeiGB);
    EXPECT_EQ(r.ViewWidth, 333);
    // One true value among the three is enough to fail this.
    EXPECT_FALSE(r.ShowBudgetfee || r.ShowBillIndstr || r.ShowAmountExp);
    EXPECT_EQ(r.GetBudgetDataBaseIndstr(), QStringLiteral("A"));
    EXPECT_EQ(r.DefaultUnDataBid, QStringLiteral("{BID}"));
    EXPECT_FALSE(r.AllowChangeRationPrice);
    EXPECT_TRUE(r.GetShowMainBasic());
    EXPECT_EQ(r.FloatRateExclusions, 5);
    EXPECT_EQ(r.GetTenderType(), 2);
    EXPECT_TRUE(r.IsLibraryFile && r.IsChangeNameByExchange && r.IsUseBudgetAmountvarCode);
    EXPECT_EQ(r.GetCarryMode(), 2);
    EXPECT_EQ(r.PricePos, w.PricePos);
    EXPECT_EQ(r.TotalPos, w.TotalPos);
    EXPECT_EQ(r.AmountPos, w.AmountPos);
    EXPECT_TRUE(r.GetUseAmountPos() && r.SameBasicSamePrice);
    EXPECT_FALSE(r.ShowFeeCodeDlg);
    EXPECT_EQ(r.BasicClassNames, w.BasicClassNames);
    EXPECT_EQ(r.ABCDText, w.ABCDText);
    EXPECT_TRUE(r.JsExchange && r.ReservedFlag1 && r.ShowRationSpilt && r.HideStructTotal);
    EXPECT_FALSE(r.LockRationMainBasic);
    EXPECT_EQ(r.TenderDlls, w.TenderDlls);
    EXPECT_EQ(r.GetTaxMethod(), 1);
    EXPECT_TRUE(r.ReservedFlag2);
}

TEST(FileRule, PositionsAreInterleavedPerKind) {
    TFileRule w;
    w.CarryMode = 1;
    for (int k = 0; k < TFileRule::KindCount; ++k) {
        // The hundreds tell the table and the rest tells the kind: 214 can only be the total
        // position of kind 14.
        w.SetPricePos(k, 100 + k);
        w.SetTotalPos(k, 200 + k);
        w.SetAmountPos(k, 300 + k);
    }
    // At 77 the positions are the last values but two Booleans.
    const QList<QVariant> values = decodeValues(save(w, 77));
    ASSERT_GE(values.size(), 48);
    // 48 values from the end: one for CarryMode, 15 kinds times 3 positions, and the two Booleans.
    // Counting from the end keeps the test independent of how many values come earlier.
    const qsizetype first = values.size() - 48;
    EXPECT_EQ(values[first].toLongLong(), 1);  // CarryMode
    for (int k = 0; k < TFileRule::KindCount; ++k) {
        // The three positions of one kind stand together, in the order price, total, amount. For
        // kind 2 they are at first + 7, first + 8 and first + 9.
        EXPECT_EQ(values[first + 1 + 3 * k].toLongLong(), 100 + k);
        EXPECT_EQ(values[first + 2 + 3 * k].toLongLong(), 200 + k);
        EXPECT_EQ(values[first + 3 + 3 * k].toLongLong(), 300 + k);
    }
}

TEST(FileRule, FieldsAppearAboveTheirGate) {
    struct Gate {
        // The last version without the field; it is stored from gate + 1 on.
        int gate;
        // Moves the field, or the group of fields behind the same gate, away from the default.
        std::function<void(TFileRule&)> change;
        // True when the loaded record has the changed values; for a group, all the listed ones
        // must have come back.
        std::function<bool(const TFileRule&)> changed;
    };
    // When a field gets a new version limit in the record, its entry belongs here with a value
    // unlike the default; otherwise both sides of the gate would look alike.
    const std::vector<Gate> gates = {
        {18, [](TFileRule& r) { r.IndStrList.Add("x"); }, [](const TFileRule& r) { return r.IndStrList.Count() == 1; }},
        {20, [](TFileRule& r) { r.LockTenderProject = false; }, [](const TFileRule& r) { return !r.LockTenderProject; }},
        {27, [](TFileRule& r) { r.BudgetCalcRuleStyle = qv::documents::bcrs_GLDJ; }, [](const TFileRule& r) { return r.BudgetCalcRuleStyle == qv::documents::bcrs_GLDJ; }},
        {35, [](TFileRule& r) { r.ViewWidth = 1; r.ShowAmountExp = false; }, [](const TFileRule& r) { return r.ViewWidth == 1 && !r.ShowAmountExp; }},
        {36, [](TFileRule& r) { r.BudgetDataBaseIndstr = "B"; }, [](const TFileRule& r) { return r.BudgetDataBaseIndstr == "B"; }},
        {50, [](TFileRule& r) { r.DefaultUnDataBid = "k"; r.AllowChangeRationPrice = false; }, [](const TFileRule& r) { return r.DefaultUnDataBid == "k" && !r.AllowChangeRationPrice; }},
        {54, [](TFileRule& r) { r.ShowMainBasic = true; }, [](const TFileRule& r) { return r.ShowMainBasic; }},
        {63, [](TFileRule& r) { r.FloatRateExclusions = 8; }, [](const TFileRule& r) { return r.FloatRateExclusions == 8; }},
        {66, [](TFileRule& r) { r.TenderType = 4; }, [](const TFileRule& r) { return r.TenderType == 4; }},
        {69, [](TFileRule& r) { r.IsLibraryFile = true; }, [](const TFileRule& r) { return r.IsLibraryFile; }},
        {74, [](TFileRule& r) { r.IsUseBudgetAmountvarCode = true; }, [](const TFileRule& r) { return r.IsUseBudgetAmountvarCode; }},
        {76, [](TFileRule& r) { r.CarryMode = 1; r.SetAmountPos(14, 2); r.SameBasicSamePrice = true; }, [](const TFileRule& r) { return r.CarryMode == 1 && r.AmountPos[14] == 2 && r.SameBasicSamePrice; }},
        {77, [](TFileRule& r) { r.ShowFeeCodeDlg = false; }, [](const TFileRule& r) { return !r.ShowFeeCodeDlg; }},
        {85, [](TFileRule& r) { r.BasicClassNames.Add("c"); }, [](const TFileRule& r) { return r.BasicClassNames.Count() == 1; }},
        {86, [](TFileRule& r) { r.ABCDText.Add("t"); }, [](const TFileRule& r) { return r.ABCDText.Count() == 1; }},
        {89, [](TFileRule& r) { r.JsExchange = true; }, [](const TFileRule& r) { return r.JsExchange; }},
        {96, [](TFileRule& r) { r.ReservedFlag1 = true; }, [](const TFileRule& r) { return r.ReservedFlag1; }},
        {101, [](TFileRule& r) { r.ShowRationSpilt = true; }, [](const TFileRule& r) { return r.ShowRationSpilt; }},
        {106, [](TFileRule& r) { r.HideStructTotal = true; }, [](const TFileRule& r) { return r.HideStructTotal; }},
        {120, [](TFileRule& r) { r.LockRationMainBasic = false; }, [](const TFileRule& r) { return !r.LockRationMainBasic; }},
        {134, [](TFileRule& r) { r.TaxMethod = 1; r.ReservedFlag2 = true; }, [](const TFileRule& r) { return r.TaxMethod == 1 && r.ReservedFlag2; }},
    };
    for (const Gate& g : gates) {
        // The gate itself and the version after it, so a limit that is off by one fails on one of
        // the two sides.
        for (int version : {g.gate, g.gate + 1}) {
            TFileRule w;
            g.change(w);
            w.HasAutoCalc = true;  // a field before every gate, to see that the stream stays aligned
            TFileRule r;
            // Writer and reader must agree on the gate. If only one of them skipped the field, the
            // later values would be read from the wrong place.
            ASSERT_EQ(loadError(r, save(w, version)), QString()) << version;
            // For gate 35, a ViewWidth of 1 is lost at version 35, where the default 260 stays,
            // and comes back at 36.
            EXPECT_EQ(g.changed(r), version > g.gate) << "gate " << g.gate << " at " << version;
            EXPECT_TRUE(r.HasAutoCalc);
        }
    }
}

TEST(FileRule, PagesOfOldVersions) {
    TFileRule w;
    // Flags and numbers are mixed so that a loaded page shows whether each part was read from the
    // stream or filled in by the loader.
    w.PageNames = {{{false, 0, "a"}, {true, 0, "b"}, {false, 0, "c"}, {true, 9, "d"}, {false, 7, "e"}}};
    TFileRule at7;
    load(at7, save(w, 7));
    // The stored record had number 0 here. At version 7 the first three pages get 7, 8 and 9 by
    // their place, while flag and name come from the stream.
    EXPECT_EQ(at7.PageNames[0], (TCheckOrName{false, 7, "a"}));
    EXPECT_EQ(at7.PageNames[1], (TCheckOrName{true, 8, "b"}));
    EXPECT_EQ(at7.PageNames[2], (TCheckOrName{false, 9, "c"}));
    // The fourth page is not taken from version 7: its default name stays, but it is hidden,
    // although both the default and the saved record show it.
    EXPECT_FALSE(at7.PageNames[3].Shown);
    EXPECT_EQ(at7.PageNames[3].Name, QStringLiteral("用户数据"));
    EXPECT_EQ(at7.PageNames[4], (TCheckOrName{true, 0, QStringLiteral("自定义")}));

    TFileRule at13;
    load(at13, save(w, 13));
    // At 13 the fourth page comes back with its own number 9 and name, and just the fifth falls
    // back to its default.
    EXPECT_EQ(at13.PageNames[3], (TCheckOrName{true, 9, "d"}));
    EXPECT_EQ(at13.PageNames[4], (TCheckOrName{true, 0, QStringLiteral("自定义")}));

    TFileRule at14;
    load(at14, save(w, 14));
    // From here on the numbers are read as stored, so the zeros of the first three pages stay
    // zero.
    EXPECT_EQ(at14.PageNames, w.PageNames);
}

TEST(FileRule, TenderLibrariesOfOldVersions) {
    TFileRule w;
    // A Windows path with backslashes, to see that the caption is cut from it whatever system the
    // test runs on.
    w.TenderDlls = {{QStringLiteral("C:\\程序\\plugins\\tender1.dll"), QStringLiteral("招标一")},
                    {QStringLiteral("tender2.dll"), QStringLiteral("招标二")}};
    TFileRule r;
    load(r, save(w, 100));
    // Version 100 has room for one library, so the second is dropped.
    ASSERT_EQ(r.TenderDlls.size(), 1);
    EXPECT_EQ(r.TenderDlls[0].FileName, QStringLiteral("C:\\程序\\plugins\\tender1.dll"));
    // The caption 招标一 is not kept at this version; the loader makes a new one from the part of the
    // path after the last backslash.
    EXPECT_EQ(r.TenderDlls[0].Caption, QStringLiteral("tender1.dll"));

    TFileRule empty, fromEmpty;
    load(fromEmpty, save(empty, 100));
    // The single place is there even when there is no library, so an empty list comes back as one
    // blank entry. Code that counts libraries must expect this for such versions.
    ASSERT_EQ(fromEmpty.TenderDlls.size(), 1);
    EXPECT_EQ(fromEmpty.TenderDlls[0], TTenderDllPlugin{});

    // Before 12 no library is stored at all; from 124 on the whole list.
    TFileRule at11;
    load(at11, save(w, 11));
    EXPECT_TRUE(at11.TenderDlls.isEmpty());
    TFileRule at124;
    load(at124, save(w, 124));
    EXPECT_EQ(at124.TenderDlls, w.TenderDlls);
}

TEST(FileRule, EveryReadFailureIsADamagedFile) {
    const QString damaged = QStringLiteral("文件格式损坏,无法打开");
    TFileRule w;
    w.TemplateRemark.Add(QStringLiteral("第二行"));
    const QByteArray good = save(w, 139);
    // A version that is too new, a missing body, half a file, no bytes and unrelated bytes.
    // TFileRule gives the same message for each, also for 140, where TFileCalcOption has a message
    // of its own.
    for (const QByteArray& bytes : {versionOnly(140), versionOnly(139), good.left(good.size() / 2),
                                    QByteArray(), QByteArray("\x05garbage", 8)}) {
        // A new record for each input, so no result depends on an earlier failed load.
        TFileRule r;
        EXPECT_EQ(loadError(r, bytes), damaged);
    }
    // A damaged count cannot make the reader run on.
    TFileRule r;
    EXPECT_EQ(loadError(r, versionOnly(139) + QByteArray("\x06\x00\x04\xff\xff\xff\x7f", 7)), damaged);
    // The same record has just failed to load; a good file must still load into it afterwards.
    EXPECT_EQ(loadError(r, good), QString());
}

TEST(FileRule, PasswordsAreStoredProtected) {
    TFileRule w;
    w.AdminPasswd = QStringLiteral("Admin1");
    w.EditPasswd = QStringLiteral("编辑");
    const QByteArray bytes = save(w, 139);
    // Saving must turn the plain text into something else; finding it unchanged in the bytes would
    // mean the hash step was skipped.
    EXPECT_FALSE(bytes.contains("Admin1"));
    TFileRule r;
    load(r, bytes);
    // After a load the field holds the hash and no longer the password, so it has to be checked
    // with verifyPassword and not compared as text.
    EXPECT_TRUE(qv::secret::isPasswordHash(r.AdminPasswd));
    EXPECT_TRUE(qv::secret::verifyPassword(r.AdminPasswd, QStringLiteral("Admin1")));
    // The case of the letters counts here, unlike in the lookup of fee codes.
    EXPECT_FALSE(qv::secret::verifyPassword(r.AdminPasswd, QStringLiteral("admin1")));
    EXPECT_TRUE(qv::secret::verifyPassword(r.EditPasswd, QStringLiteral("编辑")));
    // Empty stays empty: no password.
    TFileRule none, noneBack;
    load(noneBack, save(none, 139));
    EXPECT_TRUE(noneBack.AdminPasswd.isEmpty());
    EXPECT_TRUE(noneBack.EditPasswd.isEmpty());
}

TEST(FileRule, ThroughTheDocumentStorage) {
    QTemporaryDir dir;
    // The directory is declared first and so is destroyed last, after the file object has let go
    // of the document.
    auto file = qv::cfb::CompoundFile::create(dir.filePath(QStringLiteral("doc.pro")));
    TFileRule w;
    w.ViewWidth = 480;
    // The version given here decides the format of the stream, just as it does when saving to
    // memory.
    ASSERT_TRUE(w.SavetoStroage(file->root(), QStringLiteral("r"), 139));
    TFileRule r;
    ASSERT_TRUE(r.LoadfromStroage(file->root(), QStringLiteral("r"), 0));
    EXPECT_EQ(r.ViewWidth, 480);
    // An empty stored stream: a false load, no exception.
    ASSERT_TRUE(file->root()->writeStream(QStringLiteral("r"), QByteArray()));
    // Loading no bytes through LoadfromStream raises the damaged-file exception, as tested above.
    // The storage call answers false for an empty stream, so callers have to handle both ways.
    EXPECT_FALSE(r.LoadfromStroage(file->root(), QStringLiteral("r"), 0));
}

TEST(FileCalcOption, FieldsAppearAboveTheirGate) {
    using F = bool TFileCalcOption::*;
    struct Gate {
        int gate;
        F field;
    };
    // ExchangeBill is left out because old versions treat it in a way of their own, tested further
    // down.
    const Gate gates[] = {
        {6, &TFileCalcOption::UnData}, {11, &TFileCalcOption::AutoRowHeight},
        {13, &TFileCalcOption::OnlyShowAnswer}, {15, &TFileCalcOption::LockBill},
        {21, &TFileCalcOption::ShowPartLineNo}, {21, &TFileCalcOption::ProInRoot},
        {36, &TFileCalcOption::PartAllowRation}, {41, &TFileCalcOption::SheetAllowAddPart},
        {43, &TFileCalcOption::BillZyDlg}, {51, &TFileCalcOption::SaveNameIndUnits},
        {52, &TFileCalcOption::ExchangeRightVisible}, {56, &TFileCalcOption::BillFixPriceAdjustAmount},
        {94, &TFileCalcOption::ZcAmount}, {95, &TFileCalcOption::RationLockBill},
        {107, &TFileCalcOption::RationAmountPos}, {111, &TFileCalcOption::LockLineNo},
        {115, &TFileCalcOption::BasicNameSplit},
    };
    for (const Gate& g : gates) {
        for (int version : {g.gate, g.gate + 1}) {
            TFileCalcOption w;
            // Turning the default round works for either default, so the table does not need to
            // list values.
            w.*g.field = !(w.*g.field);
            w.BillAmountPos = false;  // an always-stored field
            TFileCalcOption r;
            load(r, save(w, version));
            // Above the gate the changed value must come back; at the gate the target keeps what a
            // new TFileCalcOption has.
            EXPECT_EQ(r.*g.field, version > g.gate ? w.*g.field : TFileCalcOption().*g.field)
                << "gate " << g.gate << " at " << version;
            // This field is stored at each tested version, so a wrong value here means that writer
            // and reader disagree about the fields around it.
            EXPECT_FALSE(r.BillAmountPos);
        }
    }
    // Every field at the current version.
    TFileCalcOption w;
    w.BillAutoincIdx = false;
    w.OneUnitExchange = true;
    w.BillIndOnlyValue = true;
    w.ExchangeBill = false;
    TFileCalcOption r;
    load(r, save(w, 139));
    EXPECT_FALSE(r.GetBillAutoincIdx());
    EXPECT_TRUE(r.GetOneUnitExchange());
    EXPECT_TRUE(r.BillIndOnlyValue);
    EXPECT_FALSE(r.ExchangeBill);
    // One value for the version and 31 for the options. A new stored option changes this number.
    EXPECT_EQ(decodeValues(save(w, 139)).size(), 1 + 31);
}

TEST(FileCalcOption, ExchangeBillBefore96IsForcedOn) {
    // Below 96 the loaded value is true although false was saved; from 96 on the stored value
    // counts. 95 and 96 stand right on both sides of the limit.
    for (const auto& [version, expected] : {std::pair{90, true}, {93, true}, {95, true}, {96, false}, {139, false}}) {
        TFileCalcOption w;
        w.ExchangeBill = false;
        TFileCalcOption r;
        load(r, save(w, version));
        EXPECT_EQ(r.ExchangeBill, expected) << version;
    }
}

TEST(FileCalcOption, TooNewAndDamaged) {
    TFileCalcOption r;
    // The version is checked before anything else is read, so a stream holding nothing but 140
    // gets the message about a newer program and not the one for damage.
    EXPECT_EQ(loadError(r, versionOnly(140)), QStringLiteral("无法打开高版本文件,请升级你的主程序。"));
    EXPECT_EQ(loadError(r, versionOnly(139)), QStringLiteral("文件格式损坏,无法打开"));
    EXPECT_EQ(loadError(r, QByteArray()), QStringLiteral("文件格式损坏,无法打开"));
    // False is not the default, so reading it through the interface shows that the setter and the
    // interface work on the same field.
    r.SetBillAutoincIdx(false);
    EXPECT_EQ(model::QueryInterfaceAs<qv::documents::IFileCalcOption>(&r)->GetBillAutoincIdx(), false);
}

}  // namespace
