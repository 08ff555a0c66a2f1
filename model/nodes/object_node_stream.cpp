// The stored forms of a node: the node record, the subtree, the plain stream, the node file
// and the JSON form.

#include "model/nodes/object_node.h"
#include "model/nodes/detached_page_read.h"
#include "model/nodes/sheet_node.h"
#include "model/storage/the_memory_stream.h"

#include "model/core/model_document.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/core/shared_texts.h"
#include "model/storage/storage_utils.h"
#include "model/content/un_data.h"
#include "model/storage/json_fields.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"
#include "platform/storage/compound_file.h"
#include "platform/text/codepage.h"

#include <QBuffer>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

namespace qv::model {

namespace {
// A record the node has not made is written as a fresh one would be, without making it.
template <class T>
const T& Stored(const TNodePart<T>& APart) {
    // One fresh record per type, shared by all nodes and handed out as const. Saving therefore
    // does not add records to a node that has none.
    static const T fresh;
    const T* part = APart.Peek();
    return part ? *part : fresh;
}

// The records a read made (they were absent before it) go again when they read as fresh:
// most lines have no conversion items or linked sub-items, many no library record.
struct TRecordsBeforeRead {
    // The pointers just tell whether a record existed before the read; they are compared with null
    // and not followed, so it does not matter if the read replaces a record.
    explicit TRecordsBeforeRead(const TObjectNode& ANode)
        : Data(ANode.FData.Peek()), ExData(ANode.ExData.Peek()), UnData(ANode.UnData.Peek()) {}
    void DropFreshMade(TObjectNode& ANode) const {
        if (!Data && ANode.FData.Peek() && ANode.FData.Peek()->IsFresh())
            ANode.FData.Reset();
        // Each record has its own test for being empty. A mark or a code without any items is
        // still content and keeps the record.
        if (const TObjExData* e = ANode.ExData.Peek();
            !ExData && e && e->ItemCount() == 0 && !e->PropagationMark)
            ANode.ExData.Reset();
        if (const TUnData* u = ANode.UnData.Peek();
            !UnData && u && u->GetItemCount() == 0 && u->Codeid.isEmpty())
            ANode.UnData.Reset();
    }
    const void* Data;
    const void* ExData;
    const void* UnData;
};

// Trees deeper than this come only from damaged or hostile data; the recursive readers stop
// there instead of exhausting the stack.
constexpr int MaxTreeDepth = 512;
// One counter per thread, so trees read at the same time on several threads do not add up.
thread_local int gReadDepth = 0;

// Each reader call on the stack holds one guard, and the guard counts itself: level 512 still
// passes, level 513 is too deep. Copying is barred because a copy would lower the counter without
// having raised it.
class TDepthGuard {
public:
    TDepthGuard() { ++gReadDepth; }
    ~TDepthGuard() { --gReadDepth; }
    TDepthGuard(const TDepthGuard&) = delete;
    TDepthGuard& operator=(const TDepthGuard&) = delete;
    bool TooDeep() const { return gReadDepth > MaxTreeDepth; }
};

// Switches a document's progress notification off for a scope.
template <class F>
class TEventOff {
public:
    // The handler is swapped for an empty one and put back by the destructor, on early returns
    // too. A null AEvent, as for a node without a document, makes the guard do nothing.
    explicit TEventOff(F* AEvent) : fEvent(AEvent) {
        if (fEvent)
            std::swap(fSaved, *fEvent);
    }
    ~TEventOff() {
        if (fEvent)
            *fEvent = std::move(fSaved);
    }
    TEventOff(const TEventOff&) = delete;
    TEventOff& operator=(const TEventOff&) = delete;

private:
    F* fEvent;
    F fSaved;
};

const QString NodeStreamName = QStringLiteral("node");
}  // namespace

// ---- node record ---------------------------------------------------------------------------

bool TObjectNode::SaveSelfToWriter(filer::TWriter& w, int v) {
    // The record has no field tags: a value is known by its position alone. Each write and each
    // version condition here needs its exact counterpart in LoadSelfFromReader, or everything
    // after it is read shifted. The code is written twice, here and again after the line number.
    w.WriteString(Codeid);
    if (v < 20)
        w.WriteBoolean(true);
    w.WriteInteger(ID);
    w.WriteInteger(GroupID);
    w.WriteInteger(TreeId);
    w.WriteInteger(PartID);
    w.WriteInteger(NodeType);
    w.WriteInteger(Level);
    w.WriteString(LineNo);
    w.WriteString(Codeid);
    w.WriteInteger(PostionMode);
    w.WriteInteger(SortCode);
    w.WriteString(Remark);
    w.WriteBoolean(Expanded);
    w.WriteInteger(Attrib);
    w.WriteInteger(Origin);
    w.WriteInteger(ExchangeMode);
    w.WriteString(GLJGUID);
    w.WriteString(Bid);
    Stored(FData).SavetoWriter(w, v);
    View->SavetoWriter(w, v);
    Stored(ExData).SavetoWriter(w, v);
    if (v < 67)
        TtheStringList::SavetoWriter(View->DynamicValues, w, v);
    TtheStringList::SavetoWriter(ScriptCode, w, v);
    Stored(UnData).SavetoWriter(w, v);
    w.WriteInteger(CalcType);
    if (v > 2)
        w.WriteString(FeeCode);
    if (v > 6)
        w.WriteInteger(Unid);
    if (v > 8)
        w.WriteBoolean(HasZanguNode);
    // Fills a position of the format; the reader skips the value.
    if (v > 13)
        w.WriteInteger(-1);
    if (v > 20)
        w.WriteBoolean(HasSplic);
    if (v > 43)
        w.WriteInteger(NodeColor);
    if (v > 66) {
        // The flag tells the reader whether a record follows, since an absent one leaves no other
        // trace in the stream.
        w.WriteBoolean(VsView != nullptr);
        if (VsView)
            VsView->SavetoWriter(w, v);
        w.WriteString(TenderGUID);
    }
    if (v > 72)
        w.WriteString(AnswerGuid);
    if (v == 74) {
        // One byte: the first byte of the code's code-page form.
        const QByteArray bytes = text::toCp936(VarCode);
        w.WriteChar(bytes.isEmpty() ? '\0' : bytes[0]);
    } else if (v > 74) {
        w.WriteString(VarCode);
    }
    if (v > 96) {
        w.WriteBoolean(Fee != nullptr);
        if (Fee)
            Fee->SavetoWriter(w, v);
    }
    if (v >= 130)
        w.WriteString(ExtText);
    if (v > 138) {
        w.WriteBoolean(LocalCost);
        w.WriteString(LocalCostText);
    }
    return true;
}

// Reads the fields in the order SaveSelfToWriter writes them. Any exception turns into false, but
// the fields read up to then keep their new values, so after a failure the node holds a mixture of
// old and new.
bool TObjectNode::LoadSelfFromReader(filer::TReader& r, int v) {
    try {
        Codeid = r.ReadString();
        if (v < 20)
            r.ReadBoolean();
        ID = r.ReadInteger();
        GroupID = r.ReadInteger();
        TreeId = r.ReadInteger();
        PartID = r.ReadInteger();
        // The stored integer is cut to its low byte before the cast, here and for the other
        // enumerations: 257 becomes 1. Whether the result is a named value is not checked.
        NodeType = TNodeType(uint8_t(r.ReadInteger()));
        Level = r.ReadInteger();
        LineNo = r.ReadString();
        Codeid = r.ReadString();
        PostionMode = TPostionModeType(uint8_t(r.ReadInteger()));
        SortCode = r.ReadInteger();
        Remark = SharedProse(r.ReadString());
        Expanded = r.ReadBoolean();
        Attrib = TAttrib(uint8_t(r.ReadInteger()));
        Origin = TOriginType(uint8_t(r.ReadInteger()));
        ExchangeMode = TExchangeModeType(uint8_t(r.ReadInteger()));
        GLJGUID = SharedText(r.ReadString());
        Bid = SharedText(r.ReadString());
        // Must stand before the loads below, because going through FData, ExData and UnData makes
        // the missing records.
        const TRecordsBeforeRead before(*this);
        if (!FData->LoadfromReader(r, v) || !View->LoadfromReader(r, v) ||
            !ExData->LoadfromReader(r, v))
            return false;
        if (v < 67 && !View->DynamicValues.LoadfromReader(r, v))
            return false;
        if (!ScriptCode.LoadfromReader(r, v) || !UnData->LoadfromReader(r, v))
            return false;
        before.DropFreshMade(*this);
        CalcType = TCalcType(uint8_t(r.ReadInteger()));
        if (v > 2)
            FeeCode = SharedText(r.ReadString());
        if (v > 6)
            Unid = r.ReadInteger();
        if (v > 8)
            HasZanguNode = r.ReadBoolean();
        if (v > 13)
            r.ReadInteger();
        if (v > 20)
            HasSplic = r.ReadBoolean();
        // Read as 64 bits so that both the signed and the unsigned form of a 32-bit value fit.
        // 4294967295 and -1 both end up as -1.
        if (v > 43)
            NodeColor = int(uint32_t(r.ReadInt64()));
        if (v > 66) {
            if (r.ReadBoolean()) {
                if (!VsView)
                    VsView = std::make_unique<TObjVsView>(this);
                if (!VsView->LoadfromReader(r, v))
                    return false;
            }
            TenderGUID = r.ReadString();
        }
        if (v > 72)
            AnswerGuid = r.ReadString();
        if (v == 74) {
            const char c = r.ReadChar();
            VarCode = c == '\0' ? QString() : text::fromCp936(&c, 1);
        } else if (v > 74) {
            VarCode = r.ReadString();
        }
        if (v > 96) {
            if (r.ReadBoolean()) {
                if (!Fee)
                    Fee = CreateNodeFee();
                // Without a Fee object there is nothing that could read past the stored record, so
                // the read fails instead of going on at the wrong position.
                if (!Fee || !Fee->LoadfromReader(r, v))
                    return false;
            } else {
                Fee.reset();
            }
        }
        if (v >= 130)
            ExtText = r.ReadString();
        if (v > 138) {
            LocalCost = r.ReadBoolean();
            LocalCostText = r.ReadString();
        }
        return true;
    } catch (...) {
        return false;
    }
}

// ---- subtree, stream, file ---------------------------------------------------------------------

bool TObjectNode::SavetoWriter(filer::TWriter& AWriter, int AVer) {
    // The form is recursive: the node's record, the number of children, then for each child its
    // type and its own subtree. The type stands before the record because the reader needs it to
    // create the right class.
    if (!SaveSelfToWriter(AWriter, AVer))
        return false;
    AWriter.WriteInteger(NodeCount());
    for (const auto& child : fChildren) {
        AWriter.WriteInteger(child->NodeType);
        if (!child->SavetoWriter(AWriter, AVer))
            return false;
    }
    return true;
}

bool TObjectNode::LoadfromReader(filer::TReader& AReader, int AVer) {
    TDepthGuard depth;
    // The codes, names and units the lines of the subtree repeat are held once.
    const TSharedTextsScope sharedTexts;
    if (depth.TooDeep() || !LoadSelfFromReader(AReader, AVer))
        return false;
    std::vector<std::unique_ptr<TObjectNode>> children;
    try {
        // The check comes before the loop, so a damaged count of a million with 300 bytes left
        // creates no nodes at all.
        const int count = AReader.ReadInteger();
        // A child takes more than one byte, so a count beyond the bytes left is damage.
        if (count < 0 || count > AReader.BytesLeft())
            return false;
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<TObjectNode> child = CreateObjectNode(AReader.ReadInteger());
            // Passed on before the child is read, so the whole subtree reports to the same
            // handler. Children report before their parent, which does so at the end of its own
            // read.
            child->OnNodeLoaded = OnNodeLoaded;
            if (!child->LoadfromReader(AReader, AVer))
                return false;
            children.push_back(std::move(child));
        }
    } catch (...) {
        return false;
    }
    // The whole subtree was read: only now does it replace the old children.
    ClearChildNodes();
    // The node goes into the child list first and is linked afterwards; InitChildNode gets a plain
    // pointer because the list now owns the node.
    for (auto& child : children) {
        TObjectNode* node = child.get();
        fChildren.push_back(std::move(child));
        InitChildNode(node);
    }
    if (OnNodeLoaded) {
        bool flag = false;
        OnNodeLoaded(this, flag);
    }
    return true;
}

