#pragma once
// The resource summary page's rows as a source that answers every cell from its line when the
// grid asks: a fill costs the sort and the drop rules, not 51 texts for each of many thousand
// lines, and a row shows its line's values as they are now. A text typed into a cell stays
// on it (over the line's value) until the row is told its line changed or the page is
// filled again, so a refused entry keeps what the user typed.

#include "app/grid/tree_list_source.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace qv::model {
class TBasicItem;
}

namespace qv::project_window {

// Each line's row in ALines.
QHash<model::TBasicItem*, int> BasicRowIndex(const std::vector<model::TBasicItem*>& ALines);

class TBasicItemRows : public app::ITreeListSource {
public:
    // The lines shown, row i showing ALines[i]; ARowOf answers a line's row. Both belong to
    // the page, which tells this source around each change of them.
    TBasicItemRows(const std::vector<model::TBasicItem*>& ALines, const QHash<model::TBasicItem*, int>& ARowOf);

    int RowCount(app::TTreeListRow parent) const override;
    bool HasRows(app::TTreeListRow parent) const override { return parent == 0 && !FLines.empty(); }
    app::TTreeListRow Row(app::TTreeListRow parent, int index) const override;
    app::TTreeListRow Parent(app::TTreeListRow) const override { return 0; }
    int IndexOf(app::TTreeListRow row) const override;
    QString Text(app::TTreeListRow row, int slot) const override;
    bool SetText(app::TTreeListRow row, int slot, const QString& text) override;
    void* Data(app::TTreeListRow row) const override;

    // Around a refill of the lines: one reset, typed texts dropped.
    void BeginReset();
    void EndReset();
    // Around taking row AIndex out of the lines.
    void BeginRemove(int AIndex);
    void EndRemove();
    // Around appending one line.
    void BeginAppend();
    void EndAppend();
    // The line of row AIndex changed: its typed texts go and the grid reads the row again.
    void RowChanged(int AIndex);
    // Every line may have changed: typed texts go, the grid reads what it shows again.
    void AllChanged();

private:
    using TKey = std::pair<const model::TBasicItem*, int>;
    void dropTyped(const model::TBasicItem* AItem);

    const std::vector<model::TBasicItem*>& FLines;
    const QHash<model::TBasicItem*, int>& FRowOf;
    // Texts typed over a line's value, by line and column id.
    QHash<TKey, QString> FTyped;
};

}  // namespace qv::project_window
