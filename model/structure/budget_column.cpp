/*
 * Owns the columns of one grid and moves them to and from a record: column version, count, the
 * columns, then the fixed count above version 2. Each column has its own allocation, so a pointer
 * from GetColumns survives added columns, but not a removal, an Assign or a reload.
 */
#include "model/structure/budget_column.h"

#include "platform/filer/filer.h"

namespace qv::model {

void TBudgetColumn::Assign(const TBudgetColumn& ASource) {
    // Clearing fColumns below would empty the source as well.
    if (&ASource == this)
        return;
    ColumnVersion = ASource.ColumnVersion;
    fColumns.clear();
    for (const auto& column : ASource.fColumns) {
        auto copy = std::make_unique<TColumn>();
        CopyColumn(*copy, *column);
        fColumns.push_back(std::move(copy));
    }
    FixedColumns = ASource.FixedColumns;
}

void TBudgetColumn::SetColumnCount(int ACount) {
    ACount = std::max(ACount, 0);
    while (GetColumnCount() > ACount)
        fColumns.pop_back();
    while (GetColumnCount() < ACount)
        fColumns.push_back(std::make_unique<TColumn>());
}

TColumn* TBudgetColumn::GetColumns(int AIndex) const {
    return AIndex >= 0 && AIndex < GetColumnCount() ? fColumns[size_t(AIndex)].get() : nullptr;
}

bool TBudgetColumn::LoadfromReader(filer::TReader& r, int AVer) {
    try {
        ColumnVersion = r.ReadInteger();
        // Bounded before anything is allocated: with 200 bytes left, 20 columns pass and 21 are
        // refused. The old columns are gone in both cases.
        const int count = r.ReadInteger();
        fColumns.clear();
        // A column takes well over ten bytes.
        if (count < 0 || count > r.BytesLeft() / 10)
            return false;
        SetColumnCount(count);
        for (auto& column : fColumns) {
            // ReadColumn leaves partial values behind on failure, so only a completely read column
            // is copied into the list.
            TColumn read;
            read.fTag = 0;
            if (!ReadColumn(read, r, AVer))
                return false;
            *column = read;
        }
        if (AVer > 2)
            FixedColumns = r.ReadInteger();
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

void TBudgetColumn::SavetoWriter(filer::TWriter& w, int AVer) const {
    w.WriteInteger(ColumnVersion);
    w.WriteInteger(GetColumnCount());
    for (const auto& column : fColumns)
        WriteColumn(*column, w, AVer);
    if (AVer > 2)
        w.WriteInteger(FixedColumns);
}

}  // namespace qv::model