bool TObjectNode::SaveToStream(QIODevice* AStream, int AVer) {
    try {
        filer::TWriter writer(AStream);
        writer.WriteInteger(AVer);
        if (!SavetoWriter(writer, AVer))
            return false;
        // Pushes out what the writer still holds. It stands inside the try so that a write error
        // showing up only here also gives false.
        writer.FlushBuffer();
        return true;
    } catch (const filer::EWriteError&) {
        return false;
    }
}

bool TObjectNode::LoadfromStream(QIODevice* AStream) {
    filer::TReader reader(AStream);
    int version = 0;
    try {
        version = reader.ReadInteger();
    } catch (const filer::EReadError&) {
        return false;
    }
    // Stands outside the try, so whatever this check throws reaches the caller instead of becoming
    // a plain false.
    CheckStreamVersion(version);
    return LoadfromReader(reader, version);
}

// ---- pages read away from their document ---------------------------------------------------------

namespace {
// Appends a read line as the reader does, without the edit steps of an added node.
struct TReadLineAppender : TObjectNode {
    // C++ lets a derived class name a protected member of its base through itself, but not call it
    // on an arbitrary base object. The member pointer formed here bridges that, and AParent need
    // not be a TReadLineAppender.
    static void Append(TObjectNode& AParent, std::unique_ptr<TObjectNode> ALine) {
        (AParent.*(&TReadLineAppender::AppendChildDirect))(std::move(ALine));
    }
};
}  // namespace

