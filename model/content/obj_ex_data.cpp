/*
 * Manages the ordered conversion items of a node and reads and writes them as a versioned binary
 * record or as JSON. The list owns each item through a unique_ptr, so the raw pointers it hands
 * out survive inserts and moves, and end when the item is deleted or the list is cleared, assigned
 * or loaded. Both loaders empty the list first and append an item only after its last field was
 * read, so a load that returns false can leave the items before the failure but never a half-read
 * one.
 */
#include "model/content/obj_ex_data.h"

#include "model/storage/budget_stroage.h"
#include "model/storage/json_fields.h"
#include "model/core/model_types.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "platform/filer/filer.h"

#include <QJsonArray>
#include <QJsonObject>

namespace qv::model {

// Copies values only. Owner stays that of the target, and the parsed program is not taken along,
// as Program() makes its own from the content.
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

// The whole text must match: "x" and "X" give XParam, while "XY" or an empty text gives nullptr.
// GetParam and SetParam both go through here, so a letter is known to both or to neither.
QString* TExchangeItem::ParamField(const QString& ALetter) {
    if (ALetter.compare(QStringLiteral("X"), Qt::CaseInsensitive) == 0)
        return &XParam;
    if (ALetter.compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0)
        return &YParam;
    if (ALetter.compare(QStringLiteral("Z"), Qt::CaseInsensitive) == 0)
        return &ZParam;
    return nullptr;
}

QString* TExchangeItem::ParamDefField(const QString& ALetter) {
    if (ALetter.compare(QStringLiteral("X"), Qt::CaseInsensitive) == 0)
        return &ParamDefX;
    if (ALetter.compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0)
        return &ParamDefY;
    if (ALetter.compare(QStringLiteral("Z"), Qt::CaseInsensitive) == 0)
        return &ParamDefZ;
    return nullptr;
}

// An unknown letter and a parameter that was never set both answer an empty text, so callers
// cannot tell them apart here.
QString TExchangeItem::GetParam(const QString& ALetter) {
    const QString* field = ParamField(ALetter);
    return field ? *field : QString();
}

void TExchangeItem::SetParam(const QString& ALetter, const QString& AValue) {
    if (QString* field = ParamField(ALetter))
        *field = AValue;
}

// One non-empty definition is enough for 1. A definition of a single blank also counts, since
// nothing is trimmed.
int TExchangeItem::HasParamDefs() {
    return ParamDefX.isEmpty() && ParamDefY.isEmpty() && ParamDefZ.isEmpty() ? 0 : 1;
}

QString TExchangeItem::GetParamDef(const QString& ALetter) {
    const QString* field = ParamDefField(ALetter);
    return field ? *field : QString();
}

void TExchangeItem::SetParamDef(const QString& ALetter, const QString& AValue) {
    if (QString* field = ParamDefField(ALetter))
        *field = AValue;
}

bool TExchangeItem::GetInterface(const TGUID& iid, void** obj) {
    // The cast must come before the store into void*: the interface is one base among several and
    // may lie at another address than this, which a void* can no longer correct.
    if (iid == IExchangeItem::IID) {
        *obj = static_cast<IExchangeItem*>(this);
        return true;
    }
    return TCustomNode::GetInterface(iid, obj);
}

bool TObjExData::GetInterface(const TGUID& iid, void** obj) {
    if (iid == IObjExData::IID) {
        *obj = static_cast<IObjExData*>(this);
        return true;
    }
    return TCustomNode::GetInterface(iid, obj);
}

IObjectNode* TObjExData::GetOwner() { return Owner ? static_cast<IObjectNode*>(Owner) : nullptr; }

// Inserts before an existing item only. With 3 items the indexes 0 to 2 are accepted and 3 is
// refused; adding at the end is the work of AddExChangeItem.
TExchangeItem* TObjExData::InsertExChangeItem(int AIndex) {
    if (AIndex < 0 || AIndex >= ItemCount())
        return nullptr;
    auto it = fItems.insert(fItems.begin() + AIndex, std::make_unique<TExchangeItem>(Owner));
    return it->get();
}

// Looks for the same object, not for equal content; nullptr answers -1, as the list holds no empty
// pointers.
int TObjExData::IndexOf(const TExchangeItem* AItem) const {
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].get() == AItem)
            return int(i);
    return -1;
}

