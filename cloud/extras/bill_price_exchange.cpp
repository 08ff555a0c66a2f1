/*
 * Moves priced bills between a project, the collaboration server and the local library. An upload
 * reduces the bill to one unit, streams it, sends a JSON line plus the bytes, and enters the price
 * in the library only after the server accepted it. A refresh goes the other way: versions are
 * compared first, then the lists of the outdated groups are fetched and merged, while a bill's
 * content is loaded from the file store by LoadBillPriceNode. The library is one shared object,
 * and SetBillPriceUser gives it its callbacks and folders.
 */
#include "cloud/extras/bill_price_exchange.h"

#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "cloud/cloud_file_store.h"
#include "cloud/coop_account.h"
#include "cloud/coop_protocol.h"
#include "cloud/budget_tcp_client.h"
#include "cloud/coop_session.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "platform/text/json_writer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace qv::cloud {

namespace {

// A group's list of bill prices: a few MiB even for a large group.
constexpr qint64 kMaxListBlock = qint64(64) << 20;

// Null both when there is no user and when the user is not logged in to the joint server, so
// callers need a single test.
const app::TUserClass* signedInUser() {
    const app::TUserClass* user = CoopUser();
    return user && user->IsJointLoggedIn() ? user : nullptr;
}

// A missing view or an unknown name yields "0.00"; 12.5 becomes "12.50".
QString valueText(model::TObjectNode& ABill, const QString& AName) {
    QVariant value;
    double number = 0;
    if (ABill.View && ABill.View->GetValueByName(AName, value))
        number = value.toDouble();
    return rtl::FormatFloat(QStringLiteral("0.00"), number);
}

// The bill and its priced lines per unit of the bill: each line's quantity divided by the
// bill's, the bill itself of quantity 1.
std::unique_ptr<model::TObjectNode> perUnitCopy(model::TObjectNode& ABill, const QString& ABillId) {
    // Works on a clone, so the project's own bill keeps its quantities.
    std::unique_ptr<model::TObjectNode> copy = ABill.Clone();
    copy->TenderGUID = ABillId;
    const double amount = ABill.View ? ABill.View->GetAmount() : 0;
    // Counts down because deleting a node moves the later ones forward.
    for (int i = copy->NodeCount() - 1; i >= 0; --i) {
        model::TObjectNode* child = copy->Nodes(i);
        if (child->NodeType <= 1 || !child->View) {
            copy->DeleteNode(i);
            continue;
        }
        // With a bill of 50 and a line of 12.5 the share is 0.25. A bill quantity of practically
        // zero gives 0 instead of a division by zero.
        const double share = std::abs(amount) < 1e-12 ? 0 : child->View->GetAmount() / amount;
        child->View->AmountExpression = rtl::FormatFloat(QStringLiteral("0.###"), share);
        // Read back from the rounded text so that number and expression agree: a third is "0.333"
        // and 0.333.
        child->View->Amount = rtl::StrToFloatDef(child->View->AmountExpression, 0);
    }
    if (copy->View) {
        copy->View->AmountExpression = QStringLiteral("1");
        copy->View->Amount = 1;
    }
    return copy;
}

// QSaveFile writes beside the target and replaces it in commit(), which also fails after a write
// error, so an existing file is never left half written.
bool writeFileAtomically(const QString& APath, const QByteArray& ABytes) {
    QSaveFile f(APath);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(ABytes);
    return f.commit();
}

}  // namespace

TBillPriceDataBase& BillPriceLibrary() {
    static TBillPriceDataBase library;
    return library;
}

void SetBillPriceUser(const QString& ALoginName) {
    TBillPriceDataBase& library = BillPriceLibrary();
    // Callbacks are set only where none is present, so one installed earlier stays. They come
    // before the folders, so that a folder change that asks for updates finds them.
    if (!library.OnDownloadUpdates)
        library.OnDownloadUpdates = [](TBillPriceDataBase* l) { CoopGetBillPriceList(*l); };
    if (!library.IsSignedIn)
        library.IsSignedIn = [] { return signedInUser() != nullptr; };
    const app::TClientSystem* system = app::ClientSystem();
    if (!system)
        return;
    library.SetTempFolder(system->GetTempDir());
    library.SetUserFolder(ALoginName);
}

// The comparison is case-sensitive: "03B01" gives "13a", while "010101001" starts with "010" and
// gives an empty text.
QString BidTextOfCode(const QString& ACode) {
    static const char* const bids[] = {"13t", "13f", "13a", "13s", "13y", "13g"};
    const QString head = ACode.left(3);
    for (int i = 0; i < 6; ++i)
        if (head == QStringLiteral("0%1B").arg(i + 1))
            return QString::fromLatin1(bids[i]);
    return QString();
}

