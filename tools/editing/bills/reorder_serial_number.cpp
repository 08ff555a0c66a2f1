/*
 * Rewrites bill codes as a stem plus a running serial. ApplyReorderSerialNumber loads the sheets,
 * then numbers either from the root with one set of counters or each trade node with a set of its
 * own. The walk is pre-order, so serials follow the order of the tree, and prefixOf picks the stem
 * for each bill.
 */
#include "tools/editing/bills/reorder_serial_number.h"

#include "documents/files/project_file.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"

#include <QHash>

namespace qv::tools::editing {

using model::TObjectNode;

namespace {

// Any other mark, an empty one included, falls through to "FB".
QString bidPrefix(const QString& ABid) {
    // Compared case-sensitively, as the bid marks are stored.
    if (ABid == QLatin1String("t"))
        return QStringLiteral("AB");
    if (ABid == QLatin1String("zs"))
        return QStringLiteral("BB");
    if (ABid == QLatin1String("a"))
        return QStringLiteral("CB");
    if (ABid == QLatin1String("s"))
        return QStringLiteral("DB");
    if (ABid == QLatin1String("y"))
        return QStringLiteral("EB");
    return QStringLiteral("FB");
}

// The library code decides the kind of stem, but a nine-digit one takes the stem from the working
// code: library "010101001" with working code "010101001007" gives "010101001". The old serial is
// thereby cut off, and a repeated run finds the same stem.
QString prefixOf(TObjectNode* ABill) {
    const QString library = ABill->DataValues().Code;
    const QString working = ABill->View->GetCode();
    qint64 number = 0;
    if (library.size() == 9 && rtl::TryStrToInt64(library, number) && number > 0)
        return working.left(9);
    auto* unit = dynamic_cast<model::TStructNode*>(ABill->StructNode());
    // A library code of nine or more characters that starts with no digit is the stem itself and
    // beats BillPrefix. The size test comes first, so at(0) is never asked of an empty string.
    if (unit && !unit->BillPrefix.isEmpty())
        return library.size() > 8 && !library.at(0).isDigit() ? library : unit->BillPrefix;
    return bidPrefix(unit ? unit->BidStr : QString());
}

// At least three digits: 7 gives "007", 42 gives "042", and 1000 simply grows to four.
QString serialText(int ACounter) {
    if (ACounter < 10)
        return QStringLiteral("00") + QString::number(ACounter);
    if (ACounter < 100)
        return QStringLiteral("0") + QString::number(ACounter);
    return QString::number(ACounter);
}

// Stems A, B, A in tree order become A001, B001, A002. An analysis node is skipped with all below
// it, while bills nested in bills are counted. AParent itself is not renumbered.
void renumber(TObjectNode* AParent, QHash<QString, int>& ACounters) {
    for (int i = 0; i < AParent->NodeCount(); ++i) {
        TObjectNode* n = AParent->Nodes(i);
        if (n->IsAnalysis())
            continue;
        if (n->Attrib == model::saBill) {
            const QString prefix = prefixOf(n);
            const int counter = ACounters.value(prefix, 0) + 1;
            ACounters.insert(prefix, counter);
            n->View->SetCode(prefix + serialText(counter));
        }
        renumber(n, ACounters);
    }
}

void renumberTrades(TObjectNode* AParent) {
    for (int i = 0; i < AParent->NodeCount(); ++i) {
        TObjectNode* n = AParent->Nodes(i);
        if (n->NodeType != model::ntStruct)
            continue;
        // Numbering comes before the descent, so a trade nested in another is renumbered
        // afterwards with counters of its own.
        if (n->Attrib == model::saPro)
            RenumberBillCodes(n);
        renumberTrades(n);
    }
}

}  // namespace

void RenumberBillCodes(TObjectNode* ANode) {
    if (!ANode)
        return;
    QHash<QString, int> counters;
    renumber(ANode, counters);
}

void ApplyReorderSerialNumber(documents::TProjectFile* AFile, bool AWholeProject) {
    model::TStructNode* root = AFile ? AFile->StructRoot() : nullptr;
    if (!root)
        return;
    root->LoadAllSheetsByLazy();
    if (AWholeProject)
        RenumberBillCodes(root);
    else
        renumberTrades(root);
}

}  // namespace qv::tools::editing
