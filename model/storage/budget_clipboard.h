#pragma once
// Copy and paste of node subtrees in the model's private clipboard formats, one for plain
// rows and one for analysis rows per document kind.

#include "model/core/model_types.h"
#include "model/core/the_list.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace qv::model {

class TModelDocument;
class TObjectNode;

// The registered format names of a document kind; empty outside 1 to 4.
QString ClipboardFormatName(int AFileType, bool AAnalyse);
inline const QString AmountExpressionClipboardFormat = QStringLiteral("QuantivaAmountExpression");

class TBudgetClipboard {
public:
    explicit TBudgetClipboard(TModelDocument* ADocument);
    ~TBudgetClipboard();
    TBudgetClipboard(const TBudgetClipboard&) = delete;
    TBudgetClipboard& operator=(const TBudgetClipboard&) = delete;

    void AddNode(TObjectNode* ANode) { fNodes.Add(ANode); }
    void ClearNodes() { fNodes.Clear(); }
    int NodeCount() const { return fNodes.Count(); }

    bool CopyToClipboard() { return Copy(false); }
    bool CopyAnalyseToClipboard() { return Copy(true); }
    bool HasFormat() const { return Has(false); }
    bool HasAnalyseFormat() const { return Has(true); }
    bool PasteFromClipboard() { return Paste(false); }
    bool PasteAnalyseFromClipboard() { return Paste(true); }

    // Pasted nodes stay here until the next paste.
    TObjectNode* Holder() const { return fHolder.get(); }

    // The payload of the listed nodes, and its reader into the holder.
    QByteArray SavePayload() const;
    bool LoadPayload(const QByteArray& ABytes);

private:
    bool Copy(bool AAnalyse);
    bool Has(bool AAnalyse) const;
    bool Paste(bool AAnalyse);
    QString FormatName(bool AAnalyse) const;

    TModelDocument* fDocument;
    TtheList<TObjectNode> fNodes;
    std::unique_ptr<TObjectNode> fHolder;
};

}  // namespace qv::model
