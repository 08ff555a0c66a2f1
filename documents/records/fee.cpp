/*
 * Holds an ordered list of fee items that a fee owns, and reports edits upwards: an item's setter
 * calls its fee's Notify, which calls FeeChanged on the owning list. Setters report when a value
 * really differs, while the reading methods write the fields directly and leave the report to
 * LoadfromStream. The stored layout grows with the version number, so saving and loading must test
 * the same limits in the same order. Each item keeps its expression twice, as entered and with the
 * rate filled in.
 */
#include "documents/records/fee.h"

#include "documents/records/fee_list.h"
#include "model/core/budget_exception.h"
#include "platform/filer/filer.h"

#include <QIODevice>

namespace qv::documents {

namespace {

// Placeholder in an expression that stands for the item's own rate.
const QString RateWord = QStringLiteral("费率");

// The fewest bytes one stored item takes (twelve one-byte values at the oldest version), so
// that a count the bytes left cannot hold fails the read before anything is allocated.
constexpr qint64 MinItemBytes = 12;

}  // namespace

// ---- TFeeItem -----------------------------------------------------------------------------------

void TFeeItem::Notify() {
    // An item without a fee can be edited freely; its changes are reported to no one.
    if (fOwner)
        fOwner->Notify();
}

void TFeeItem::SetText(QString& AField, const QString& AValue) {
    // Letter case does not count as a change: with "abc" stored, "ABC" is neither kept nor
    // reported.
    if (AField.compare(AValue, Qt::CaseInsensitive) == 0)
        return;
    AField = AValue;
    Notify();
}

void TFeeItem::SetCode(const QString& AValue) { SetText(fValues.Code, AValue); }
void TFeeItem::SetCaption(const QString& AValue) { SetText(fValues.Caption, AValue); }
void TFeeItem::SetIndStr(const QString& AValue) { SetText(fValues.IndStr, AValue); }
void TFeeItem::SetNodeType(const QString& AValue) { SetText(fValues.NodeType, AValue); }
void TFeeItem::SetNote(const QString& AValue) { SetText(fValues.Note, AValue); }

// Replaces each occurrence of the rate word: "A*费率" with rate "5" becomes "A*5". Expression itself
// keeps the word, so a later rate can be filled in again. An empty rate simply removes the word,
// giving "A*".
void TFeeItem::RebuildEffectiveExpression() {
    fValues.EffectiveExpression = fValues.Expression;
    fValues.EffectiveExpression.replace(RateWord, fValues.Rate, Qt::CaseSensitive);
}

void TFeeItem::SetFormulaText(QString& AField, const QString& AValue) {
    if (AField.compare(AValue, Qt::CaseInsensitive) == 0)
        return;
    AField = AValue;
    // Expression and Rate both feed the derived text, which must be rebuilt before Notify so that
    // listeners do not see the old one.
    RebuildEffectiveExpression();
    Notify();
}

void TFeeItem::SetExpression(const QString& AValue) { SetFormulaText(fValues.Expression, AValue); }
void TFeeItem::SetRate(const QString& AValue) { SetFormulaText(fValues.Rate, AValue); }

namespace {
template <class T>
bool Change(T& AField, const T& AValue) {
    if (AField == AValue)
        return false;
    AField = AValue;
    return true;
}
}  // namespace

void TFeeItem::SetWidth(int32_t AValue) {
    if (Change(fValues.Width, int(AValue)))
        Notify();
}

void TFeeItem::SetPoint(int32_t AValue) {
    if (Change(fValues.Point, int(AValue)))
        Notify();
}

void TFeeItem::SetStyle(int32_t AValue) {
    // Cut to one byte before the comparison, as in LoadfromReader: 257 becomes 1 and is no change
    // when 1 is already stored.
    if (Change(fValues.Style, int(uint8_t(AValue))))
        Notify();
}

void TFeeItem::SetHasShowColumn(bool AValue) {
    if (Change(fValues.HasShowColumn, AValue))
        Notify();
}

void TFeeItem::SetVisible(bool AValue) {
    if (Change(fValues.Visible, AValue))
        Notify();
}

// Also -1 for an item from AddItem that has not been appended yet.
int TFeeItem::GetIndex() const { return fOwner ? fOwner->IndexOf(this) : -1; }

void TFeeItem::SavetoWriter(filer::TWriter& w, int AVer) const {
    const model::TFeeItemValues& v = fValues;
    w.WriteString(v.Code);
    w.WriteString(v.Caption);
    w.WriteInteger(v.Width);
    w.WriteBoolean(v.HasShowColumn);
    w.WriteInteger(v.Style);
    // Older readers know no rate: they get the number in place of "*费率".
    QString expression = v.Expression;
    // Works on a copy, so the item keeps its placeholder. Rate "5" turns "A*费率" into "A*5"; the
    // word without "*" before it stays as it is, and so does the whole text when the rate is
    // empty.
    if (AVer <= 70 && !v.Rate.isEmpty())
        expression.replace(u'*' + RateWord, u'*' + v.Rate);
    w.WriteString(expression);
    w.WriteString(v.IndStr);
    w.WriteInteger(v.Point);
    w.WriteString(v.Note);
    w.WriteBoolean(v.OnlyRead);
    w.WriteString(v.NodeType);
    w.WriteBoolean(v.Visible);
    // The limits build on each other: version 71 stores ColIndex, Rate and EffectiveExpression but
    // not yet SumNodeType, which starts at 73.
    if (AVer > 11)
        w.WriteInteger(v.ColIndex);
    if (AVer > 70) {
        w.WriteString(v.Rate);
        w.WriteString(v.EffectiveExpression);
    }
    if (AVer > 72)
        w.WriteString(v.SumNodeType);
    if (AVer > 105) {
        w.WriteInteger(v.Color);
        w.WriteString(v.Alias);
    }
}

// Expects a new item: fields that an older version does not store are left as they were, apart
// from the rate and the effective expression. A read error passes through to the caller.
void TFeeItem::LoadfromReader(filer::TReader& r, int AVer) {
    model::TFeeItemValues& v = fValues;
    v.Code = r.ReadString();
    v.Caption = r.ReadString();
    v.Width = r.ReadInteger();
    v.HasShowColumn = r.ReadBoolean();
    v.Style = int(uint8_t(r.ReadInteger()));
    v.Expression = r.ReadString();
    v.IndStr = r.ReadString();
    v.Point = r.ReadInteger();
    v.Note = r.ReadString();
    v.OnlyRead = r.ReadBoolean();
    v.NodeType = r.ReadString();
    v.Visible = r.ReadBoolean();
    if (AVer > 11)
        v.ColIndex = r.ReadInteger();
    if (AVer > 70) {
        v.Rate = r.ReadString();
        v.EffectiveExpression = r.ReadString();
    } else {
        v.Rate.clear();
        // The saved text of these versions already has the number in it, so it serves as the
        // effective expression unchanged.
        v.EffectiveExpression = v.Expression;
    }
    if (AVer > 72)
        v.SumNodeType = r.ReadString();
    if (AVer > 105) {
        v.Color = r.ReadInteger();
        v.Alias = r.ReadString();
    }
}

bool TFeeItem::GetInterface(const model::TGUID& iid, void** obj) {
    if (iid == IFeeItem::IID) {
        *obj = static_cast<IFeeItem*>(this);
        return true;
    }
    return TCustomNode::GetInterface(iid, obj);
}

// ---- TFee ---------------------------------------------------------------------------------------

TFee::TFee(TFeeList* AOwner) : fOwner(AOwner) {
    // A new fee starts with 27 read-only items: A金额 to Z金额 without a caption, then 综合单价. Reading
    // and cloning clear them first.
    auto add = [this](const QString& ACode, const QString& ACaption) {
        model::TFeeItemValues v;
        v.Code = ACode;
        v.Caption = ACaption;
        v.OnlyRead = true;
        v.Width = 6;
        v.Visible = true;
        auto item = std::make_unique<TFeeItem>(this);
        item->AssignValues(v);
        fItems.push_back(std::move(item));
    };
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter)
        add(QString(QChar(letter)) + QStringLiteral("金额"), QString());
    add(QStringLiteral("综合单价"), QStringLiteral("综合单价"));
}

