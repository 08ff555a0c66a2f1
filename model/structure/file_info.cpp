/*
 * Keeps a structure node's project information as pages of coded rows and answers questions
 * written as page code, dot, row code. An edit through SetValue goes on from the row to the owning
 * node's build area or name, then to the document's edit event. The list owns the pages and splits
 * a question into its two codes; what its own pages cannot answer climbs to an enclosing structure
 * node. Binary storage runs in writer and reader pairs that must agree on field order and version
 * limits.
 */
#include "model/structure/file_info.h"

#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/core/model_types.h"
#include "model/content/obj_view.h"
#include "model/storage/record_stream.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_node.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qv::model {

namespace {
// Each label becomes both code and name of a read-only row on a new page, which is how SetValue
// can find 工程名称 there. 建筑面积 and gcmc are not among them, so rows with those codes must be added or
// loaded.
const char* const DefaultRows[] = {"工程编号", "工程名称", "工程地点", "文件类别",
                                   "设计单位", "建设单位", "施工单位", "编制单位",
                                   "编制人",   "审核单位", "审核人",   "证件编号"};
// Rows on a new page in total: the 12 labelled ones and 16 blank, editable ones.
constexpr int DefaultRowCount = 28;
// Row codes after the page code are looked at up to this many characters.
constexpr int MaxRowCodeLength = 100;

// Page codes, row codes and the fixed codes tested in SetValue all compare through here, so a
// change shifts those lookups together.
bool SameCode(const QString& a, const QString& b) { return rtl::SameText(a, b); }

// An index outside the list, negative ones included, gives nullptr, so the accessors built on this
// accept unchecked indexes. The pointer is borrowed and ends with the element.
template <class T>
T* At(const std::vector<std::unique_ptr<T>>& AList, int AIndex) {
    return AIndex >= 0 && AIndex < int(AList.size()) ? AList[size_t(AIndex)].get() : nullptr;
}

// ANew is the position the item holds after the move. Moving 1 to 3 in a, b, c, d first leaves a,
// c, d and then gives a, c, d, b. Equal or out-of-range indexes change nothing.
template <class T>
void MoveIn(std::vector<std::unique_ptr<T>>& AList, int ACur, int ANew) {
    const int n = int(AList.size());
    if (ACur < 0 || ACur >= n || ANew < 0 || ANew >= n || ACur == ANew)
        return;
    std::unique_ptr<T> item = std::move(AList[size_t(ACur)]);
    AList.erase(AList.begin() + ACur);
    // ANew may equal the shortened size; that is the end of the list and still a valid place to
    // insert.
    AList.insert(AList.begin() + ANew, std::move(item));
}

// Text that is not a number counts as 0, so callers cannot tell it from a typed 0.
double NumberOf(const QString& AText) { return rtl::StrToFloatDef(AText.trimmed(), 0); }
}  // namespace

// ---- page ----------------------------------------------------------------------------------

TFileInfo::TFileInfo(TFileInfoList* AOwner) : Owner(AOwner) {
    for (const char* label : DefaultRows) {
        const QString text = QString::fromUtf8(label);
        AddItem(text, text, QString(), true);
    }
    while (GetItemCount() < DefaultRowCount)
        AddItem(QString(), QString(), QString(), false);
}

TFileInfo::~TFileInfo() = default;

// With duplicate codes the first row wins. An unknown code and a row with an empty value both give
// an empty string; GetStrByCode tells the two apart.
QString TFileInfo::GetValue(const QString& ACode) const {
    for (const auto& item : fItems)
        if (SameCode(item->fCode, ACode))
            return item->fValue;
    return {};
}

