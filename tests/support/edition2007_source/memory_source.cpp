/*
 * Builds rows, sheets and structure nodes on the heap and walks them through handles. Each Add
 * function lets the parent's vector own the new object and returns a reference that stays valid
 * while the vector grows, because only the unique_ptr moves. MemorySource casts handles back to
 * objects in st, sh and row, which throw on a zero handle; its searches answer 0 when nothing is
 * found, and that ends a walk.
 */
#include "tests/support/edition2007_source/memory_source.h"

#include <QFile>
#include <stdexcept>

namespace qv::testsupport::e2007 {

MemRow& MemRow::Add(int AKind, const QString& AName, const QString& ACode) {
    auto r = std::make_unique<MemRow>();
    r->Kind = AKind;
    r->Name = AName;
    r->Code = ACode;
    r->ShownCode = ACode;
    // Without a name the key is absent rather than empty; RowText gives an empty text in both
    // cases.
    if (!AName.isEmpty())
        r->Values.insert(QStringLiteral("名称"), AName);
    r->Parent = this;
    Children.push_back(std::move(r));
    return *Children.back();
}

MemSheet& MemStruct::AddSheet(int AKind, const QString& ATitle) {
    auto s = std::make_unique<MemSheet>();
    s->Kind = AKind;
    s->Title = ATitle;
    Sheets.push_back(std::move(s));
    return *Sheets.back();
}

MemStruct& MemProject::AddNode(int AKind, const QString& AName, MemStruct* AParent, int ASpecialty) {
    auto n = std::make_unique<MemStruct>();
    n->Kind = AKind;
    n->Name = AName;
    n->Parent = AParent;
    n->Specialty = ASpecialty;
    Nodes.push_back(std::move(n));
    return *Nodes.back();
}

// Only Values is filled: RowName and RowCode of such a line are empty, and its texts are reached
// through RowText.
MemRow& MemProject::AddSummaryLine(const QString& AName, const QString& ACode, const QString& AUnits,
                                   const QString& ASpec) {
    auto r = std::make_unique<MemRow>();
    r->Values.insert(QStringLiteral("名称"), AName);
    r->Values.insert(QStringLiteral("编号"), ACode);
    r->Values.insert(QStringLiteral("单位"), AUnits);
    r->Values.insert(QStringLiteral("规格型号"), ASpec);
    SummaryLines.push_back(std::move(r));
    return *SummaryLines.back();
}

bool MemorySource::Open(const QString& APath) {
    // Path and bytes are recorded before OpenFails is looked at, so a refused open still leaves
    // both in the project.
    P->OpenedPath = APath;
    QFile f(APath);
    if (f.open(QIODevice::ReadOnly))
        P->OpenedBytes = f.readAll();
    return !P->OpenFails && f.isOpen();
}

MemorySource::H MemorySource::FirstStructNode() { return P->Nodes.empty() ? 0 : h(P->Nodes.front().get()); }

// The last node and a handle that is not in Nodes both give 0.
MemorySource::H MemorySource::NextStructNode(H ANode) {
    for (size_t i = 0; i + 1 < P->Nodes.size(); ++i)
        if (P->Nodes[i].get() == st(ANode))
            return h(P->Nodes[i + 1].get());
    return 0;
}

QString MemorySource::StructValue(H ANode, const QString& AName) {
    return AName == QStringLiteral("名称") ? st(ANode)->Name : QString();
}

MemorySource::H MemorySource::SheetByKind(H ANode, int AKind) {
    for (const auto& s : st(ANode)->Sheets)
        if (s->Kind == AKind)
            return h(s.get());
    return 0;
}

MemorySource::H MemorySource::SheetByTitle(H ANode, const QString& ATitle) {
    for (const auto& s : st(ANode)->Sheets)
        if (s->Title == ATitle)
            return h(s.get());
    return 0;
}

MemorySource::H MemorySource::RowChild(H ARow, int AIndex) {
    MemRow* r = row(ARow);
    // The sign is tested first, since a negative index cast to size_t would become a huge one.
    if (AIndex < 0 || size_t(AIndex) >= r->Children.size())
        throw std::out_of_range("no such child");
    return h(r->Children[size_t(AIndex)].get());
}

// Pre-order step: the first child, else the next sibling of the row or of its nearest ancestor
// that has one. With root(A(A1), B) the walk goes root, A, A1, B, 0; from A1 it climbs to A and
// finds B. It stops at the row without a parent, not at the row where the caller began.
MemorySource::H MemorySource::RowNextInTree(H ARow) {
    MemRow* r = row(ARow);
    if (!r->Children.empty())
        return h(r->Children.front().get());
    while (r && r->Parent) {
        const auto& siblings = r->Parent->Children;
        for (size_t i = 0; i + 1 < siblings.size(); ++i)
            if (siblings[i].get() == r)
                return h(siblings[i + 1].get());
        r = r->Parent;
    }
    return 0;
}

MemStruct* MemorySource::st(H AHandle) const {
    if (!AHandle)
        throw std::invalid_argument("no structure node");
    return reinterpret_cast<MemStruct*>(quintptr(AHandle));
}

MemSheet* MemorySource::sh(H AHandle) const {
    if (!AHandle)
        throw std::invalid_argument("no sheet");
    return reinterpret_cast<MemSheet*>(quintptr(AHandle));
}

MemRow* MemorySource::row(H AHandle) const {
    if (!AHandle)
        throw std::invalid_argument("no row");
    return reinterpret_cast<MemRow*>(quintptr(AHandle));
}

QVariant MemorySource::value(H ARow, const QString& AName) const {
    const MemRow* r = row(ARow);
    // FailingRow is null by default and row never returns null, so no row fails unless a test
    // names one.
    if (r == P->FailingRow)
        throw std::runtime_error("the reader failed");
    return r->Values.value(AName);
}

}  // namespace qv::testsupport::e2007