TFee::~TFee() = default;

void TFee::Notify() {
    if (fOwner)
        fOwner->FeeChanged(this);
}

void TFee::SetCode(const QString& ACode) {
    if (Code.compare(ACode, Qt::CaseInsensitive) == 0)
        return;
    Code = ACode;
    Notify();
}

TFeeItem* TFee::GetItems(int AIndex) const {
    return AIndex >= 0 && AIndex < int(fItems.size()) ? fItems[size_t(AIndex)].get() : nullptr;
}

// The new item belongs to the caller and is not in the list yet; it must be passed to AppendItem.
// The report is made here and not there, so the pair reports once, before the item is in place.
std::unique_ptr<TFeeItem> TFee::AddItem() {
    auto item = std::make_unique<TFeeItem>(this);
    Notify();
    return item;
}

void TFee::AppendItem(std::unique_ptr<TFeeItem> AItem) { fItems.push_back(std::move(AItem)); }

TFeeItem* TFee::InsertItem(int AIndex) {
    auto item = std::make_unique<TFeeItem>(this);
    TFeeItem* raw = item.get();
    // An index outside the list appends: with 27 items both -1 and 27 put the new one at the end.
    // The returned pointer stays owned by the fee.
    if (AIndex < 0 || AIndex >= int(fItems.size()))
        fItems.push_back(std::move(item));
    else
        fItems.insert(fItems.begin() + AIndex, std::move(item));
    Notify();
    return raw;
}

