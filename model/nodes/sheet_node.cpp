/*
 * Handles a page's titles, its calculation, the encoding and field order of its stored stream, and
 * the replay of its undo records. Saving and loading pass through the same version test, so a
 * scrambled library page is recognised again by the marker at its end. When a load fails, the
 * stored bytes are kept and the next save writes them back in place of the page's content. Undo
 * and redo share one path: Replay pops a record from one stack, a handler by action reverses the
 * change, and the record, turned into its own inverse, goes on the other stack.
 */
#include "model/nodes/sheet_node.h"

#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_view.h"
#include "model/storage/storage_utils.h"
#include "model/structure/struct_document_site.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"

#include <QtEndian>

namespace qv::model {

namespace {
// Appended after a scrambled library page.
constexpr qint32 ScrambleMarker = 99;
}  // namespace

TSheetNode::TSheetNode() {
    NodeType = ntSheet;
    Attrib = saSheet;
}

TSheetNode::~TSheetNode() = default;

// An empty Title falls back to the view's name here, while GetFullTitle uses the raw Title: with
// Codeid "01" and Title "A" it gives "01\A".
QString TSheetNode::GetTitle() const { return Title.isEmpty() ? View->Name : Title; }

void TSheetNode::SetTitle(const QString& AValue) {
    Title = AValue;
    if (BaseFile())
        View->SetNameOutUndo(Title);
    else
        View->Name = Title;
}

QString TSheetNode::GetFullTitle() const {
    return Codeid.isEmpty() ? Title : Codeid + u'\\' + Title;
}

void TSheetNode::Calculate() {
    // A page still in the work copy has no lines in memory to calculate.
    if (LazyId != -1)
        return;
    TObjectNode::Calculate();
    SumVsViewChanges();
}

void TSheetNode::Recalc() {
    TObjectNode::Recalc();
    SumVsViewChanges();
}

bool TSheetNode::Scrambled(int Aver) {
    // Both conditions must hold: version 70 or later, and a document whose site says it is a
    // library. A page without a site takes the plain encoding.
    TStructDocumentSite* site = StructSiteOf(BaseFile());
    return Aver > 69 && site && site->IsLibraryFile();
}

bool TSheetNode::EncodeStream(TtheMemoryStream* AStream, int Aver) {
    return StreamEncoding(Aver)(AStream);
}

TBudgetStroage::TStreamEncoding TSheetNode::StreamEncoding(int Aver) {
    if (!Scrambled(Aver))
        return TObjectNode::StreamEncoding(Aver);
    // The lambda captures nothing, since the choice of encoding is already made, so it can run
    // without touching the page.
    return [](TtheMemoryStream* AStream) {
        if (!CompressStreamEx(AStream, true))
            return false;
        // The marker follows the compressed data as four little-endian bytes (63 00 00 00) on
        // every machine; DecodeStream looks for it in exactly that place.
        AStream->seek(AStream->size());
        const qint32 marker = qToLittleEndian(ScrambleMarker);
        AStream->write(reinterpret_cast<const char*>(&marker), 4);
        return true;
    };
}

bool TSheetNode::DecodeStream(TtheMemoryStream* AStream, int Aver) {
    // The size test comes first, because a stream of three bytes would put the marker's offset
    // before the start of the buffer.
    if (Scrambled(Aver) && AStream->size() >= 4) {
        const qint32 marker = qFromLittleEndian<qint32>(AStream->Bytes().constData() +
                                                        AStream->size() - 4);
        if (marker == ScrambleMarker) {
            // The marker is cut off before decompression, as it was added after compression and is
            // no part of the packed data.
            AStream->SetSize(AStream->size() - 4);
            AStream->seek(0);
            return DecompressStreamEx(AStream, true);
        }
    }
    AStream->seek(0);
    return TObjectNode::DecodeStream(AStream, Aver);
}

bool TSheetNode::SaveSelfToWriter(filer::TWriter& w, int v) {
    if (!TObjectNode::SaveSelfToWriter(w, v))
        return false;
    // The order of the fields is the format and must match LoadSelfFromReader, version limits
    // included: DefShutChar exists from version 36, GroupNo from version 85.
    w.WriteString(Title);
    TtheStringList::SavetoWriter(PageNote, w, v);
    w.WriteInteger(fPageOption);
    if (v > 35)
        w.WriteString(DefShutChar);
    if (v > 84)
        w.WriteInteger(GroupNo);
    return true;
}

bool TSheetNode::LoadSelfFromReader(filer::TReader& r, int v) {
    if (!TObjectNode::LoadSelfFromReader(r, v))
        return false;
    try {
        Title = r.ReadString();
        if (!PageNote.LoadfromReader(r, v))
            return false;
        fPageOption = r.ReadInteger();
        // A field that the version lacks keeps its present value: at version 60 DefShutChar is
        // read and GroupNo stays as it was.
        if (v > 35)
            DefShutChar = r.ReadString();
        if (v > 84)
            GroupNo = r.ReadInteger();
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

void TSheetNode::Copyfrom(const TObjectNode* ASource, bool AOnlySelf, bool Afromtemplate,
                          bool AKeepTenderGuid) {
    TObjectNode::Copyfrom(ASource, AOnlySelf, Afromtemplate, AKeepTenderGuid);
    // A source that is not a page gives only the common node fields. The undo stacks, LazyId and
    // the kept bytes are not taken over here.
    if (const auto* page = dynamic_cast<const TSheetNode*>(ASource)) {
        Title = page->Title;
        PageNote = page->PageNote;
        GroupNo = page->GroupNo;
    }
}

bool TSheetNode::SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) {
    // Kept bytes are already in their stored encoding, so they go out as they are and Aver plays
    // no part.
    if (HasKeptBytes())
        return AParent && AParent->writeStream(AName, fKeptBytes);
    return TObjectNode::SavetoStroage(AParent, AName, Aver);
}

bool TSheetNode::LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) {
    if (TObjectNode::LoadfromStroage(AParent, AName, Aver)) {
        // Without this, the next save would write the old kept bytes over the content just loaded.
        fKeptBytes.clear();
        return true;
    }
    if (AParent)
        if (const std::optional<QByteArray> stored = AParent->readStream(AName))
            fKeptBytes = *stored;
    return false;
}

void TSheetNode::ClearUndo() {
    UndoList.Clear();
    RedoList.Clear();
}

// ---- replay ----------------------------------------------------------------------------------

void TSheetNode::FireAfterUndo(TObjectNode* AParent, TObjectNode* ANode, int AAction) {
    TModelDocument* doc = BaseFile();
    TStructDocumentSite* site = StructSiteOf(doc);
    if (site && doc->CanFire(site->OnAfterUndo))
        site->OnAfterUndo(AParent, ANode, AAction);
}

void TSheetNode::Replay(TUndoList* AList) {
    TModelDocument* doc = BaseFile();
    if (!doc || !AList || AList->Count() == 0)
        return;
    TUndoList* other = AList == &UndoList ? &RedoList : &UndoList;
    TFlagGuard undoing(doc->Undoing, true);
    // A batch's records lie together on top: they go back as one step.
    const int group = AList->Items(AList->Count() - 1)->Group;
    // With groups 0, 7, 7 from bottom to top, both records of group 7 are replayed and the 0
    // stays. They land on the other stack in reverse, so replaying that one restores their first
    // order. Group 0 means a single record.
    do {
        ReplayOne(AList->Pop(), other);
    } while (group != 0 && AList->Count() > 0 && AList->Items(AList->Count() - 1)->Group == group);
}

void TSheetNode::ReplayOne(std::unique_ptr<TUndoitem> record, TUndoList* other) {
    switch (record->Action) {
    case acInsert:
    case acAdd:
        ReplayInsert(std::move(record), other);
        break;
    case acDelete:
        ReplayDelete(std::move(record), other);
        break;
    case acEdit:
        ReplayEdit(std::move(record), other);
        break;
    }
}

void TSheetNode::ReplayInsert(std::unique_ptr<TUndoitem> R, TUndoList* AOther) {
    TObjectNode* parent = GetObjectByID(R->ParentId);
    TObjectNode* node = parent ? parent->GetObjectByID(R->NodeId) : nullptr;
    if (!node)
        return;
    // The copy, with the IDs of the node, must be made before DeleteChild takes the node away; it
    // is what ReplayDelete later rebuilds the node from.
    R->Copy = node->Clone();
    TUndoList::CopyIds(R->Copy.get(), node);
    R->NodeId = node->ID;
    const TObjectNode* next = node->GetNextSibling2();
    // The place is remembered as the ID of the next sibling, -1 for the last child, and must be
    // read while the node is still in the tree.
    R->Position = next ? next->ID : -1;
    const int action = R->Action;
    parent->DeleteChild(node);
    FireAfterUndo(parent, R->Copy.get(), action);
    R->Action = acDelete;
    AOther->Push(std::move(R));
}

void TSheetNode::ReplayDelete(std::unique_ptr<TUndoitem> R, TUndoList* AOther) {
    TObjectNode* parent = GetObjectByID(R->ParentId);
    if (!parent || !R->Copy)
        return;
    TObjectNode* before = R->Position == -1 ? nullptr : GetObjectByID(R->Position);
    // A second clone enters the tree, so the record's own copy stays apart from later edits.
    std::unique_ptr<TObjectNode> fresh = R->Copy->Clone();
    TUndoList::CopyIds(fresh.get(), R->Copy.get());
    TObjectNode* raw = fresh.get();
    // If the remembered sibling is gone or now has another parent, the node is added through
    // AddNode instead.
    if (before && before->ParentNode() == parent)
        parent->InsertNodeBefore(before, std::move(fresh));
    else
        parent->AddNode(std::move(fresh));
    FireAfterUndo(parent, raw, R->Action);
    raw->ID = R->NodeId;
    R->Action = acInsert;
    AOther->Push(std::move(R));
}

void TSheetNode::ReplayEdit(std::unique_ptr<TUndoitem> R, TUndoList* AOther) {
    TObjectNode* node = GetObjectByID(R->NodeId);
    if (!node || !R->Copy)
        return;
    // The present state is captured before anything changes; it becomes the record's copy, which
    // makes the same edit record work in the other direction.
    std::unique_ptr<TObjectNode> snapshot = TUndoList::EditCopy(*node);
    const bool resource = node->Attrib >= saBasic && node->Attrib <= saSB;
    // For a line outside the resource range, an unchanged quantity needs only the new view.
    // Resource lines and changed quantities take the longer way below.
    if (!resource && FloatEquals(R->Copy->View->Amount, node->View->Amount)) {
        node->View->Assign(*R->Copy->View);
    } else {
        // The node leaves the basic list and its data is revoked while the old values are still in
        // place; it is entered and applied again only after the new ones are assigned.
        node->RemoveFromBasicList();
        node->RevokeUnData();
        if (resource)
            node->GLJGUID.clear();
        node->View->Assign(*R->Copy->View);
        node->RecalcQExpressions(node);
        node->AddToBasicList();
        node->ApplyUnData();
    }
    R->Copy = std::move(snapshot);
    FireAfterUndo(node->ParentNode(), node, R->Action);
    AOther->Push(std::move(R));
}

}  // namespace qv::model