// Changes the first row with the code and never adds one: without a match neither the node nor the
// event hears of the value. The fReadOnly flag is not consulted here.
void TFileInfo::SetValue(const QString& ACode, const QString& AValue) {
    TFileInfoItem* row = nullptr;
    for (const auto& item : fItems)
        if (SameCode(item->fCode, ACode)) {
            row = item.get();
            break;
        }
    if (!row)
        return;
    row->fValue = AValue;
    // A page outside a list, or in a list without a node, just keeps the value.
    TStructNode* node = Owner ? Owner->Owner : nullptr;
    if (!node)
        return;
    const QString area = QStringLiteral("建筑面积");
    const QString name = QStringLiteral("工程名称");
    if (SameCode(ACode, area)) {
        const double value = NumberOf(AValue);
        // The node's setter runs only for a real difference, so entering the same area again does
        // not touch the node. Text without a number arrives as 0.
        if (!FloatEquals(value, node->BuildArea))
            node->SetBuildArea(value);
    } else if (SameCode(ACode, name)) {
        if (!SameCode(AValue, node->View->Name))
            node->View->SetName(AValue);
    }
    // The event follows the code alone, so it fires even when the node already had the value. It
    // comes last, so a handler sees both row and node updated.
    if (SameCode(ACode, area) || SameCode(ACode, name) || SameCode(ACode, QStringLiteral("gcmc"))) {
        TModelDocument* doc = node->BaseFile();
        TStructDocumentSite* site = StructSiteOf(doc);
        // StructSiteOf gives nullptr for a missing document, so a site that is set also means doc
        // can be used for CanFire.
        if (site && doc->CanFire(site->OnEditedFileInfoAfter))
            site->OnEditedFileInfoAfter(this);
    }
}

bool TFileInfo::AddItem(const QString& ACode, const QString& AName, const QString& AValue,
                        bool AReadOnly) {
    return AddItemEx(ACode, AName, AValue, AReadOnly, {}, {}, {}, {});
}

bool TFileInfo::AddItemEx(const QString& ACode, const QString& AName, const QString& AValue,
                          bool AReadOnly, const QString& ARemark, const QString& AAText,
                          const QString& ABText, const QString& ACText) {
    auto item = std::make_unique<TFileInfoItem>();
    item->fCode = ACode;
    item->fName = AName;
    item->fValue = AValue;
    item->fReadOnly = AReadOnly;
    item->fRemark = ARemark;
    item->fAText = AAText;
    item->fBText = ABText;
    item->fCText = ACText;
    AddRow(std::move(item));
    return true;
}

// Takes ownership and returns the new row's index. The row must not be null, because lookups and
// saving dereference the stored rows without a test.
int TFileInfo::AddRow(std::unique_ptr<TFileInfoItem> AItem) {
    fItems.push_back(std::move(AItem));
    return GetItemCount() - 1;
}

// Read-only rows stay, so the labelled default rows cannot be removed this way. ClearItems, Assign
// and the loaders replace rows regardless of the flag.
void TFileInfo::DelItem(int AIndex) {
    if (TFileInfoItem* item = GetItems(AIndex); item && !item->fReadOnly)
        fItems.erase(fItems.begin() + AIndex);
}

// The index must name an existing row, so appending is left to AddRow. On -1 the row is destroyed,
// since ownership has already passed in by value.
int TFileInfo::InsertItem(int AIndex, std::unique_ptr<TFileInfoItem> AItem) {
    if (AIndex < 0 || AIndex >= GetItemCount())
        return -1;
    fItems.insert(fItems.begin() + AIndex, std::move(AItem));
    return AIndex;
}

// Compares addresses, not contents: a copy of a row is not found.
int TFileInfo::IndexOf(const TFileInfoItem* AItem) const {
    for (int i = 0; i < GetItemCount(); ++i)
        if (fItems[size_t(i)].get() == AItem)
            return i;
    return -1;
}

void TFileInfo::Move(int ACurIndex, int ANewIndex) { MoveIn(fItems, ACurIndex, ANewIndex); }

TFileInfoItem* TFileInfo::GetItems(int AIndex) const { return At(fItems, AIndex); }

QString TFileInfo::GetItemCode(int AIndex) const {
    const TFileInfoItem* item = GetItems(AIndex);
    return item ? item->fCode : QString();
}

// Makes a getter and setter pair for one text field. Outside the list the getter gives an empty
// string and the setter does nothing. The setters write the field alone: SetItemValue, unlike
// SetValue, neither updates the node nor fires the event.
#define QV_ROW_TEXT(GetName, SetName, Field)                                   \
    QString TFileInfo::GetName(int AIndex) const {                            \
        const TFileInfoItem* item = GetItems(AIndex);                          \
        return item ? item->Field : QString();                                 \
    }                                                                          \
    void TFileInfo::SetName(int AIndex, const QString& AValue) {              \
        if (TFileInfoItem* item = GetItems(AIndex))                            \
            item->Field = AValue;                                              \
    }
