#pragma once
// Rows kept in memory: the source of list fillers that write one text per value slot and a
// data link per row, and clear and refill inside an update block.

#include "app/grid/tree_list_source.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace qv::app {

class TTreeListRows : public ITreeListSource {
public:
    TTreeListRows();
    ~TTreeListRows() override;

    int RowCount(TTreeListRow parent) const override;
    TTreeListRow Row(TTreeListRow parent, int index) const override;
    TTreeListRow Parent(TTreeListRow row) const override;
    int IndexOf(TTreeListRow row) const override;
    QString Text(TTreeListRow row, int slot) const override;
    bool SetText(TTreeListRow row, int slot, const QString& text) override;
    void* Data(TTreeListRow row) const override;

    // Appends (or inserts at index, clamped to the children) a row under parent (0: top).
    TTreeListRow Add(TTreeListRow parent, const QStringList& texts = {}, void* data = nullptr);
    TTreeListRow Insert(TTreeListRow parent, int index, const QStringList& texts = {},
                        void* data = nullptr);
    void Remove(TTreeListRow row);  // with its descendants
    void Clear();
    void SetData(TTreeListRow row, void* data);

    // Changes between BeginUpdate and the matching EndUpdate reach the listener as one reset.
    void BeginUpdate();
    void EndUpdate();

private:
    struct TNode;
    TNode* node(TTreeListRow row) const;

    std::unique_ptr<TNode> FRoot;
    int FUpdateCount = 0;
};

}  // namespace qv::app
