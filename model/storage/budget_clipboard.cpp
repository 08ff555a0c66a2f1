/*
 * Carries node subtrees through the clipboard as a binary payload: a version, a node count, then
 * for each node its type and its fields. Copying serialises the listed nodes and hands the bytes
 * to the document's clipboard backend under a format name chosen by file type and row kind;
 * pasting fetches the bytes of that format and rebuilds the nodes under the holder. Without a
 * document, a backend or a format name, copying, querying and pasting give false.
 */
#include "model/storage/budget_clipboard.h"

#include "model/storage/budget_stroage.h"
#include "model/core/model_document.h"
#include "model/nodes/object_node.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"

namespace qv::model {

QString ClipboardFormatName(int AFileType, bool AAnalyse) {
    static const char* const plain[] = {"TObjectNode_Profile", "TObjectNode_BillFile",
                                        "TObjectNode_RationFile", "TObjectNode_BasicFile"};
    static const char* const analyse[] = {
        "TObjectNode_ProFile_Analyse", "TObjectNode_BillFile_Analyse",
        "TObjectNode_RationFile_Analyse", "TObjectNode_BasicFile_Analyse"};
    // The check keeps the subtraction below inside the four entries, which stand in file type
    // order from ftPro. With ftPro at 1, type 3 picks index 2, the RationFile name.
    if (AFileType < ftPro || AFileType > ftBasic)
        return {};
    return QString::fromLatin1((AAnalyse ? analyse : plain)[AFileType - ftPro]);
}

TBudgetClipboard::TBudgetClipboard(TModelDocument* ADocument)
    : fDocument(ADocument), fHolder(std::make_unique<TObjectNode>()) {}

TBudgetClipboard::~TBudgetClipboard() = default;

QString TBudgetClipboard::FormatName(bool AAnalyse) const {
    return fDocument ? ClipboardFormatName(fDocument->FileType, AAnalyse) : QString();
}

QByteArray TBudgetClipboard::SavePayload() const {
    TFastMemoryStream memory;
    {
        // The writer buffers its output, so its scope ends before the bytes of the stream are
        // taken.
        filer::TWriter writer(&memory);
        writer.WriteInteger(CurrentFileVersion);
        writer.WriteInteger(fNodes.Count());
        for (TObjectNode* node : fNodes) {
            // A clone carries the effective library data as its own and no document links.
            std::unique_ptr<TObjectNode> clone = node->Clone();
            writer.WriteInteger(node->NodeType);
            clone->SavetoWriter(writer, CurrentFileVersion);
        }
    }
    return memory.Bytes();
}

bool TBudgetClipboard::LoadPayload(const QByteArray& ABytes) {
    TtheMemoryStream memory(ABytes);
    filer::TReader reader(&memory);
    try {
        const int version = reader.ReadInteger();
        // The version is tested before anything is cleared: a payload refused here leaves the node
        // list and the earlier pasted nodes as they were.
        if (version >= FirstRefusedFileVersion)
            return false;
        ClearNodes();
        fHolder->ClearChildNodes();
        const int count = reader.ReadInteger();
        // Clipboard bytes come from outside: every node takes bytes, so the count is bounded.
        if (count < 0 || count > reader.BytesLeft())
            return false;
        for (int i = 0; i < count; ++i) {
            // The type integer comes first in each record, as SavePayload writes it, because it
            // decides which object reads the fields that follow.
            std::unique_ptr<TObjectNode> node = CreateObjectNode(reader.ReadInteger());
            if (!node->LoadfromReader(reader, version))
                return false;
            // Set after the read, so that it replaces a level the record may have brought along: a
            // pasted node stands directly below the holder.
            node->Level = fHolder->Level + 1;
            fHolder->AppendChildDirect(std::move(node));
        }
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

bool TBudgetClipboard::Copy(bool AAnalyse) {
    IClipboardBackend* backend = fDocument ? fDocument->ClipboardBackend() : nullptr;
    const QString format = FormatName(AAnalyse);
    if (!backend || format.isEmpty())
        return false;
    return backend->SetData(format, SavePayload());
}

bool TBudgetClipboard::Has(bool AAnalyse) const {
    IClipboardBackend* backend = fDocument ? fDocument->ClipboardBackend() : nullptr;
    const QString format = FormatName(AAnalyse);
    return backend && !format.isEmpty() && backend->HasData(format);
}

bool TBudgetClipboard::Paste(bool AAnalyse) {
    IClipboardBackend* backend = fDocument ? fDocument->ClipboardBackend() : nullptr;
    const QString format = FormatName(AAnalyse);
    QByteArray bytes;
    if (!backend || format.isEmpty() || !backend->GetData(format, bytes))
        return false;
    return LoadPayload(bytes);
}

}  // namespace qv::model