TBillPriceUpload BuildBillPriceUpload(model::TObjectNode& ABill, const QString& AWorkGroupId) {
    TBillPriceUpload out;
    // This id ties together the streamed copy, the price entry and the JSON; the file name below
    // is a separate GUID.
    const QString billId = rtl::NewGuidString();
    std::unique_ptr<model::TObjectNode> copy = perUnitCopy(ABill, billId);
    QBuffer stream(&out.Stream);
    stream.open(QIODevice::WriteOnly);
    copy->SaveToStream(&stream, model::CurrentFileVersion);
    // The buffer writes straight into out.Stream, so hash and size are taken only after this
    // point, from the finished bytes.
    stream.close();

    TBillPrice& p = out.Price;
    p.Md5Value = CoopMD5(out.Stream);
    p.BillGUID = billId;
    p.FileName = rtl::NewGuidString();
    p.WorkGroupGUID = AWorkGroupId;
    p.BillDataCode = ABill.View ? ABill.View->GetCode() : QString();
    p.BillName = ABill.View ? ABill.View->GetName() : QString();
    p.BillUnit = ABill.View ? ABill.View->GetUnits() : QString();
    p.BillIndContent = ABill.View ? ABill.View->IndContent.Text() : QString();
    // Prices are read from the project's bill, not from the per-unit copy.
    p.BillPrice = valueText(ABill, QStringLiteral("综合单价"));
    // A bill carries no bid text of its own: the one its code stands for (supplementary codes).
    p.BidStr = BidTextOfCode(p.BillDataCode);

    text::TJsonWriter w;
    w.BeginObject();
    w.AddNumber(u"clientver", QString::number(CoopProtocolVersion));
    w.AddNumber(u"streamsize", QString::number(out.Stream.size()));
    w.Add(u"bnbp_md5", p.Md5Value);
    w.Add(u"bwg_guid", AWorkGroupId);
    w.Add(u"bubp_guid", p.BillGUID);
    w.Add(u"bubp_code", p.BillDataCode);
    w.Add(u"bubp_name", p.BillName);
    w.Add(u"bubp_unit", p.BillUnit);
    w.Add(u"bubp_indcontent", p.BillIndContent);
    w.Add(u"bnbp_price", p.BillPrice);
    w.Add(u"bnbp_rgf", valueText(ABill, QStringLiteral("人工费")));
    w.Add(u"bnbp_clf", valueText(ABill, QStringLiteral("材料费")));
    w.Add(u"bnbp_jxf", valueText(ABill, QStringLiteral("机械费")));
    w.Add(u"bnbp_stream", p.FileName);
    w.Add(u"bnbp_bid", p.BidStr);
    w.EndObject();
    out.Json = w.Text();
    return out;
}

bool CoopAddBillPrice(model::TObjectNode& ABill, const QString& AWorkGroupId) {
    if (!signedInUser() || !ABill.View || ABill.View->GetCode().size() > 9)
        return false;
    TBillPriceUpload upload = BuildBillPriceUpload(ABill, AWorkGroupId);
    app::ShowWaitForm(QStringLiteral("正在上传"), 0);
    // Takes the wait form down on every way out, exceptions included.
    struct THide {
        ~THide() { app::HideWaitForm(); }
    } hide;
    TCoopConnection c;
    ConnectToJointHost(c);
    c.SendCommand(QStringLiteral("[addbillprice]"));
    c.SendLine(upload.Json);
    // The bytes follow the JSON line directly on the same connection; the line's streamsize gives
    // their count.
    c.client()->SendBuf(upload.Stream.constData(), int(upload.Stream.size()));
    if (!c.WaitReply(CoopReplyTimeout)) {
        // Hidden here already, so that the wait form does not stand over the warning.
        app::HideWaitForm();
        app::ShowWarning(QStringLiteral("连接超时!"));
        return false;
    }
    int version = 0;
    try {
        // The reply is a status line, "0" for success, followed by the group's new version.
        if (c.ReadWholeLine().compare(QLatin1String("0"), Qt::CaseInsensitive) != 0) {
            app::HideWaitForm();
            app::ShowWarning(QStringLiteral("清单分析数据上传失败"));
            return false;
        }
        version = ReadCoopInt(c.ReadLine(), 0);
    } catch (const ECoopReplyError&) {
        app::HideWaitForm();
        app::ShowWarning(QStringLiteral("清单分析数据上传失败"));
        return false;
    }
    // The library is changed only from here on, so a refused or timed-out upload leaves it as it
    // was.
    TBillPriceDataBase& library = BillPriceLibrary();
    TWGGroup* group = library.FindGroup(AWorkGroupId);
    if (!group) {
        group = library.AddGroup();
        group->GUID = AWorkGroupId;
    }
    // With this version the group no longer counts as outdated until the server lists a higher
    // one.
    group->Ver = version;
    const QString fileName = upload.Price.FileName;
    group->AddPrice(std::make_unique<TBillPrice>(upload.Price));
    // The local file is an extra: the result stays true if writing fails, since the server already
    // has the bill.
    if (!library.BillFolderPath.isEmpty() && IsPlainBillFileName(fileName)) {
        QDir().mkpath(library.BillFolderPath);
        writeFileAtomically(QDir(library.BillFolderPath).filePath(fileName), upload.Stream);
    }
    return true;
}