void TFee::DeleteItem(int AIndex) {
    if (AIndex < 0 || AIndex >= int(fItems.size()))
        return;
    // Destroys the item, so pointers obtained from GetItems or InsertItem for it become invalid.
    fItems.erase(fItems.begin() + AIndex);
    Notify();
}

void TFee::Moveto(int AOld, int ANew) {
    const int n = int(fItems.size());
    if (AOld < 0 || AOld >= n || ANew < 0 || ANew >= n)
        return;
    // ANew is the position in the finished list: moving 0 to 2 in A, B, C first leaves B, C and
    // then gives B, C, A. The item is taken out before the erase, which would otherwise destroy
    // it.
    std::unique_ptr<TFeeItem> item = std::move(fItems[size_t(AOld)]);
    fItems.erase(fItems.begin() + AOld);
    fItems.insert(fItems.begin() + ANew, std::move(item));
    Notify();
}

int TFee::IndexOf(const TFeeItem* AItem) const {
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].get() == AItem)
            return int(i);
    return -1;
}

// With duplicate codes the first item in list order is returned.
TFeeItem* TFee::ItemByCode(const QString& ACode) const {
    for (const auto& item : fItems)
        if (item->Values().Code.compare(ACode, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

void TFee::Clone(const TFee& ASource) {
    // Without this check the clear below would empty the source as well.
    if (&ASource == this)
        return;
    fItems.clear();
    // Code and Name are not taken over, so a fee can receive another's items and keep its
    // identity; the Clone without arguments copies them itself.
    TemplateFee = ASource.TemplateFee;
    for (const auto& source : ASource.fItems) {
        // Reports once per item while the list is still filling, so an owner hears of a partly
        // copied fee.
        std::unique_ptr<TFeeItem> item = AddItem();
        item->Clone(*source);
        AppendItem(std::move(item));
    }
}

void TFee::SavetoRecord(filer::TWriter& w, int AVer) const {
    w.WriteString(Code);
    w.WriteString(Name);
    if (AVer > 115)
        w.WriteBoolean(TemplateFee);
    w.WriteInteger(int(fItems.size()));
    for (const auto& item : fItems)
        item->SavetoWriter(w, AVer);
}

bool TFee::LoadfromRecord(filer::TReader& r, int AVer) {
    // The old content goes first, so a failed read does not bring it back.
    fItems.clear();
    Code = r.ReadString();
    Name = r.ReadString();
    if (AVer > 115)
        TemplateFee = r.ReadBoolean();
    const qint32 count = r.ReadInteger();
    // Checked before reserve, in 64 bits so that a huge count cannot overflow the product: with
    // 120 bytes left, 11 items are refused.
    if (count < 0 || qint64(count) * MinItemBytes > r.BytesLeft())
        return false;
    fItems.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        auto item = std::make_unique<TFeeItem>(this);
        item->LoadfromReader(r, AVer);
        fItems.push_back(std::move(item));
    }
    return true;
}

bool TFee::SaveToStream(QIODevice* AStream, int AVer) {
    try {
        filer::TWriter w(AStream);
        w.WriteInteger(AVer);
        SavetoRecord(w, AVer);
        // Flushed inside the try, so that a write error raised by the flush also ends in false.
        w.FlushBuffer();
    } catch (const filer::EWriteError&) {
        return false;
    }
    return true;
}

bool TFee::LoadfromStream(QIODevice* AStream) {
    bool ok = false;
    try {
        filer::TReader r(AStream);
        const int version = model::ReadStreamVersion(r);
        ok = LoadfromRecord(r, version);
        r.FlushBuffer();
    } catch (const filer::EReadError&) {
        return false;
    }
    // One report for the whole fee, once everything has been read; a failed read reports nothing.
    if (ok)
        Notify();
    return ok;
}

std::unique_ptr<model::TNodeFee> TFee::Clone() const {
    // The copy has no owner, so filling it notifies no list.
    auto copy = std::make_unique<TFee>(nullptr);
    copy->Code = Code;
    copy->Name = Name;
    copy->Clone(*this);
    return copy;
}

const model::TFeeItemValues* TFee::CalcItem(int AIndex) const {
    const TFeeItem* item = GetItems(AIndex);
    // Points into the item, so it is valid as long as the item stays in the fee.
    return item ? &item->Values() : nullptr;
}

void TFee::CloneItemsFrom(const model::TNodeFee& ASource) {
    // A source of another class leaves this fee unchanged.
    if (const auto* source = dynamic_cast<const TFee*>(&ASource))
        Clone(*source);
}

bool TFee::GetInterface(const model::TGUID& iid, void** obj) {
    if (iid == IFee::IID) {
        *obj = static_cast<IFee*>(this);
        return true;
    }
    return TBudgetStroage::GetInterface(iid, obj);
}

void RegisterFeeClasses() {
    // Fees made here have no owner and already hold the default items.
    model::RegisterNodeFeeClass([] { return std::make_unique<TFee>(nullptr); });
}

}  // namespace qv::documents
