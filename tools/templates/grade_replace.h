#pragma once
// The GUI-free half of the grade replacement dialogs ("其他混凝土换算", "其他砂浆换算"): the
// candidate lines a script hands over, their filters, the material rows and the replacement
// of the rations' materials on OK.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace qv::model {
class TObjectNode;
}

namespace qv::tools::templates {

enum class TGradeKind { Concrete, Mortar };

struct TGradeCandidate {
    QString Code;
    QString Name;
    QString Line() const { return Code + QLatin1Char('=') + Name; }
};

// The stream's lines (code page 936) of the form code "=" name; lines without "=" or with an
// empty code are no candidates.
QList<TGradeCandidate> ReadCandidates(const QByteArray& AStream);

// Concrete: class, grain size and strength; mortar: type (in Class) and strength.
struct TGradeFilter {
    QString Class;
    QString Grain;
    QString Strength;
};
// The candidates every filter keeps, in text order; the filters are compared exactly as
// written against the whole line (code "=" name).
QList<TGradeCandidate> FilterCandidates(TGradeKind AKind, const QList<TGradeCandidate>& ACandidates,
                                        const TGradeFilter& AFilter);

// One row of the material grid. The node is reached only through Live(): a row keeps its
// owner, which these replacements never free, and checks that the node is still its child.
struct TGradeRow {
    model::TObjectNode* Owner = nullptr;
    QString Code;
    QString Name;  // name, a blank and the 规格 (model) text
    QString NewCode;
    QString NewName;
    model::TObjectNode* Live() const;
    model::TObjectNode* fNode = nullptr;
};

// The rows of the node list from its last node to its first; nodes without a parent are
// left out.
QList<TGradeRow> LoadGradeRows(const QList<model::TObjectNode*>& ANodes);

// The library material of a code as a new node (nullptr when no resource library knows it).
using TFindLibraryMaterial = std::function<std::unique_ptr<model::TObjectNode>(const QString& ACode)>;

// Replaces the materials of the rows that carry a new code and renames their rations after
// the heaviest replaced material of each ration. Answers the number of materials replaced.
int ApplyGradeReplacements(TGradeKind AKind, const QList<TGradeRow>& ARows, const TFindLibraryMaterial& AFind);

// The new name of a ration after a replacement by a material of ANewName / ANewSpec.
QString GradeRationName(TGradeKind AKind, const QString& ARationName, const QString& ANewName,
                        const QString& ANewSpec);

}  // namespace qv::tools::templates
