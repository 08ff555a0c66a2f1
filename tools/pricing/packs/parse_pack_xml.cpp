/*
 * Reads a pack from XML in two stages: a streaming pass only collects attributes, and the pack is
 * filled once the whole text has proved readable. That order is what leaves the caller's pack
 * unchanged on failure. Each collected child becomes a node through NewPackEntry, so parsed
 * entries have the same types and marks as those created by hand. A separate function turns a pack
 * name into a bare file name.
 */
#include "tools/pricing/packs/parse_pack_xml.h"

#include "documents/records/price_pack.h"
#include "model/content/obj_view.h"
#include "model/nodes/part_node.h"
#include "model/nodes/price_node.h"
#include "platform/rtl/rtl.h"
#include "tools/pricing/packs/pack_rows.h"

#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace qv::tools::pricing {

namespace {

struct TElement {
    QXmlStreamAttributes Attributes;
};

// A decimal comma is accepted: "12,5" is read as 12.5. A missing or unreadable attribute counts as
// 0, the same as no price.
double number(const QXmlStreamAttributes& a, const char* AName) {
    QString text = a.value(QLatin1String(AName)).toString().trimmed();
    text.replace(u',', u'.');
    return rtl::StrToFloatDef(text, 0);
}

QString text(const QXmlStreamAttributes& a, const char* AName) { return a.value(QLatin1String(AName)).toString(); }

// Tries the forms in turn, each only when the one before failed: with milliseconds, plain ISO,
// then a bare day taken at its start. Text that fits none gives the date of serial value 0 instead
// of an invalid one.
QDateTime xmlDate(const QString& AText) {
    const QString t = AText.trimmed();
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid()) {
        const QDate day = QDate::fromString(t, Qt::ISODate);
        if (day.isValid())
            d = day.startOfDay();
    }
    return d.isValid() ? d : rtl::DoubleToDateTime(0);
}

std::unique_ptr<model::TObjectNode> entryOf(const QXmlStreamAttributes& a) {
    // Only a type that reads as 1 makes a category; a missing or unreadable type falls back to 0
    // and gives a price.
    const bool category = rtl::StrToIntDef(text(a, "type").trimmed(), 0) == 1;
    std::unique_ptr<model::TObjectNode> node = NewPackEntry(category);
    model::TObjView* v = node->View.get();
    if (v) {
        v->Code = text(a, "code");
        v->Name = text(a, "name");
        v->SpecName = text(a, "spec");
        v->SimpleName = text(a, "sname");
        v->Units = text(a, "units");
    }
    node->Remark = text(a, "remark");
    if (!category) {
        // The cast relies on NewPackEntry(false) creating a price node. Prices and origin of a
        // category element are not read.
        auto* p = static_cast<model::TPriceNode*>(node.get());
        p->MakeIn = text(a, "makein");
        p->SupplyPrice = number(a, "sprice");
        p->InfoPrice = number(a, "price");
        // Attributes p1 to p12 map to months counted from 1, unlike the array index used by the
        // grid.
        for (int m = 1; m <= 12; ++m)
            p->SetMonthPrice(m, number(a, QStringLiteral("p%1").arg(m).toLatin1().constData()));
    }
    return node;
}

}  // namespace

bool ParsePackXml(documents::TPricePack& APack, const QString& AXml) {
    QXmlStreamReader xml(AXml);
    // Entities other than the five predefined ones are never expanded: a DTD is refused.
    int depth = 0;
    // The first flag stays set for good, so a second "pack" element is ignored together with its
    // children; the other holds only until the first one closes.
    bool found = false, inPack = false;
    QXmlStreamAttributes head;
    std::vector<QXmlStreamAttributes> children;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::DTD) {
            return false;
        } else if (t == QXmlStreamReader::StartElement) {
            ++depth;
            // Depth 1 is the document element, so its direct children are at 2 and the entries at
            // 3. Elements nested deeper are passed over.
            if (depth == 2 && !found && xml.name().compare(QLatin1String("pack"), Qt::CaseInsensitive) == 0) {
                found = inPack = true;
                head = xml.attributes();
            } else if (depth == 3 && inPack) {
                children.push_back(xml.attributes());
            }
        } else if (t == QXmlStreamReader::EndElement) {
            // Tested before the count goes down, when depth is still that of the element being
            // closed.
            if (depth == 2)
                inPack = false;
            --depth;
        }
    }
    // The reader also reports its end on an error, so leaving the loop does not mean the text was
    // complete. Nothing has been written to the pack up to here.
    if (xml.hasError() || !found)
        return false;
    APack.Published = true;
    APack.Name = text(head, "name");
    APack.Guid = text(head, "guid");
    APack.Date = xmlDate(text(head, "date"));
    APack.Version = rtl::StrToIntDef(text(head, "version").trimmed(), 0);
    APack.AreaGuid = text(head, "areaguid");
    APack.GroupName = text(head, "areaname");
    model::TPriceNode* root = APack.RootNode();
    // Entries from an earlier read would otherwise stay in front of the new ones.
    root->ClearChildNodes();
    for (const QXmlStreamAttributes& a : children)
        root->AddNode(entryOf(a));
    return true;
}

QString SafePackFileName(const QString& AName) {
    QString out;
    for (const QChar c : AName) {
        const bool bad = c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("\\/:*?\"<>|").contains(c);
        out += bad ? QChar(u'_') : c;
    }
    out.replace(QStringLiteral(".."), QStringLiteral("__"));
    out = out.trimmed();
    // A lone dot names the current folder, so it gets the default name just as an empty result
    // does.
    if (out.isEmpty() || out == u".")
        out = QStringLiteral("信息价格包");
    return out;
}

}  // namespace qv::tools::pricing