// The steps of LoadfromStoredBytes, LoadfromStream and LoadfromReader for a page, with the
// page's own record read into a scratch page and the lines kept apart.
TDetachedPage ReadPageDetached(TSheetNode& APage, const QByteArray& AStored, int Aver) {
    // Ok stays false until the whole page was read, and that is what AdoptDetachedPage tests. The
    // page itself is used for decoding alone; its record and children are not changed here.
    TDetachedPage out;
    if (AStored.isEmpty())
        return out;
    try {
        TFastMemoryStream memory;
        memory.SetCapacity(AStored.size());
        memory.write(AStored);
        memory.seek(0);
        if (!APage.DecodeStream(&memory, Aver))
            return out;
        // The decoded bytes are read from the same stream, so it goes back to the start.
        memory.seek(0);
        filer::TReader reader(&memory);
        int version = 0;
        try {
            version = reader.ReadInteger();
        } catch (const filer::EReadError&) {
            return out;
        }
        CheckStreamVersion(version);
        TDepthGuard depth;
        const TSharedTextsScope sharedTexts;
        TSheetNode scratch;
        if (depth.TooDeep() || !scratch.LoadSelfFromReader(reader, version))
            return out;
        // Taken before the child count is read, so it marks the end of the page's own record. With
        // 1000 bytes in the stream and 700 left, Self becomes the first 300: the version and the
        // record.
        const qint64 selfEnd = memory.size() - reader.BytesLeft();
        const int count = reader.ReadInteger();
        if (count < 0 || count > reader.BytesLeft())
            return out;
        out.Lines.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<TObjectNode> child = CreateObjectNode(reader.ReadInteger());
            // A broken line gives up the whole page: the result is a fresh, empty one without the
            // lines already read.
            if (!child->LoadfromReader(reader, version))
                return TDetachedPage{};
            out.Lines.push_back(std::move(child));
        }
        out.Self = QByteArray(memory.Bytes().constData(), selfEnd);
        out.Version = version;
        out.Ok = true;
    } catch (...) {
        return TDetachedPage{};
    }
    return out;
}

