#pragma once
// The quantity details of a bill or norm item: numbered lines with a reference code, a
// description, an expression and its value, whose total the owner's quantity expression
// names as [GCLMX].

#include "model/storage/budget_stroage.h"
#include "model/core/model_fwd.h"
#include "model/nodes/node_part.h"

#include <QString>
#include <memory>
#include <vector>

namespace qv::model {

class TObjectNode;

struct TAmmountExpressionItem {
    int Index = 0;
    QString Code;
    int ItemType = 0;
    QString Content;
    QString Expression;
    double Value = 0;
    bool NoSum = false;
    QString Remark;
};

class TAmmountExpression : public TBudgetStroage {
public:
    explicit TAmmountExpression(TObjectNode* AOwner = nullptr) : Node(AOwner) {}

    TObjectNode* Node = nullptr;  // not owned
    double Total = 0;
    int Decimals = 4;
    int CurrentLine = -1;

    TAmmountExpressionItem* AddItem();
    // Appends outside 0..count-1; the lines are numbered again.
    TAmmountExpressionItem* InsertItem(int AIndex);
    void DeleteItem(int AIndex);
    void ClearItems() { fItems.clear(); }
    int GetItemCount() const { return int(fItems.size()); }
    TAmmountExpressionItem* GetItems(int AIndex) const;
    int IndexOf(const TAmmountExpressionItem* ALine) const;
    void Assign(const TAmmountExpression* ASource);
    // No lines and the values a new record starts with.
    bool IsFresh() const;

    // Evaluates the lines (each may name the codes of the lines above it) into the total;
    // a changed total re-evaluates an owner whose expression names it.
    void Calculate() override;
    void Calc() { Calculate(); }
    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    bool GetValueByCode(const QString& ACode, double& AValue) override;
    ICalcNode* GetParentCalcObject() override;

    void SavetoWriter(filer::TWriter& AWriter, int AVer) const;
    bool LoadfromReader(filer::TReader& AReader, int AVer);
    bool SaveToStream(QIODevice* AStream, int AVer) override;
    bool LoadfromStream(QIODevice* AStream) override;

    // The whole table through the document's clipboard ("QuantivaAmountExpression"); false
    // without a document, a clipboard or the format. A table of a newer version raises
    // TBudgetException and this table stays.
    bool CopyToClipboard();
    bool PasteFromClipboard();
    bool CanPaste() const;

private:
    void Renumber();
    std::vector<std::unique_ptr<TAmmountExpressionItem>> fItems;
};

// The quantity details of a norm item or a bill are made on first use (most have none); the
// stored form of a node without them is that of fresh details, and a read that finds fresh
// details leaves none made.
void SaveAmountDetails(const TNodePart<TAmmountExpression>& ADetails, filer::TWriter& AWriter,
                       int AVer);
bool LoadAmountDetails(TNodePart<TAmmountExpression>& ADetails, filer::TReader& AReader, int AVer);
// ASource's details into ADetails; nothing is made where both have none.
void AssignAmountDetails(TNodePart<TAmmountExpression>& ADetails,
                         const TNodePart<TAmmountExpression>& ASource);

}  // namespace qv::model
