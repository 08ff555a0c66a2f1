#pragma once
// The rows of the pack editor's price grid: which nodes of a pack are shown and in what order,
// the text of each cell, which cells can be edited and how an edited text is stored, the
// search over a pack and the month chart of an entry. Plain functions over the pack's nodes,
// so that the grid and the tests share them.

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace qv::model {
class TObjectNode;
class TPriceNode;
}  // namespace qv::model

namespace qv::tools::pricing {

// Grid columns.
enum TPackColumn {
    pcIndex = 0,
    pcFastCode = 1,
    pcCode = 2,
    pcName = 3,
    pcSimpleName = 4,
    pcSpecName = 5,
    pcUnits = 6,
    pcMakeIn = 7,
    pcSupplyPrice = 8,
    pcInfoPrice = 9,
    pcMonth1 = 10,   // .. pcMonth1 + 11 for December
    pcRemark = 22,
    PackColumnCount = 23
};

QStringList PackColumnCaptions();

// A category (division) of a pack: a division node or an entry marked as one.
bool IsPackCategory(const model::TObjectNode* ANode);

struct TPackRow {
    model::TObjectNode* Node = nullptr;
    int Level = 0;  // 0 top level, 1 inside a category
};

// Top-level children of the root in order, each category followed by its own children.
std::vector<TPackRow> PackRows(const model::TPriceNode* ARoot);
// The top-level children whose code, fast code, name, spec name, simple name or units hold
// AKey (letter case counting); a category brings all its children. An empty key shows all.
std::vector<TPackRow> SearchPackRows(const model::TPriceNode* ARoot, const QString& AKey);

// The text of a cell; AIndex is the row's index among its siblings.
QString PackCellText(const model::TObjectNode& ANode, int AColumn, int AIndex);
bool PackCellEditable(const model::TObjectNode& ANode, int AColumn, bool AInformationPack);
// Stores an edited cell: a text only when it differs other than by letter case, a number only
// when the text reads as one and differs from the old value. True when something changed.
bool SetPackCell(model::TObjectNode& ANode, int AColumn, const QString& AText);

// A new entry (price) or category for a pack.
std::unique_ptr<model::TObjectNode> NewPackEntry(bool ACategory);

// The month chart of a grid row.
struct TPackChart {
    QString Title;
    bool IsPrice = false;
    std::array<double, 12> Months{};
    bool HasAverage = false;
    double Average = 0;
    double AxisMax = 0;  // the largest month price x 1.2
};
TPackChart PackChart(const model::TObjectNode& ANode);

}  // namespace qv::tools::pricing