// Second half of the detached read: fills the real page from the kept bytes and hands it the
// finished lines. A read that is not Ok leaves the page and its old lines untouched.
bool AdoptDetachedPage(TSheetNode& APage, TDetachedPage& ARead) {
    if (!ARead.Ok)
        return false;
    // As in a read in place, whatever the linking throws fails the page's read.
    try {
        const TSharedTextsScope sharedTexts;
        QBuffer buffer(&ARead.Self);
        buffer.open(QIODevice::ReadOnly);
        filer::TReader reader(&buffer);
        try {
            // Steps over the version at the start of Self; its value is already in ARead.Version.
            reader.ReadInteger();
        } catch (const filer::EReadError&) {
            return false;
        }
        // The first pass filled just a scratch page, so the record is read again, now into the
        // real one. The old lines go after this has succeeded.
        if (!APage.LoadSelfFromReader(reader, ARead.Version))
            return false;
        APage.ClearChildNodes();
        for (std::unique_ptr<TObjectNode>& line : ARead.Lines) {
            TObjectNode* node = line.get();
            // Ownership moves to the page here, which is why the plain pointer was taken before.
            TReadLineAppender::Append(APage, std::move(line));
            APage.InitChildNode(node);
        }
        ARead.Lines.clear();
        ARead.Self.clear();
        if (APage.OnNodeLoaded) {
            bool flag = false;
            APage.OnNodeLoaded(&APage, flag);
        }
    } catch (...) {
        return false;
    }
    // What a successful read in place drops: bytes kept from an earlier failed read.
    APage.KeepBytes({});
    return true;
}

