/*
 * Builds the JSON query for bills similar to a given one and turns the server's JSON reply into
 * rows of cell texts. The user kind selects the key names on both sides, so request and reply must
 * be handled with the same kind. The overloads without a kind read it from the signed-in user at
 * each call; a caller that needs both steps to agree across a change of user passes it explicitly.
 */
#include "cloud/extras/similar_bills.h"

#include "cloud/coop_account.h"
#include "documents/files/base_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"
#include "platform/text/json_writer.h"
#include "app/system/user_class.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace qv::cloud {

namespace {

// Empty when the bill, its file or the file's rule is missing, which BudgetBasisOf then turns into
// 2.
QString libraryIdOf(model::TObjectNode* ABill) {
    auto* file = dynamic_cast<documents::TBaseFile*>(ABill ? ABill->BaseFile() : nullptr);
    return file && file->FileRule ? file->FileRule->BudgetDataBaseIndstr : QString();
}

// A JSON value as the text a cell shows: strings as they are, numbers in their shortest form.
QString cellText(const QJsonValue& AValue) {
    if (AValue.isString())
        return AValue.toString();
    if (AValue.isDouble())
        return rtl::FloatToStr(AValue.toDouble());
    if (AValue.isBool())
        return AValue.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, missing keys, arrays and objects all show as an empty cell.
    return QString();
}

// Takes numbers sent as text too; text that cannot be read counts as 0.
double numberOf(const QJsonValue& AValue) {
    if (AValue.isDouble())
        return AValue.toDouble();
    return AValue.isString() ? rtl::StrToFloatDef(AValue.toString().trimmed(), 0) : 0;
}

}  // namespace

int SimilarBillUserKind() {
    const app::TUserClass* user = CoopUser();
    return user && user->IsJointLoggedIn() ? ReadCoopAccount(*user).JointUserKind : 0;
}

int BudgetBasisOf(const QString& ALibraryId) {
    bool ok = false;
    const int id = ALibraryId.trimmed().toInt(&ok);
    // The condition groups as (!ok || id == 8), so "8" and any text that is no number give 2,
    // while "12" gives 1.
    return !ok || id == 8 ? 2 : 1;
}

void BuildSimilarBillRequest(model::TObjectNode* ABill, int ACount, bool AFuzzy, QString& AJson, int AUserKind) {
    AJson.clear();
    text::TJsonWriter w;
    w.BeginObject();
    // Kind 1 uses neither ACount nor AFuzzy. For another kind, or a bill without a view, the
    // object is closed with no members, so the text is still JSON.
    if (ABill && ABill->View && AUserKind == 1) {
        w.Add(u"code", ABill->View->GetCode());
        w.Add(u"name", ABill->View->GetName());
        w.Add(u"xmtz", ABill->View->IndContent.Text());
        w.Add(u"unit", ABill->View->GetUnits());
    } else if (ABill && ABill->View && AUserKind == 2) {
        w.Add(u"billcode", ABill->DataValues().Code);
        w.AddNumber(u"budgetbasis", QString::number(BudgetBasisOf(libraryIdOf(ABill))));
        w.Add(u"indcontent", ABill->View->IndContent.Text());
        w.AddNumber(u"count", QString::number(ACount));
        w.AddNumber(u"usefussy", AFuzzy ? u"1" : u"0");
    }
    w.EndObject();
    AJson = w.Text();
}

void BuildSimilarBillRequest(model::TObjectNode* ABill, int ACount, bool AFuzzy, QString& AJson) {
    BuildSimilarBillRequest(ABill, ACount, AFuzzy, AJson, SimilarBillUserKind());
}

bool FillSimilarBillList(QList<QStringList>& ARows, const QString& AReply, int AUserKind) {
    ARows.clear();
    if (AReply.trimmed().isEmpty())
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(AReply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject reply = document.object();
    const QString success = cellText(reply.value(QStringLiteral("success")));
    // Goes through cellText so that true, "true", 1 and "1" are all accepted.
    if (success != QLatin1String("true") && success != QLatin1String("1"))
        return false;
    // A missing "data" gives an empty array, and the result is true with no rows.
    const QJsonArray data = reply.value(QStringLiteral("data")).toArray();
    for (qsizetype i = 0; i < data.size(); ++i) {
        // Rows appended before the bad element stay in ARows, so a caller should go by the result
        // and not by the row count.
        if (!data.at(i).isObject())
            return false;
        const QJsonObject item = data.at(i).toObject();
        // All columns exist from the start as empty texts; those a kind does not fill, such as the
        // source for kind 1, stay empty.
        QStringList row(sbcColumnCount);
        row[sbcNumber] = QString::number(i + 1);
        const auto put = [&](int AColumn, const char* AKey) {
            row[AColumn] = cellText(item.value(QLatin1String(AKey)));
        };
        // The rate arrives as a fraction: 0.8567 shows as "85.67%", 0.9 as "90%", and a missing
        // value as "0%".
        const QString rate =
            rtl::FormatFloat(QStringLiteral("0.##"), numberOf(item.value(QStringLiteral("likerate"))) * 100) +
            QLatin1Char('%');
        if (AUserKind == 1) {
            put(sbcCode, "bsno_code");
            put(sbcName, "bsno_name");
            put(sbcIndContent, "bsno_indcontent");
            put(sbcUnit, "bsno_units");
            put(sbcAmount, "bsno_amount");
            put(sbcPrice, "bsno_price");
            put(sbcTotal, "bsno_total");
            put(sbcFileId, "buf_guid");
            put(sbcNodeId, "bfn_nodeguid");
            put(sbcTreeId, "bsno_treeid");
            row[sbcLikeRate] = rate;
        } else if (AUserKind == 2) {
            put(sbcCode, "code");
            put(sbcName, "name");
            put(sbcUnit, "unit");
            put(sbcAmount, "amount");
            put(sbcPrice, "price");
            put(sbcTotal, "total");
            put(sbcFileId, "pguid");
            put(sbcTreeId, "treeid");
            put(sbcSource, "source");
            put(sbcNodeId, "stnoguid");
            put(sbcProjectName, "type");
            QString features = cellText(item.value(QStringLiteral("indcontent")));
            // The JSON parser has already decoded real escapes; what is replaced here is a
            // backslash followed by a letter that is still in the text, so that the features break
            // into lines.
            features.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            features.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
            row[sbcIndContent] = features;
            row[sbcLikeRate] = rate;
        }
        ARows.append(row);
    }
    return true;
}

bool FillSimilarBillList(QList<QStringList>& ARows, const QString& AReply) {
    return FillSimilarBillList(ARows, AReply, SimilarBillUserKind());
}

}  // namespace qv::cloud
