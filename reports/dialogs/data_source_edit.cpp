/*
 * Edits a list of data sources in place while holding a serialized copy of it. The constructor
 * writes the list to bytes and Restore reads them back into the same list, so the object has to be
 * built before the first change. The static helpers work on one source and take no part in the
 * snapshot.
 */
#include "reports/dialogs/data_source_edit.h"

#include "documents/records/data_source_list.h"
#include "model/core/shared_tables.h"
#include "reports/build_context.h"

#include <QBuffer>

namespace qv::reports {

namespace {
// The row "12 | abc" gives "12", and a row without a bar is its own code, so stored bare codes and
// full choice rows compare alike.
QString codeOf(const QString& ARow) { return ARow.section(u'|', 0, 0).trimmed(); }
}  // namespace

TDataSourceEdit::TDataSourceEdit(documents::TDataSourceList& AList) : fList(AList) {
    QBuffer buffer(&fSnapshot);
    buffer.open(QIODevice::WriteOnly);
    fList.SavetoStream(&buffer);
}

void TDataSourceEdit::Restore() {
    QBuffer buffer(&fSnapshot);
    buffer.open(QIODevice::ReadOnly);
    fList.LoadfromStream(&buffer);
}

QString TDataSourceEdit::LevelText(int AIndex) const {
    static const char* const kLevels[] = {"一级数据源", "二级数据源", "三级数据源", "四级数据源", "五级数据源"};
    const documents::TDataSourceItem* s = fList.GetItems(AIndex);
    if (s && s->Used)
        return model::ReportDataKindName(s->Kind);
    // An unused or null source falls back to its level caption; an index outside 0 to 4 gives an
    // empty text.
    return AIndex >= 0 && AIndex < 5 ? QString::fromUtf8(kLevels[AIndex]) : QString();
}

int TDataSourceEdit::FirstUsed() const {
    for (int i = 0; i < fList.GetItemCount(); ++i)
        if (fList.GetItems(i) && fList.GetItems(i)->Used)
            return i;
    return -1;
}

int TDataSourceEdit::CodeChoiceIndex(const QStringList& AChoices, const QString& ACode) {
    for (int i = 0; i < AChoices.size(); ++i)
        if (AChoices[i].startsWith(ACode))
            return i;
    return -1;
}

bool TDataSourceEdit::TypeChecked(const documents::TDataSourceItem& ASource, const QString& ARow) {
    const QString code = codeOf(ARow);
    for (int i = 0; i < ASource.IndStrs.Count(); ++i)
        if (codeOf(ASource.IndStrs.Strings(i)) == code)
            return true;
    return false;
}

void TDataSourceEdit::SetKind(documents::TDataSourceItem& ASource, int AKind) {
    // A negative kind, such as the index of a combo without a selection, leaves the source as it
    // was.
    if (AKind < 0)
        return;
    ASource.Kind = AKind;
    ASource.IndStrChoices.Assign(DefaultTypeChoices(AKind));
}

void TDataSourceEdit::SetCheckedTypes(documents::TDataSourceItem& ASource, const QStringList& ACheckedRows) {
    QStringList codes;
    for (const QString& row : ACheckedRows)
        codes << codeOf(row);
    ASource.IndStrs.Assign(codes);
}

}  // namespace qv::reports