bool TObjectNode::Savetofile(const QString& AFileName) {
    const TNodeFileHeaderIO& header = NodeFileHeaderIO();
    // Tested before the storage is opened, so a missing header writer does not create or touch a
    // file.
    if (!header.Write)
        return false;
    std::unique_ptr<cfb::CompoundFile> file;
    if (!OpenOrCreateStorage(AFileName, file, true))
        return false;
    TModelDocument* doc = BaseFile();
    TEventOff<decltype(TModelDocument::OnSavefileing)> off(doc ? &doc->OnSavefileing : nullptr);
    if (!header.Write(file->root(), CurrentFileVersion, NodeType, Attrib))
        return false;
    PrepareNodeFile();
    // The clone is what gets written. It stands outside the tree, so it is handed the document
    // explicitly.
    std::unique_ptr<TObjectNode> clone = Clone();
    clone->fDocument = doc;
    if (!clone->SavetoStroage(file->root(), NodeStreamName, CurrentFileVersion))
        return false;
    // The commit comes after all parts were written; each earlier failure returns without it.
    return file->commit();
}

bool TObjectNode::Loadfromfile(const QString& AFileName) {
    const TNodeFileHeaderIO& header = NodeFileHeaderIO();
    if (!header.Read)
        return false;
    std::unique_ptr<cfb::CompoundFile> file =
        cfb::CompoundFile::open(AFileName, cfb::CompoundFile::Mode::ReadOnlyShared);
    if (!file)
        return false;
    TModelDocument* doc = BaseFile();
    TEventOff<decltype(TModelDocument::OnLoadfileing)> off(doc ? &doc->OnLoadfileing : nullptr);
    int version = 0;
    if (!header.Read(file->root(), version))
        return false;
    // The version comes from the file's header and decides how the node record is read.
    return LoadfromStroage(file->root(), NodeStreamName, version);
}

// ---- JSON -------------------------------------------------------------------------------------------

bool TObjectNode::SavetoJSONObject(QJsonObject& o, int /*AVer*/) {
    // Holds less than the node record: script code, linked data and fee, for example, are left
    // out. The type and level are written but not read back by LoadfromJSONObject;
    // LoadChildrenFromJSON uses the type to create a child, and the root keeps the class it has.
    o.insert(QStringLiteral("nodetype"), int(NodeType));
    o.insert(QStringLiteral("level"), Level);
    o.insert(QStringLiteral("postionmode"), int(PostionMode));
    o.insert(QStringLiteral("sortcode"), SortCode);
    o.insert(QStringLiteral("partid"), PartID);
    o.insert(QStringLiteral("attrib"), int(Attrib));
    o.insert(QStringLiteral("origin"), int(Origin));
    o.insert(QStringLiteral("exchangemode"), int(ExchangeMode));
    o.insert(QStringLiteral("gljguid"), GLJGUID);
    o.insert(QStringLiteral("bid"), Bid);
    QJsonObject data, view, exdata;
    Stored(FData).SavetoJSONObject(data);
    View->SavetoJSONObject(view);
    Stored(ExData).SavetoJSONObject(exdata);
    o.insert(QStringLiteral("data"), data);
    o.insert(QStringLiteral("view"), view);
    o.insert(QStringLiteral("exdata"), exdata);
    return true;
}

