#pragma once
// "排序合并": the sorting, regrouping and merging of one page's lines, done on a working copy
// of the page so that Cancel leaves the page as it was; Apply copies the result back.

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace qv::model {
class TObjectNode;
class TSheetNode;
class TStructNode;
}  // namespace qv::model
namespace qv::documents {
class TProjectFile;
}

namespace qv::tools::editing {

// The sort keys of codes (the order tests compare them).
qint64 BillCodeKey(const QString& ACode);
qint64 RationCodeKey(const QString& ACode);

struct TOrderUniteOptions {
    bool InnerPart = true;     // "分部内合并、排序。": keep the divisions, merge within one
    bool ByCode = true;        // "按编号", else "按排序号"
    bool OnlySelected = false; // "仅限选取的分部"
};

class TOrderUnite {
public:
    // Copies APage with all its lines; AFile may be null (no tender project, no rule).
    TOrderUnite(model::TSheetNode* APage, documents::TProjectFile* AFile);
    ~TOrderUnite();
    TOrderUnite(const TOrderUnite&) = delete;
    TOrderUnite& operator=(const TOrderUnite&) = delete;

    TOrderUniteOptions Options;
    // The checked divisions of the working copy ("选取").
    QSet<const model::TObjectNode*> Checked;

    model::TSheetNode* WorkSheet() const { return fWork.get(); }
    // The rows the dialog shows, in tree order: every line up to each line's first analysis
    // child.
    std::vector<model::TObjectNode*> Rows() const;

    // "清单排序"; false (with the warning) for a tender-locked unit.
    bool BillOrder();
    // "定额排序".
    void RationOrder();
    // "合并定额" and "合并清单"; false (with the warning) when only checked divisions count
    // and none is checked.
    bool MergeRations();
    bool MergeBills();
    // The line numbers of the working copy by the numbering options of each kind.
    void RenumberRows();
    // OK: the page takes the working copy's content, tender GUIDs back.
    void Apply();

    // The name of a new division of a part id for a library kind (2 bills, 3 rations).
    QString GetPartName(int APartID, int AKind) const;

private:
    void SortBills(model::TObjectNode* AContainer);
    void SortRations(model::TObjectNode* AContainer);
    void Regroup(bool ABills);
    void CollectSelectedParts();
    bool IsTenderProject() const;
    // A row that the merge walk passes over as a candidate for AFirst.
    bool SkippedFor(model::TObjectNode* AFirst, model::TObjectNode* ARow) const;
    bool PartChecked(model::TObjectNode* ALine) const;

    model::TSheetNode* fPage;
    documents::TProjectFile* fFile;
    model::TStructNode* fStructNode;
    std::unique_ptr<model::TSheetNode> fWork;
    // Lines the merges took out of the working copy, freed with it.
    std::vector<std::unique_ptr<model::TObjectNode>> fRemoved;
    QSet<const model::TObjectNode*> fSelectedParts;
    // First lines whose quantity a merge changed (their quantities are evaluated after OK).
    QSet<const model::TObjectNode*> fMerged;
    // Drops merged lines no longer in the working copy and renumbers the rows.
    void PruneMerged(const std::vector<model::TObjectNode*>& ARows, bool ARemoved);
    void Renumber(const std::vector<model::TObjectNode*>& ARows);
};

}  // namespace qv::tools::editing
