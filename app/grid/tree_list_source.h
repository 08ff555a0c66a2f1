#pragma once
// What a tree-list grid shows: a tree of rows, each with one text per value slot and a link
// to the model object it stands for. Windows adapt their data to this interface; the grid
// never knows the node tree.

#include <QString>
#include <QtGlobal>

namespace qv::app {

// A row's identity, stable for the row's life; 0 is the invisible root above the top rows.
using TTreeListRow = quintptr;

// Told by a source before and after its rows change, so that views stay in step.
class ITreeListSourceListener {
public:
    virtual void SourceBeginReset() = 0;
    virtual void SourceEndReset() = 0;
    virtual void SourceBeginInsert(TTreeListRow parent, int first, int last) = 0;
    virtual void SourceEndInsert() = 0;
    virtual void SourceBeginRemove(TTreeListRow parent, int first, int last) = 0;
    virtual void SourceEndRemove() = 0;
    // slot -1: every slot of the row.
    virtual void SourceChanged(TTreeListRow row, int slot) = 0;
    // Texts of any shown row may have changed: one notice for the whole shown range.
    virtual void SourceChangedAll() {}

protected:
    ~ITreeListSourceListener() = default;
};

class ITreeListSource {
public:
    virtual ~ITreeListSource() = default;

    virtual int RowCount(TTreeListRow parent) const = 0;
    // Whether a row has sub-rows: asked for every laid-out row, so a source may answer
    // without counting them.
    virtual bool HasRows(TTreeListRow parent) const { return RowCount(parent) > 0; }
    virtual TTreeListRow Row(TTreeListRow parent, int index) const = 0;  // 0 when out of range
    virtual TTreeListRow Parent(TTreeListRow row) const = 0;
    virtual int IndexOf(TTreeListRow row) const = 0;  // position under its parent
    virtual QString Text(TTreeListRow row, int slot) const = 0;
    // Stores a cell text; false when the source refuses it. The source tells its listener.
    virtual bool SetText(TTreeListRow row, int slot, const QString& text) = 0;
    // The model object a row shows, not owned; null for none.
    virtual void* Data(TTreeListRow) const { return nullptr; }

    // One listener: the grid's model adapter.
    void SetListener(ITreeListSourceListener* listener) { FListener = listener; }
    ITreeListSourceListener* Listener() const { return FListener; }

private:
    ITreeListSourceListener* FListener = nullptr;
};

}  // namespace qv::app
