#include "model/hash_table.h"

#include "model/budget_utils.h"
#include "model/record_stream.h"

namespace qv::model {

QString THashTable::IdentityKey(int AAttrib, const QString& ACode, const QString& AName,
                                const QString& ASpecName, const QString& AUnits, bool ASplit,
                                int AOrigin, const QString& AMaterialCategory) {
    const QString sep = QStringLiteral("\\\\\\");
    return QStringLiteral("0") + sep + QString::number(AAttrib) + sep + ACode + sep + AName +
           sep + ASpecName + sep + AUnits + sep + QString::number(ASplit ? 1 : 0) + u'\\' +
           QString::number(AOrigin == 2 ? 2 : 0) + AMaterialCategory;
}

QString THashTable::GetGUIDByKey(const QString& AKey) {
    const qint32 position = KeyIndex.ValueOf(AKey);
    if (position >= 0 && position < Values.Count())
        return Values.Strings(position);
    const QString guid = NewGuidString();
    KeyIndex.Add(AKey, Values.Add(guid));
    return guid;
}

bool THashTable::LoadfromStream(QIODevice* AStream) {
    return LoadVersionedStream(AStream, [this](filer::TReader& r, int v) {
        return Values.LoadfromReader(r, v) && KeyIndex.LoadfromReader(r);
    });
}

bool THashTable::SaveToStream(QIODevice* AStream, int Aver) {
    return SaveVersionedStream(AStream, Aver, [&](filer::TWriter& w) {
        TtheStringList::SavetoWriter(Values, w, Aver);
        KeyIndex.SavetoWriter(w);
    });
}

}  // namespace qv::model
