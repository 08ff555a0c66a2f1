/*
 * Supplies the document's default behaviour together with two process-wide settings, the default
 * clipboard backend and the node file header functions. Node removal is passed on to the
 * registered listeners, quantity evaluation goes to the node's view, and the clipboard object is
 * created when first asked for. Backends and listeners are kept as plain pointers, so their owners
 * must keep them alive while they are registered.
 */
#include "model/core/model_document.h"

#include "model/storage/budget_clipboard.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/content/quantity_evaluation.h"

#include <algorithm>

namespace qv::model {

bool TMemoryClipboardBackend::SetData(const QString& AFormat, const QByteArray& ABytes) {
    fFormat = AFormat;
    fBytes = ABytes;
    // There is one slot: new data replaces the old even under another format. The flag keeps an
    // empty format name from matching before anything was stored.
    fHas = true;
    return true;
}

bool TMemoryClipboardBackend::HasData(const QString& AFormat) const {
    return fHas && fFormat == AFormat;
}

bool TMemoryClipboardBackend::GetData(const QString& AFormat, QByteArray& ABytes) const {
    if (!HasData(AFormat))
        return false;
    ABytes = fBytes;
    return true;
}

namespace {
IClipboardBackend* gDefaultClipboardBackend = nullptr;
}

IClipboardBackend* TModelDocument::DefaultClipboardBackend() { return gDefaultClipboardBackend; }

void TModelDocument::SetDefaultClipboardBackend(IClipboardBackend* ABackend) {
    gDefaultClipboardBackend = ABackend;
}

TModelDocument::TModelDocument() = default;

// Defined here, where TBudgetClipboard is a complete type, as the unique_ptr member needs to
// delete it.
TModelDocument::~TModelDocument() = default;

void TModelDocument::AddNodeRemovalListener(INodeRemovalListener* AListener) {
    // Null and repeated listeners are ignored, so one removal call is enough to take a listener
    // out.
    if (AListener && std::find(fRemovalListeners.begin(), fRemovalListeners.end(), AListener) == fRemovalListeners.end())
        fRemovalListeners.push_back(AListener);
}

void TModelDocument::RemoveNodeRemovalListener(INodeRemovalListener* AListener) {
    fRemovalListeners.erase(std::remove(fRemovalListeners.begin(), fRemovalListeners.end(), AListener),
                            fRemovalListeners.end());
}

void TModelDocument::NotifyNodeRemoving(TObjectNode* ANode) {
    if (NodeRemovalListener)
        NodeRemovalListener->NodeRemoving(ANode);
    // A listener may leave while it is told: the others are told from a copy.
    const std::vector<INodeRemovalListener*> listeners = fRemovalListeners;
    // Looking each one up again skips a listener that an earlier one removed, which may already be
    // freed. One added during the loop is first told at the next removal.
    for (INodeRemovalListener* l : listeners)
        if (std::find(fRemovalListeners.begin(), fRemovalListeners.end(), l) != fRemovalListeners.end())
            l->NodeRemoving(ANode);
}

TBudgetClipboard* TModelDocument::Clipboard() {
    if (!fClipboard)
        fClipboard = std::make_unique<TBudgetClipboard>(this);
    return fClipboard.get();
}

void TModelDocument::ReevaluateAmount(TObjectNode* ANode) {
    if (ANode)
        EvaluateAmount(*ANode->View, ANode->View->AmountExpression);
}

namespace {
TNodeFileHeaderIO& HeaderIO() {
    // Built on the first call, so registering during static initialization works in whatever order
    // the files start. Until then both functions are empty.
    static TNodeFileHeaderIO io;
    return io;
}
}  // namespace

void RegisterNodeFileHeaderIO(TNodeFileHeaderIO AIO) { HeaderIO() = std::move(AIO); }

const TNodeFileHeaderIO& NodeFileHeaderIO() { return HeaderIO(); }

QString TModelDocument::AmountExpressionForVersion(TObjectNode* ANode, const QString& AText,
                                                   int AVer) {
    // The writer hands over the node's own expression.
    return ANode && ANode->View->AmountExpression == AText ? ANode->ReplaceVarCodesInText(ANode, AVer)
                                                           : AText;
}

}  // namespace qv::model