QV_ROW_TEXT(GetAText, SetAText, fAText)
QV_ROW_TEXT(GetBText, SetBText, fBText)
QV_ROW_TEXT(GetCText, SetCText, fCText)
QV_ROW_TEXT(GetRemark, SetRemark, fRemark)
QV_ROW_TEXT(GetItemValue, SetItemValue, fValue)
#undef QV_ROW_TEXT

QString TFileInfo::GetContentText() const { return text::fromCp936(Content); }

void TFileInfo::SetContentText(const QString& AText) { Content = text::toCp936(AText); }

// Owner is left alone, so the copy stays with its own list. The test for self-assignment is needed
// because clearing the rows first would empty the source as well.
void TFileInfo::Assign(const TFileInfo& ASource) {
    if (&ASource == this)
        return;
    fItems.clear();
    for (const auto& source : ASource.fItems) {
        // The A, B and C texts are not part of a copy.
        auto item = std::make_unique<TFileInfoItem>();
        item->fName = source->fName;
        item->fCode = source->fCode;
        item->fValue = source->fValue;
        item->fReadOnly = source->fReadOnly;
        item->fRemark = source->fRemark;
        fItems.push_back(std::move(item));
    }
    Title = ASource.Title;
    Codeid = ASource.Codeid;
    SelectedSource = ASource.SelectedSource;
    PageFlag = ASource.PageFlag;
    Content = ASource.Content;
    PageKind = ASource.PageKind;
}

