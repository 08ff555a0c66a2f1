/*
 * Gives each resource identity one GUID text: IdentityKey joins the fields into a key,
 * GetGUIDByKey finds or creates the GUID for it, and the stream methods store both containers
 * together, since KeyIndex holds positions in Values.
 */
#include "model/hash_table.h"

#include "model/budget_utils.h"
#include "model/record_stream.h"

namespace qv::model {

QString THashTable::IdentityKey(int AAttrib, const QString& ACode, const QString& AName,
                                const QString& ASpecName, const QString& AUnits, bool ASplit,
                                int AOrigin, const QString& AMaterialCategory) {
    // Built in one allocation: it runs for every new summary line.
    const QLatin1String sep("\\\\\\");
    QString key;
    key.reserve(32 + ACode.size() + AName.size() + ASpecName.size() + AUnits.size() +
                AMaterialCategory.size());
    // Attribute 2, code C1, name Sand, empty size, unit t, no split and origin 1 give
    // 0\\\2\\\C1\\\Sand\\\\\\t\\\0\0; only origin 2 changes the last digit.
    key += u'0';
    key += sep;
    key += QString::number(AAttrib);
    key += sep;
    key += ACode;
    key += sep;
    key += AName;
    key += sep;
    key += ASpecName;
    key += sep;
    key += AUnits;
    key += sep;
    key += ASplit ? u'1' : u'0';
    key += u'\\';
    key += AOrigin == 2 ? u'2' : u'0';
    key += AMaterialCategory;
    return key;
}

QString THashTable::GetGUIDByKey(const QString& AKey) {
    const qint32 position = KeyIndex.ValueOf(AKey);
    // A position outside Values counts as not found and leads to a new GUID.
    if (position >= 0 && position < Values.Count())
        return Values.Strings(position);
    const QString guid = NewGuidString();
    // Values.Add runs first because its result is the position stored under the key.
    KeyIndex.Add(AKey, Values.Add(guid));
    return guid;
}

bool THashTable::LoadfromStream(QIODevice* AStream) {
    return LoadVersionedStream(AStream, [this](filer::TReader& r, int v) {
        // Reads in the order SaveToStream writes; if Values fails, KeyIndex is not read.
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