bool CoopGetBillPriceVersions(const QString& ALoginName, QStringList& AList) {
    AList.clear();
    if (!signedInUser())
        return false;
    TCoopConnection c;
    ConnectToJointHost(c);
    c.SendCommand(QStringLiteral("[getbillpricever]"));
    c.SendFieldsLineForm({ALoginName});
    if (!c.WaitReply(CoopReplyTimeout)) {
        app::WriteDebugLog(QStringLiteral("获取清单组价库，连接超时"));
        return false;
    }
    const QString line = c.ReadLine();
    // Splitting an empty line would give one empty item; an empty answer means an empty list and
    // still succeeds.
    if (!line.isEmpty())
        AList = line.split(QLatin1Char(','));
    return true;
}

// If the server lists "A=3,B=5,C=1" and the library holds A at 3 and B at 4, the result is
// "B=5,C=1". It is empty both when nothing is outdated and when the query failed.
QString GetOutdatedBillPriceGroups(TBillPriceDataBase& ALibrary, const QString& ALoginName) {
    QStringList items;
    if (!CoopGetBillPriceVersions(ALoginName, items))
        return QString();
    for (int g = 0; g < ALibrary.GetGroupCount(); ++g) {
        const TWGGroup* group = ALibrary.GetGroup(g);
        for (int i = items.size() - 1; i >= 0; --i) {
            const qsizetype eq = items[i].indexOf(QLatin1Char('='));
            if (eq < 0 || items[i].left(eq) != group->GUID)
                continue;
            // A version that is no number counts as 0.
            if (group->Ver >= rtl::StrToIntDef(items[i].mid(eq + 1), 0))
                items.removeAt(i);
        }
    }
    return items.join(QLatin1Char(','));
}

void CoopGetBillPriceList(TBillPriceDataBase& ALibrary) {
    const app::TUserClass* user = signedInUser();
    if (!user)
        return;
    const QString outdated = GetOutdatedBillPriceGroups(ALibrary, user->JointLoginName);
    if (outdated.isEmpty())
        return;
    TCoopConnection c;
    ConnectToJointHost(c);
    c.SendCommand(QStringLiteral("[getbillpricelist]"));
    c.SendFieldsLineForm({user->JointLoginName, outdated});
    if (!c.WaitReply(CoopReplyTimeout)) {
        app::ShowWarning(QStringLiteral("连接超时!"));
        return;
    }
    const qint64 count = ReadCoopInt(c.ReadLine(), 0);
    // The announced size is checked before any block is read, so a zero, negative or oversized
    // count ends the refresh.
    if (count <= 0 || count > kMaxListBlock)
        return;
    const QByteArray block = c.ReadBlock(count);
    // A block cut short is dropped whole; the versions then stay old and the next refresh asks for
    // the same groups again.
    if (block.size() == count)
        ALibrary.LoadFromBytes(block);
}

// Only the server is asked; the local library is not changed here. The wait form is hidden on
// return though none is shown here, so a caller may open one beforehand.
bool CoopDeleteBillPrices(const QString& AText) {
    struct THide {
        ~THide() { app::HideWaitForm(); }
    } hide;
    TCoopConnection c;
    ConnectToJointHost(c);
    c.SendCommand(QStringLiteral("[bsc_delbillprices]"));
    c.SendFieldsLineForm({AText});
    try {
        return CoopStatusOkText(c.ReadWholeLine());
    } catch (const ECoopReplyError&) {
        return false;
    }
}

bool LoadBillPriceNode(model::TObjectNode& ABill, const TBillPrice& APrice) {
    if (!signedInUser() || !IsPlainBillFileName(APrice.FileName))
        return false;
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    if (!StoreDownloadFile(APrice.FileName, &stream, 3))
        return false;
    stream.close();
    // Reopening switches the buffer from writing to reading and puts it back at the start.
    stream.open(QIODevice::ReadOnly);
    try {
        return ABill.LoadfromStream(&stream);
    } catch (...) {
        return false;
    }
}

// The store-key rule lets dots through, so the two names that mean a folder are excluded
// separately.
bool IsPlainBillFileName(const QString& AName) {
    return IsPlainStoreKey(AName) && AName != QLatin1String(".") && AName != QLatin1String("..");
}

// Only the first semicolon counts: "a;b;c" gives "b;c".
QString TextAfterSemicolon(const QString& AText) {
    const qsizetype at = AText.indexOf(QLatin1Char(';'));
    return at < 0 ? QString() : AText.mid(at + 1);
}

}  // namespace qv::cloud