// Carries the rows and the selected source only. Title, Codeid, Content, the page flag and kind,
// and the A, B and C texts are not in the JSON.
QString TFileInfo::SavetoJSON() const {
    QJsonArray rows;
    for (const auto& item : fItems) {
        QJsonObject row;
        row.insert(QStringLiteral("name"), item->fName);
        row.insert(QStringLiteral("code"), item->fCode);
        row.insert(QStringLiteral("value"), item->fValue);
        row.insert(QStringLiteral("readonly"), item->fReadOnly);
        row.insert(QStringLiteral("remark"), item->fRemark);
        rows.append(row);
    }
    QJsonObject object;
    object.insert(QStringLiteral("root"), rows);
    object.insert(QStringLiteral("selectedsource"), SelectedSource.Text());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Text that does not parse to an object gives false and leaves the page as it was. An object
// without a "root" array is accepted and leaves the page with no rows; missing keys in a row read
// as empty or false.
bool TFileInfo::LoadfromJSON(const QString& AStr) {
    const QJsonDocument document = QJsonDocument::fromJson(AStr.toUtf8());
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    fItems.clear();
    for (const QJsonValue& value : object.value(QStringLiteral("root")).toArray()) {
        const QJsonObject row = value.toObject();
        AddItem(row.value(QStringLiteral("code")).toString(),
                row.value(QStringLiteral("name")).toString(),
                row.value(QStringLiteral("value")).toString(),
                row.value(QStringLiteral("readonly")).toBool());
        // AddItem takes no remark, so it is set on the row just appended, which is the last one.
        fItems.back()->fRemark = row.value(QStringLiteral("remark")).toString();
    }
    SelectedSource.SetText(object.value(QStringLiteral("selectedsource")).toString());
    return true;
}

// Only table pages answer by code; a document page says no even if it has a matching row. AValue
// is untouched when the result is false.
bool TFileInfo::GetStrByCode(const QString& ACode, QString& AValue) {
    if (PageKind != 0)
        return false;
    for (const auto& item : fItems)
        if (SameCode(item->fCode, ACode)) {
            AValue = item->fValue;
            return true;
        }
    return false;
}

// True means the row was found, not that it held a number: a row with plain words gives true and
// 0.
bool TFileInfo::GetValueByCode(const QString& ACode, double& AValue) {
    QString text;
    if (!GetStrByCode(ACode, text))
        return false;
    AValue = NumberOf(text);
    return true;
}

ICalcNode* TFileInfo::GetParentCalcObject() { return Owner; }

// LoadBody reads this layout back in the same order. Version 67 and up carry the A, B and C texts,
// version 19 and up the fields from Title on; both limits must stay equal on the two sides.
void TFileInfo::SaveBody(filer::TWriter& w, int v) const {
    w.WriteInteger(GetItemCount());
    for (const auto& item : fItems) {
        w.WriteString(item->fName);
        w.WriteString(item->fCode);
        w.WriteString(item->fValue);
        w.WriteBoolean(item->fReadOnly);
        w.WriteString(item->fRemark);
        if (v > 66) {
            w.WriteString(item->fAText);
            w.WriteString(item->fBText);
            w.WriteString(item->fCText);
        }
    }
    TtheStringList::SavetoWriter(SelectedSource, w, v);
    if (v > 18) {
        w.WriteString(Title);
        w.WriteString(Codeid);
        w.WriteBlock(Content);
        w.WriteBoolean(PageFlag);
        w.WriteInteger(PageKind);
    }
}

bool TFileInfo::LoadBody(filer::TReader& r, int v) {
    try {
        const int count = r.ReadInteger();
        // A row takes at least six bytes.
        if (count < 0 || count > r.BytesLeft() / 6)
            return false;
        // A refused count leaves the old rows in place, but a failure after this point leaves the
        // page partly read. TFileInfoList therefore loads into new pages and drops them on
        // failure.
        fItems.clear();
        for (int i = 0; i < count; ++i) {
            auto item = std::make_unique<TFileInfoItem>();
            item->fName = r.ReadString();
            item->fCode = r.ReadString();
            item->fValue = r.ReadString();
            item->fReadOnly = r.ReadBoolean();
            item->fRemark = r.ReadString();
            if (v > 66) {
                item->fAText = r.ReadString();
                item->fBText = r.ReadString();
                item->fCText = r.ReadString();
            }
            // Before version 44 a read-only row takes its name as code, whatever code was stored.
            // At version 43 a read-only row named 工程名称 is then found by that name in GetValue and
            // SetValue.
            if (v < 44 && item->fReadOnly)
                item->fCode = item->fName;
            fItems.push_back(std::move(item));
        }
        if (!SelectedSource.LoadfromReader(r, v))
            return false;
        // For version 18 and below these fields keep the values the page already had.
        if (v > 18) {
            Title = r.ReadString();
            Codeid = r.ReadString();
            Content = r.ReadBlock();
            PageFlag = r.ReadBoolean();
            PageKind = uint8_t(r.ReadInteger());
        }
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

bool TFileInfo::LoadfromStream(QIODevice* AStream) {
    return LoadVersionedStream(AStream, [this](filer::TReader& r, int v) { return LoadBody(r, v); });
}

bool TFileInfo::SaveToStream(QIODevice* AStream, int Aver) {
    return SaveVersionedStream(AStream, Aver, [&](filer::TWriter& w) { SaveBody(w, Aver); });
}

// ---- list ----------------------------------------------------------------------------------

TFileInfoList::~TFileInfoList() = default;

// Sets Owner even for a page made elsewhere, since SetValue and the climb to the parent object go
// through it.
void TFileInfoList::AddItem(std::unique_ptr<TFileInfo> APage) {
    APage->Owner = this;
    fPages.push_back(std::move(APage));
}

// The list owns the page; the plain pointer is taken before the move empties the unique_ptr. A
// document page starts with the default rows too.
TFileInfo* TFileInfoList::AddPage(int AKind) {
    auto page = std::make_unique<TFileInfo>(this);
    page->PageKind = uint8_t(AKind);
    TFileInfo* raw = page.get();
    AddItem(std::move(page));
    return raw;
}

void TFileInfoList::DeleteItem(int AIndex) {
    if (AIndex >= 0 && AIndex < GetItemCount())
        fPages.erase(fPages.begin() + AIndex);
}

void TFileInfoList::Move(int ACurIndex, int ANewIndex) { MoveIn(fPages, ACurIndex, ANewIndex); }

int TFileInfoList::IndexOf(const TFileInfo* APage) const {
    for (int i = 0; i < GetItemCount(); ++i)
        if (fPages[size_t(i)].get() == APage)
            return i;
    return -1;
}

TFileInfo* TFileInfoList::GetItems(int AIndex) const { return At(fPages, AIndex); }

TFileInfo* TFileInfoList::GetFileInfoByCodeid2(const QString& ACode) const {
    for (const auto& page : fPages)
        if (SameCode(page->Codeid, ACode))
            return page.get();
    return nullptr;
}

// The pages are deep copies owned by this list, and its own Owner stays, so copied pages report
// later edits to this list's node.
void TFileInfoList::Assign(const TFileInfoList& ASource) {
    if (&ASource == this)
        return;
    fPages.clear();
    for (const auto& source : ASource.fPages) {
        auto page = std::make_unique<TFileInfo>(this);
        page->Assign(*source);
        AddItem(std::move(page));
    }
    ActivePage = ASource.ActivePage;
}

// Splits at the first dot: "w1.gcmc" asks page w1 for row gcmc, and "w1.a.b" asks it for row a.b.
// A code without a leading w or without a dot is refused at once, with no climb.
bool TFileInfoList::GetStrByCode(const QString& ACode, QString& AValue) {
    if (ACode.isEmpty() || ACode[0].toLower() != u'w')
        return false;
    const qsizetype dot = ACode.indexOf(u'.');
    if (dot < 0)
        return false;
    const QString pageCode = ACode.left(dot);
    const QString rowCode = ACode.mid(dot + 1, MaxRowCodeLength);
    // If several pages share the code, a page lacking the row does not end the search; the next
    // one is asked.
    for (const auto& page : fPages)
        if (SameCode(page->Codeid, pageCode) && page->GetStrByCode(rowCode, AValue))
            return true;
    // The question climbs to the enclosing structure node's own list.
    for (TObjectNode* p = Owner ? Owner->ParentNode() : nullptr; p; p = p->ParentNode()) {
        // The climb stays within an unbroken chain of structure nodes; the first ancestor of
        // another kind ends it.
        if (p->NodeType != ntStruct)
            break;
        // Structure nodes without a list are passed over. The first one with a list takes over the
        // question and, failing that, climbs on from its own node.
        if (auto* parent = dynamic_cast<TStructNode*>(p); parent && parent->HasFileInfoList())
            return parent->GetFileInfoList()->GetStrByCode(ACode, AValue);
    }
    return false;
}

bool TFileInfoList::GetValueByCode(const QString& ACode, double& AValue) {
    QString text;
    if (!GetStrByCode(ACode, text))
        return false;
    AValue = NumberOf(text);
    return true;
}

ICalcNode* TFileInfoList::GetParentCalcObject() { return Owner; }

void TFileInfoList::SavetoWriter(filer::TWriter& w, int AVer) const {
    w.WriteInteger(GetItemCount());
    for (const auto& page : fPages)
        page->SaveBody(w, AVer);
    w.WriteInteger(ActivePage);
}

// Pages collect in a local vector and replace the old ones only after the active page has been
// read, so damaged data leaves both the list and ActivePage as they were.
bool TFileInfoList::LoadfromReader(filer::TReader& r, int AVer) {
    try {
        const int count = r.ReadInteger();
        // A page takes at least two bytes.
        if (count < 0 || count > r.BytesLeft() / 2)
            return false;
        std::vector<std::unique_ptr<TFileInfo>> pages;
        for (int i = 0; i < count; ++i) {
            // These pages bypass AddItem, so the constructor has to give them their Owner.
            auto page = std::make_unique<TFileInfo>(this);
            if (!page->LoadBody(r, AVer))
                return false;
            pages.push_back(std::move(page));
        }
        ActivePage = r.ReadInteger();
        fPages = std::move(pages);
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

bool TFileInfoList::LoadfromStream(QIODevice* AStream) {
    return LoadVersionedStream(AStream,
                               [this](filer::TReader& r, int v) { return LoadfromReader(r, v); });
}

bool TFileInfoList::SaveToStream(QIODevice* AStream, int Aver) {
    return SaveVersionedStream(AStream, Aver, [&](filer::TWriter& w) { SavetoWriter(w, Aver); });
}

}  // namespace qv::model
