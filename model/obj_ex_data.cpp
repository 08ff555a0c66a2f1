/*
 * Keeps a node's conversion items in order and copies, stores and reads them, as a binary record
 * or as a JSON array. The list owns its items and hands its own Owner to each one it makes, so
 * copied or loaded items point to this list's node and not to the source's. Both loaders empty the
 * list before they read. The binary record holds the ParamDef fields from version 39 on; the JSON
 * form leaves them out.
 */
#include "model/obj_ex_data.h"

#include "model/json_fields.h"
#include "platform/filer/filer.h"

#include <QJsonArray>
#include <QJsonObject>

namespace qv::model {

// Owner is left alone on purpose of the structure: the target item keeps the node it was
// constructed with.
void TExchangeItem::Assign(const TExchangeItem& ASource) {
    Title = ASource.Title;
    Selected = ASource.Selected;
    ExchangeContent.Assign(ASource.ExchangeContent);
    XParam = ASource.XParam;
    YParam = ASource.YParam;
    ZParam = ASource.ZParam;
    ParamDefX = ASource.ParamDefX;
    ParamDefY = ASource.ParamDefY;
    ParamDefZ = ASource.ParamDefZ;
}

TExchangeItem* TObjExData::Items(int AIndex) const {
    // An index out of range gives null. The pointer is borrowed and ends with its item.
    return AIndex >= 0 && AIndex < ItemCount() ? fItems[size_t(AIndex)].get() : nullptr;
}

TExchangeItem* TObjExData::AddExChangeItem() {
    // The item takes the Owner set at this moment; a later change of the list's Owner does not
    // reach it.
    fItems.push_back(std::make_unique<TExchangeItem>(Owner));
    fItems.back()->Title = QStringLiteral("新的换算名称");
    return fItems.back().get();
}

void TObjExData::DeleteExChangeItem(int AIndex) {
    if (AIndex >= 0 && AIndex < ItemCount())
        fItems.erase(fItems.begin() + AIndex);
}

void TObjExData::Assign(const TObjExData& ASource) {
    // ASource must be a different object, since its items are read after this clear.
    fItems.clear();
    for (const auto& item : ASource.fItems) {
        fItems.push_back(std::make_unique<TExchangeItem>(Owner));
        fItems.back()->Assign(*item);
    }
    PropagationMark = ASource.PropagationMark;
}

void TObjExData::SavetoWriter(filer::TWriter& AWriter, int AVer) const {
    AWriter.WriteInteger(ItemCount());
    for (const auto& item : fItems) {
        AWriter.WriteString(item->Title);
        AWriter.WriteBoolean(item->Selected);
        TtheStringList::SavetoWriter(item->ExchangeContent, AWriter, AVer);
        AWriter.WriteString(item->XParam);
        AWriter.WriteString(item->YParam);
        AWriter.WriteString(item->ZParam);
        // A version 38 item ends after ZParam. The reader makes the same test, so both sides need
        // the same version or the next title would be read from the wrong place.
        if (AVer >= 39) {
            AWriter.WriteString(item->ParamDefX);
            AWriter.WriteString(item->ParamDefY);
            AWriter.WriteString(item->ParamDefZ);
        }
    }
}

bool TObjExData::LoadfromReader(filer::TReader& AReader, int AVer) {
    fItems.clear();
    try {
        const int count = AReader.ReadInteger();
        // Every item takes at least a few bytes: a count beyond the bytes left is damage.
        if (count < 0 || count > AReader.BytesLeft())
            return false;
        for (int i = 0; i < count; ++i) {
            auto item = std::make_unique<TExchangeItem>(Owner);
            item->Title = AReader.ReadString();
            item->Selected = AReader.ReadBoolean();
            if (!item->ExchangeContent.LoadfromReader(AReader, AVer))
                return false;
            item->XParam = AReader.ReadString();
            item->YParam = AReader.ReadString();
            item->ZParam = AReader.ReadString();
            if (AVer >= 39) {
                item->ParamDefX = AReader.ReadString();
                item->ParamDefY = AReader.ReadString();
                item->ParamDefZ = AReader.ReadString();
            }
            // Only a fully read item joins the list: if the second of three breaks off, the result
            // is false and the list holds one item.
            fItems.push_back(std::move(item));
        }
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

void TObjExData::SavetoJSONObject(QJsonObject& AObject) const {
    if (fItems.empty())
        return;
    QJsonArray items;
    for (const auto& item : fItems) {
        QJsonObject o;
        o.insert(QStringLiteral("title"), item->Title);
        o.insert(QStringLiteral("selected"), item->Selected);
        o.insert(QStringLiteral("exchangecontent"), item->ExchangeContent.Text());
        o.insert(QStringLiteral("xparam"), item->XParam);
        o.insert(QStringLiteral("yparam"), item->YParam);
        o.insert(QStringLiteral("zparam"), item->ZParam);
        items.append(o);
    }
    AObject.insert(QStringLiteral("exchangeitem"), items);
}

bool TObjExData::LoadfromJSONObject(const QJsonObject& AObject) {
    fItems.clear();
    const QJsonValue value = AObject.value(QStringLiteral("exchangeitem"));
    // A missing key is an empty list, matching the writer, which leaves the key out when there are
    // no items; a key of another type is a failure.
    if (value.isUndefined())
        return true;
    if (!value.isArray())
        return false;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isObject())
            return false;
        const QJsonObject o = element.toObject();
        TJsonFieldReader r(o);
        auto item = std::make_unique<TExchangeItem>(Owner);
        QString content;
        // The chain stops at the first field the reader refuses, and the half-filled item is
        // dropped with its pointer.
        if (!(r.Text("title", item->Title) && r.Bool("selected", item->Selected) &&
              r.Text("exchangecontent", content) && r.Text("xparam", item->XParam) &&
              r.Text("yparam", item->YParam) && r.Text("zparam", item->ZParam)))
            return false;
        // The content lines travel as one string, made by Text() and split up again here.
        item->ExchangeContent.SetText(content);
        fItems.push_back(std::move(item));
    }
    return true;
}

}  // namespace qv::model