// ANewIndex is the place the item has afterwards, counted with the item already taken out. Move(0,
// 2) on A B C D leaves B C D, then inserts at 2 and gives B C A D; Move(3, 1) gives A D B C.
void TObjExData::Move(int ACurIndex, int ANewIndex) {
    if (ACurIndex < 0 || ACurIndex >= ItemCount() || ANewIndex < 0 || ANewIndex >= ItemCount() ||
        ACurIndex == ANewIndex)
        return;
    // Taken out of the slot first, so that the erase destroys an empty pointer and not the item;
    // pointers to it held elsewhere stay valid.
    std::unique_ptr<TExchangeItem> item = std::move(fItems[size_t(ACurIndex)]);
    fItems.erase(fItems.begin() + ACurIndex);
    fItems.insert(fItems.begin() + ANewIndex, std::move(item));
}

void TObjExData::ClearSelected() {
    for (const auto& item : fItems)
        item->Selected = false;
}

bool TObjExData::GetHasSelected() const {
    for (const auto& item : fItems)
        if (item->Selected)
            return true;
    return false;
}

bool TObjExData::SavetoStream(QIODevice* AStream) const {
    filer::TWriter w(AStream);
    // The version goes ahead of the record because LoadfromStream needs it to know which fields
    // follow.
    w.WriteInteger(CurrentFileVersion);
    SavetoWriter(w, CurrentFileVersion);
    w.FlushBuffer();
    return true;
}

bool TObjExData::LoadfromStream(QIODevice* AStream) {
    filer::TReader r(AStream);
    // LoadfromReader handles its own read errors, so this catch serves the reading of the version.
    try {
        const int version = ReadStreamVersion(r);
        return LoadfromReader(r, version);
    } catch (const filer::EReadError&) {
        fItems.clear();
        return false;
    }
}

TExchangeItem* TObjExData::Items(int AIndex) const {
    return AIndex >= 0 && AIndex < ItemCount() ? fItems[size_t(AIndex)].get() : nullptr;
}

// The list keeps ownership; the caller must not delete the returned item.
TExchangeItem* TObjExData::AddExChangeItem() {
    fItems.push_back(std::make_unique<TExchangeItem>(Owner));
    fItems.back()->Title = QStringLiteral("新的换算名称");
    return fItems.back().get();
}

void TObjExData::DeleteExChangeItem(int AIndex) {
    if (AIndex >= 0 && AIndex < ItemCount())
        fItems.erase(fItems.begin() + AIndex);
}

void TObjExData::Assign(const TObjExData& ASource) {
    fItems.clear();
    for (const auto& item : ASource.fItems) {
        // The copies get this object's Owner rather than the source's, so that they belong to the
        // node they were copied to.
        fItems.push_back(std::make_unique<TExchangeItem>(Owner));
        fItems.back()->Assign(*item);
    }
    PropagationMark = ASource.PropagationMark;
}

// The record has no field names: order, types and version tests must stay in step with
// LoadfromReader, or every later field is read from the wrong place.
void TObjExData::SavetoWriter(filer::TWriter& AWriter, int AVer) const {
    AWriter.WriteInteger(ItemCount());
    for (const auto& item : fItems) {
        AWriter.WriteString(item->Title);
        AWriter.WriteBoolean(item->Selected);
        TtheStringList::SavetoWriter(item->ExchangeContent, AWriter, AVer);
        AWriter.WriteString(item->XParam);
        AWriter.WriteString(item->YParam);
        AWriter.WriteString(item->ZParam);
        // Records before version 39 have no parameter definitions; saving with AVer 38 leaves them
        // out.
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
            // For an older record the definitions stay empty, and HasParamDefs answers 0 for the
            // item.
            if (AVer >= 39) {
                item->ParamDefX = AReader.ReadString();
                item->ParamDefY = AReader.ReadString();
                item->ParamDefZ = AReader.ReadString();
            }
            fItems.push_back(std::move(item));
        }
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

void TObjExData::SavetoJSONObject(QJsonObject& AObject) const {
    // No member is written for an empty list; the loader takes a missing member as an empty list
    // and reports success.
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
    if (value.isUndefined())
        return true;
    // Only a missing member means no items. One that is present but null, a text or an object
    // makes the load fail.
    if (!value.isArray())
        return false;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isObject())
            return false;
        const QJsonObject o = element.toObject();
        TJsonFieldReader r(o);
        auto item = std::make_unique<TExchangeItem>(Owner);
        QString content;
        // The chain stops at the first field the reader refuses, and the item is dropped with all
        // it had read.
        if (!(r.Text("title", item->Title) && r.Bool("selected", item->Selected) &&
              r.Text("exchangecontent", content) && r.Text("xparam", item->XParam) &&
              r.Text("yparam", item->YParam) && r.Text("zparam", item->ZParam)))
            return false;
        item->ExchangeContent.SetText(content);
        fItems.push_back(std::move(item));
    }
    return true;
}

}  // namespace qv::model