bool TObjectNode::LoadfromJSONObject(const QJsonObject& o, int /*AVer*/) {
    TJsonFieldReader r(o);
    if (!(r.Enum("postionmode", PostionMode) && r.Int("sortcode", SortCode) &&
          r.Int("partid", PartID) && r.Enum("attrib", Attrib) && r.Enum("origin", Origin) &&
          r.Enum("exchangemode", ExchangeMode) && r.Text("gljguid", GLJGUID) &&
          r.Text("bid", Bid)))
        return false;
    const QJsonValue data = o.value(QStringLiteral("data"));
    const QJsonValue view = o.value(QStringLiteral("view"));
    const QJsonValue exdata = o.value(QStringLiteral("exdata"));
    // All three objects must be present, and they are loaded in this order; the first failure ends
    // the read with the earlier ones already changed.
    return data.isObject() && FData->LoadfromJSONObject(data.toObject()) && view.isObject() &&
           View->LoadfromJSONObject(view.toObject()) && exdata.isObject() &&
           ExData->LoadfromJSONObject(exdata.toObject());
}

void TObjectNode::SaveChildrenToJSON(QJsonObject& AObject, int AVer) {
    // A leaf gets no "childs" entry at all, which LoadChildrenFromJSON accepts as a node without
    // children.
    if (!HasChild())
        return;
    QJsonArray childs;
    for (const auto& child : fChildren) {
        QJsonObject o;
        child->SavetoJSONObject(o, AVer);
        child->SaveChildrenToJSON(o, AVer);
        childs.append(o);
    }
    AObject.insert(QStringLiteral("childs"), childs);
}

bool TObjectNode::LoadChildrenFromJSON(const QJsonObject& AObject, int AVer) {
    // Lives through the recursive call below, so it counts the nesting of the JSON tree as it does
    // for the binary readers.
    TDepthGuard depth;
    const QJsonValue childs = AObject.value(QStringLiteral("childs"));
    if (childs.isUndefined())
        return true;
    if (!childs.isArray() || depth.TooDeep())
        return false;
    for (const QJsonValue& element : childs.toArray()) {
        if (!element.isObject())
            return false;
        const QJsonObject o = element.toObject();
        int kind = ntObject;
        if (!TJsonFieldReader(o).Int("nodetype", kind))
            return false;
        std::unique_ptr<TObjectNode> child = CreateObjectNode(kind);
        // A child joins the tree after its own subtree is complete. If a later one fails, the
        // children added before it stay.
        if (!child->LoadfromJSONObject(o, AVer) || !child->LoadChildrenFromJSON(o, AVer))
            return false;
        AddNode(std::move(child));
    }
    return true;
}

QString TObjectNode::SavetoJSON() {
    QJsonObject envelope;
    envelope.insert(QStringLiteral("version"), CurrentFileVersion);
    envelope.insert(QStringLiteral("builddate"),
                    rtl::DateTimeToStr(rtl::DateTimeToDouble(QDateTime::currentDateTime())));
    QJsonObject root;
    SavetoJSONObject(root, CurrentFileVersion);
    SaveChildrenToJSON(root, CurrentFileVersion);
    envelope.insert(QStringLiteral("root"), root);
    return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

bool TObjectNode::LoadfromJSON(const QString& AText) {
    // Text stays Unicode: characters that code page 936 cannot hold are kept.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(AText.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject envelope = document.object();
    int version = 0;
    // Checked before any field is set, so text with a missing or refused version leaves the node
    // unchanged.
    if (!TJsonFieldReader(envelope).Int("version", version) || version >= FirstRefusedFileVersion)
        return false;
    const QJsonValue root = envelope.value(QStringLiteral("root"));
    if (!root.isObject())
        return false;
    const QJsonObject rootObject = root.toObject();
    // The children are read after the node's own fields, and not at all if those fail.
    return LoadfromJSONObject(rootObject, version) && LoadChildrenFromJSON(rootObject, version);
}

}  // namespace qv::model
