#include "model/hash_table.h"

#include "model/budget_utils.h"
#include "platform/filer/filer.h"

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
    filer::TReader r(AStream);
    try {
        const int version = ReadStreamVersion(r);
        if (!Values.LoadfromReader(r, version))
            return false;
        return KeyIndex.LoadfromReader(r);
    } catch (const filer::EReadError&) {
        return false;
    }
}

bool THashTable::SaveToStream(QIODevice* AStream, int Aver) {
    try {
        filer::TWriter w(AStream);
        w.WriteInteger(Aver);
        TtheStringList::SavetoWriter(Values, w, Aver);
        KeyIndex.SavetoWriter(w);
        w.FlushBuffer();
        return true;
    } catch (const filer::EWriteError&) {
        return false;
    }
}

}  // namespace qv::model
