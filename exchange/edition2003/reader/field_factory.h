#pragma once
// The base of every stored object of the 2003 edition: the common stream header, loading one
// object from its stream of the compound file, and the reference interface through which
// expressions reach the object's values.

#include "exchange/edition2003/reader/values.h"

#include <QString>
#include <QStringList>

namespace qv::edition2003 {

class TOrvikFieldControl;
class TOrvikStorage;

class TOrvikFieldFactory {
public:
    explicit TOrvikFieldFactory(TOrvikFieldFactory* owner = nullptr);
    virtual ~TOrvikFieldFactory();
    TOrvikFieldFactory(const TOrvikFieldFactory&) = delete;
    TOrvikFieldFactory& operator=(const TOrvikFieldFactory&) = delete;

    TOrvikFieldFactory* Owner = nullptr;
    TOrvikFieldControl* FieldControl = nullptr;
    qint32 fFactoryType = 0;
    QString fFactoryName;
    qint32 fVersion = 41;
    QString fFactoryId;
    QStringList VariableNames;
    QStringList VariableRefs;
    QString fExtraText;

    virtual void Clear() {}
    // Reads the header (and, in subclasses, the object's fields); a damaged stream raises
    // EOrvikReadError, which LoadFromStream turns into false.
    virtual bool ReadFields(TOrvikReader& reader, qint32& version, bool skipIdentity);
    virtual void Notify(TOrvikFieldFactory* sender, int code, int extra);
    virtual void BuildVariables() {}
    virtual bool GetVariableValue(TOrvikFieldFactory* context, const QString& reference,
                                  QString& value);

    // Loads the object from its stream (or the stream "域工厂名" names).
    bool LoadFromStorageFile(const TOrvikStorage& storage, bool skipIdentity, bool readIndirect);
    // The same from a file: a .ys5 or an unpacked compound file, unpacked in memory.
    bool LoadFromStorageFile(const QString& fileName, bool skipIdentity, bool readIndirect);
    bool LoadFromStream(const QByteArray& stream, bool skipIdentity);

    void AddVariable(const QString& name, const QString& reference);
    void ClearVariables();
    void NotifyAll(TOrvikFieldFactory* sender, int code, int extra);
    void SetFactoryId(const QString& text);

    static bool MatchReference(const QString& key, const QString& reference, QString& fieldName);
    static bool SplitReference(const QString& text, QString& before, QString& after);
};

}  // namespace qv::edition2003
