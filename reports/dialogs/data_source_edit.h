#pragma once
// The edits of "设置数据源参数" without its widgets: the snapshot of the five data sources
// taken on opening and put back on Cancel, the level texts, the code choice to show, and the
// field changes, each applied to the list at once.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qv::documents {
class TDataSourceItem;
class TDataSourceList;
}  // namespace qv::documents

namespace qv::reports {

class TDataSourceEdit {
public:
    // Takes the snapshot of AList.
    explicit TDataSourceEdit(documents::TDataSourceList& AList);

    documents::TDataSourceList& List() const { return fList; }
    // Puts every field of every data source back as it was when the edit began.
    void Restore();

    // The row text of source AIndex: its kind's text when used, else "一级数据源" ...
    QString LevelText(int AIndex) const;
    // The first used source, -1 when none is.
    int FirstUsed() const;
    // The index of the first choice that begins with ACode; -1 when none does.
    static int CodeChoiceIndex(const QStringList& AChoices, const QString& ACode);
    // The type rows of a source with their check states (the code before "|" is in IndStrs).
    static bool TypeChecked(const documents::TDataSourceItem& ASource, const QString& ARow);

    // A new kind: the type choices become that kind's defaults; the checked codes stay.
    static void SetKind(documents::TDataSourceItem& ASource, int AKind);
    // The checked codes from scratch, in row order, from the rows checked.
    static void SetCheckedTypes(documents::TDataSourceItem& ASource, const QStringList& ACheckedRows);

private:
    documents::TDataSourceList& fList;
    QByteArray fSnapshot;
};

}  // namespace qv::reports
