/*
 * Replaces the graded materials of rations (concrete and others) by a chosen grade and renames the
 * rations to match. Candidates come from a text list and are narrowed by FilterCandidates;
 * LoadGradeRows turns the selected lines into rows, and ApplyGradeReplacements works on the rows
 * that have been given a new code. Rows hold plain pointers into the tree, which replacing and
 * undoing change, so each row is checked through Live just before use.
 */
#include "tools/templates/grade_replace.h"

#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "platform/text/codepage.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>

namespace qv::tools::templates {

using model::TObjectNode;

QList<TGradeCandidate> ReadCandidates(const QByteArray& AStream) {
    QList<TGradeCandidate> out;
    const QStringList lines = text::fromCp936(AStream).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" and lines with nothing before it. The split is at the first "=",
        // so "A1=x=y" gives the code "A1" and the text "x=y".
        if (eq <= 0)
            continue;
        out.append({line.left(eq), line.mid(eq + 1)});
    }
    return out;
}

QList<TGradeCandidate> FilterCandidates(TGradeKind AKind, const QList<TGradeCandidate>& ACandidates,
                                        const TGradeFilter& AFilter) {
    const QString all = QStringLiteral("所有");
    QList<TGradeCandidate> out;
    for (const TGradeCandidate& c : ACandidates) {
        if (c.Code.isEmpty())
            continue;
        const QString line = c.Line();
        if (!AFilter.Class.isEmpty() && AFilter.Class != all && !line.contains(AFilter.Class))
            continue;
        // The grain size must stand in brackets, full-width or plain, so "20" matches "(20)" but
        // not "(120)". Class and strength match anywhere in the line, and an empty filter field
        // lets everything pass.
        if (AKind == TGradeKind::Concrete && !AFilter.Grain.isEmpty() &&
            !line.contains(QStringLiteral("（") + AFilter.Grain + QStringLiteral("）")) &&
            !line.contains(QLatin1Char('(') + AFilter.Grain + QLatin1Char(')')))
            continue;
        if (!AFilter.Strength.isEmpty() && !line.contains(AFilter.Strength))
            continue;
        out.append(c);
    }
    return out;
}

// Only the line itself may have gone; Owner is dereferenced here and must still exist.
TObjectNode* TGradeRow::Live() const {
    if (!Owner || !fNode)
        return nullptr;
    // Compared as a pointer only: a node an earlier row's undo freed is never dereferenced.
    for (int i = 0; i < Owner->NodeCount(); ++i)
        if (Owner->Nodes(i) == fNode)
            return fNode;
    return nullptr;
}

QList<TGradeRow> LoadGradeRows(const QList<TObjectNode*>& ANodes) {
    QList<TGradeRow> rows;
    // Runs from the last node to the first, and the replacement keeps this order. Nodes without a
    // parent are left out, since the parent carries out the replacement.
    for (int i = int(ANodes.size()) - 1; i >= 0; --i) {
        TObjectNode* n = ANodes[i];
        if (!n || !n->ParentNode())
            continue;
        TGradeRow r;
        r.Owner = n->ParentNode();
        r.fNode = n;
        r.Code = n->View->GetCode();
        r.Name = n->View->GetName() + QLatin1Char(' ') + n->View->SpecName;
        rows.append(r);
    }
    return rows;
}

namespace {

// A selected conversion item with a parameter keeps the name it gave the ration.
bool HasParamConversion(TObjectNode* ARation) {
    for (int i = 0; i < ARation->ExData->ItemCount(); ++i) {
        const model::TExchangeItem* x = ARation->ExData->Items(i);
        if (x && x->Selected &&
            (!x->XParam.trimmed().isEmpty() || !x->YParam.trimmed().isEmpty() || !x->ZParam.trimmed().isEmpty()))
            return true;
    }
    return false;
}

// The line's own specification goes first; the one in its data values stands in when that is
// empty.
QString specOf(const TObjectNode& ANode) {
    const QString own = ANode.View->SpecName;
    return own.isEmpty() ? ANode.DataValues().Specname : own;
}

}  // namespace

// For concrete the first three characters of the specification are the grade: with "C30(20)",
// "C20柱" becomes "C30柱" and "矩形柱" becomes "C30矩形柱". For other kinds name and specification are
// appended after a blank, unless the ration name already contains them or holds a "~".
QString GradeRationName(TGradeKind AKind, const QString& ARationName, const QString& ANewName,
                        const QString& ANewSpec) {
    if (AKind == TGradeKind::Concrete) {
        const QString grade = ANewSpec.left(3);
        if (ARationName.startsWith(QLatin1Char('C'))) {
            QString name = ARationName;
            return name.replace(ARationName.left(3), grade);
        }
        return grade + ARationName;
    }
    const QString t = ANewName + ANewSpec;
    if (ARationName.contains(t) || ARationName.contains(QLatin1Char('~')))
        return ARationName;
    return ARationName + QLatin1Char(' ') + t;
}

int ApplyGradeReplacements(TGradeKind AKind, const QList<TGradeRow>& ARows, const TFindLibraryMaterial& AFind) {
    int replaced = 0;
    // The heaviest replaced material so far, per ration: each ration is named after its own
    // heaviest new material, whatever other rations weigh. Its library name is taken back
    // once, at its first row, so that a lighter material after the heaviest keeps the name.
    QHash<TObjectNode*, double> heaviest;
    QSet<TObjectNode*> reset;
    // Lines an undo below frees: their rows are passed by (the address may be reused).
    QSet<const TObjectNode*> gone;
    for (const TGradeRow& row : ARows) {
        if (row.NewCode.isEmpty() || gone.contains(row.fNode))
            continue;
        TObjectNode* n = row.Live();
        if (!n)
            continue;
        TObjectNode* r = row.Owner;
        if (!reset.contains(r)) {
            reset.insert(r);
            if (r->Attrib != model::saRation || !HasParamConversion(r))
                r->View->SetName(r->DataValues().Name);
        }
        // A line that was replaced before has its replacement right behind it. That one is undone
        // first, so the new material takes its place instead of being added to it. The pointer
        // goes into gone before the undo, while it still names a living node.
        if (n->ExchangeMode == model::emtByRepalce) {
            const int at = r->IndexOf(n);
            TObjectNode* next = at >= 0 && at + 1 < r->NodeCount() ? r->Nodes(at + 1) : nullptr;
            if (next && next->ExchangeMode == model::emtRepalce) {
                gone.insert(next);
                r->ExUndo(next);
            }
        }
        if (row.NewCode == n->View->GetCode())
            continue;
        // Without a search function or a hit the row is passed over and not counted; the other
        // rows still run.
        std::unique_ptr<TObjectNode> material = AFind ? AFind(row.NewCode) : nullptr;
        if (!material)
            continue;
        // Name and specification are read now because the material is handed over to ExReplace
        // below and cannot be used afterwards.
        const QString newName = material->DataValues().Name;
        const QString newSpec = specOf(*material);
        // The quantity the line carries before it becomes the replaced line.
        const double amount = n->View->GetCollectAmount();
        r->ExReplace(n, std::move(material), model::emtRepalce);
        ++replaced;
        auto it = heaviest.find(r);
        // Equal amounts count as heavier, so the later row wins: with 3, 5, 5, 2 the ration is
        // named after the third.
        if (it == heaviest.end() || amount >= it.value()) {
            heaviest[r] = amount;
            r->View->SetNameOutUndo(GradeRationName(AKind, r->View->GetName(), newName, newSpec));
        }
    }
    return replaced;
}

}  // namespace qv::tools::templates
