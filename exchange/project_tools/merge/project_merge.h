#pragma once
// The merge of two projects without its window: unit and trade projects of a second project
// copied into the base project's structure (appended beside a base node or replacing it), the
// match merge of all trades, one step of undo, and the merged file written with its
// structure codes renumbered.

#include <QString>
#include <memory>
#include <vector>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TStructNode;
}

namespace qv::exchange {

class TProjectMerge {
public:
    TProjectMerge(documents::TProjectFile& ABase, documents::TProjectFile& AMerged);
    ~TProjectMerge();

    // Pairs are (base attribute, merged attribute).
    static bool CanMerge(int ABase, int AMerged) { return ABase == AMerged; }
    static bool CanAppend(int ABase, int AMerged);
    static bool CanReplace(int ABase, int AMerged);
    static bool CanDrop(int ABase, int AMerged);

    bool BaseIsTender() const;
    bool MergedIsTender() const;

    // One pair in the current mode: the message the user is shown ("合并成功" or the refusal);
    // ANew the node made, null when refused.
    QString MergeNode(model::TStructNode* ATarget, model::TStructNode* ASource, model::TStructNode** ANew = nullptr);
    // Every trade of the merged project into the first empty matching base node; the count
    // replaced, -1 when the merged project has no trade.
    int ReplaceByMatch();
    // Takes back the last pair merge; false when there is nothing to take back.
    bool UndoLastMerge();
    // "U1", "U2" … for unit projects and "Z1", "Z2" … for trades in tree order.
    static void RenumberStructCodes(model::TStructNode* ARoot);
    // Renumbers (plain projects), rebuilds the summaries, calculates and saves to APath; the
    // base file itself is never written.
    bool WriteMergedFile(const QString& APath, QString& AError);
    bool IsMerged(const model::TStructNode* ANode) const;

    bool ElectronicTender = false;  // "电子标合并": copies keep the tender identities
    bool AppendMode = false;
    bool UndoAvailable = false;
    bool Merged = false;
    std::vector<model::TStructNode*> MergedNodes;

private:
    std::unique_ptr<model::TStructNode> copyOf(model::TStructNode* ASource, bool AKeepTender) const;
    bool keepTender() const { return BaseIsTender() || ElectronicTender; }
    void record(model::TStructNode* ANode);

    documents::TProjectFile& FBase;
    documents::TProjectFile& FMerged;
    std::unique_ptr<model::TStructNode> FReplacedCopy;
};

}  // namespace qv::exchange
