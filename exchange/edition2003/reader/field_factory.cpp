/*
 * Reads the header shared by stored objects and ties an object to the control it is registered
 * with. Loading goes from a storage to a stream name and on to LoadFromStream, which clears the
 * object and calls the virtual ReadFields; a read error ends as false. The destructor unregisters
 * the object, so that the control keeps no pointer to it.
 */
#include "exchange/edition2003/reader/field_factory.h"

#include "exchange/edition2003/reader/field_control.h"
#include "exchange/edition2003/reader/storage_file.h"

namespace qv::edition2003 {

TOrvikFieldFactory::TOrvikFieldFactory(TOrvikFieldFactory* owner) : Owner(owner) {}

TOrvikFieldFactory::~TOrvikFieldFactory() {
    if (FieldControl) FieldControl->UnregisterObject(this);
}

bool TOrvikFieldFactory::ReadFields(TOrvikReader& reader, qint32& version, bool skipIdentity) {
    // The order of the reads is the stream layout. With skipIdentity the values are still read, so
    // that the reader stands behind the header for whatever follows, but only the version is kept.
    // Assignments come after all the reads, so an error in the header changes none of these
    // fields.
    version = reader.ReadInteger();
    const qint32 type = reader.ReadInteger();
    const QString name = reader.ReadString();
    const QString id = reader.ReadString();
    QString extra;
    if (version >= 37) extra = reader.ReadString();
    fVersion = version;
    if (!skipIdentity) {
        fFactoryType = type;
        fFactoryName = name;
        fFactoryId = id;
        fExtraText = extra;
    }
    return true;
}

void TOrvikFieldFactory::Notify(TOrvikFieldFactory*, int, int) {}

bool TOrvikFieldFactory::GetVariableValue(TOrvikFieldFactory*, const QString&, QString&) {
    return false;
}

bool TOrvikFieldFactory::LoadFromStream(const QByteArray& stream, bool skipIdentity) {
    Clear();
    try {
        TOrvikReader reader(stream);
        qint32 version = 0;
        return ReadFields(reader, version, skipIdentity);
    } catch (const EOrvikReadError&) {
        return false;
    }
}

bool TOrvikFieldFactory::LoadFromStorageFile(const TOrvikStorage& storage, bool skipIdentity,
                                             bool readIndirect) {
    QString streamName = fFactoryName;
    if (readIndirect) {
        // A missing stream of this name is no error: the factory name, which must be set before
        // the call, is used. A damaged one fails the load.
        if (const auto indirect = storage.Stream(QStringLiteral("域工厂名"))) {
            try {
                TOrvikReader reader(*indirect);
                streamName = reader.ReadString();
            } catch (const EOrvikReadError&) {
                return false;
            }
        }
    }
    const auto stream = storage.Stream(streamName);
    if (!stream) return false;
    return LoadFromStream(*stream, skipIdentity);
}

bool TOrvikFieldFactory::LoadFromStorageFile(const QString& fileName, bool skipIdentity,
                                             bool readIndirect) {
    const auto storage = TOrvikStorage::Open(fileName);
    return storage && LoadFromStorageFile(*storage, skipIdentity, readIndirect);
}

void TOrvikFieldFactory::AddVariable(const QString& name, const QString& reference) {
    VariableNames.append(name);
    VariableRefs.append(reference);
}

void TOrvikFieldFactory::ClearVariables() {
    VariableNames.clear();
    VariableRefs.clear();
}

void TOrvikFieldFactory::NotifyAll(TOrvikFieldFactory* sender, int code, int extra) {
    if (FieldControl) FieldControl->NotifyAll(sender, code, extra);
}

void TOrvikFieldFactory::SetFactoryId(const QString& text) {
    // Blank text leaves the old id in place; other text is stored with its outer spaces.
    if (!text.trimmed().isEmpty()) fFactoryId = text;
}

bool TOrvikFieldFactory::MatchReference(const QString& key, const QString& reference,
                                        QString& fieldName) {
    // Bracket and dot enclose the key, so P1 matches [p1.Qty] but not [P12.Qty].
    if (!AnsiUpper(reference).contains(QLatin1Char('[') + AnsiUpper(key) + QLatin1Char('.')))
        return false;
    fieldName = AfterFirstDot(StripBrackets(reference));
    return true;
}

// Splits at the first dot: P1.Qty.x gives P1 and Qty.x. Without a dot both outputs keep their
// values.
bool TOrvikFieldFactory::SplitReference(const QString& text, QString& before, QString& after) {
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    before = text.left(dot);
    after = text.mid(dot + 1);
    return true;
}

}  // namespace qv::edition2003
