#pragma once
// The model's string list: texts with an optional object link each, hashed lookups by text
// and by name (the part before "=" of a name=value line), and an integer-order sort.

#include "model/core/model_fwd.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

namespace qv::model {

class TtheStringList {
public:
    TtheStringList() = default;
    explicit TtheStringList(const QStringList& lines) { Assign(lines); }
    // Scripts hold model lists directly: a freed list is reported to a running script.
    ~TtheStringList();
    TtheStringList(const TtheStringList& other);
    TtheStringList(TtheStringList&&) = default;
    TtheStringList& operator=(const TtheStringList& other);
    TtheStringList& operator=(TtheStringList&&) = default;

    int Count() const { return int(fItems.size()); }
    // Empty text / nullptr for an index out of range; writes out of range are ignored.
    QString Strings(int index) const;
    // The text of a line within range, without a copy: for scans over every line.
    const QString& StringAt(int index) const { return fItems.at(index); }
    void Put(int index, const QString& text);
    void* Objects(int index) const;
    void PutObject(int index, void* object);

    int Add(const QString& text) { return AddObject(text, nullptr); }
    int AddObject(const QString& text, void* object);
    // Appends when the index is past the end.
    void Insert(int index, const QString& text) { InsertObject(index, text, nullptr); }
    void InsertObject(int index, const QString& text, void* object);
    void Delete(int index);
    void Clear();
    // Room for ACount lines, so that filling a list of known length allocates once.
    void Reserve(int ACount) { fItems.reserve(ACount); }
    // Lists refilled over and over, many of them with lines equal to another's (the fee
    // values of lines that repeat across a tree), share one store of lines; ASpare carries
    // the room of a store let go to the next list that is refilled, so that sharing makes
    // no allocation of its own. As Clear, where a list that shares its lines, or has no
    // room, takes the room ASpare holds.
    void ClearForRefill(TtheStringList& ASpare);
    // The lines of ASource in place of the list's own when they are equal, its own room
    // going to ASpare; false, with nothing done, when they differ or either list has objects.
    bool ShareEqualLines(const TtheStringList& ASource, TtheStringList& ASpare);
    void Exchange(int a, int b);
    void Move(int from, int to);

    // First index of the text (letter case ignored unless CaseSensitive), -1 when absent.
    int IndexOf(const QString& text) const;
    int IndexOfName(const QString& name) const;
    // As IndexOfName, but a list whose tables are not built is read through and builds none:
    // for one value read from each of many lists (a column summed over tens of thousands of
    // lines), where building tables for every list costs more than the reads.
    int IndexOfNameOnce(QStringView name) const;
    int IndexOfObject(const void* object) const;

    // name=value lines; a line without "=" has an empty name and no value.
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    QString Values(const QString& name) const;
    // Sets the value of the first line with that name (added when missing); an empty value
    // deletes the line.
    void SetValues(const QString& name, const QString& value);

    // Lines joined with CR LF, each line ended by CR LF.
    QString Text() const;
    // Splits at CR LF, LF or CR.
    void SetText(const QString& text);

    void Assign(const TtheStringList& source) { *this = source; }
    void Assign(const QStringList& lines);
    QStringList ToStringList() const;

    bool CaseSensitive() const { return fCaseSensitive; }
    void SetCaseSensitive(bool value);

    // Orders the lines by their integer values; lines that are not integers come first, in
    // their previous order. Equal values keep their order too (a stable sort).
    void Sort();

    // Clears the list, reads an integer count and that many strings. A damaged or short
    // stream raises the reader's error.
    bool LoadfromReader(filer::TReader& reader, int version);
    static void SavetoWriter(const TtheStringList& strings, filer::TWriter& writer, int version);
    static void SavetoWriter(const QStringList& strings, filer::TWriter& writer, int version);

    bool operator==(const TtheStringList& other) const;

    // A quick test before a scan for a name=value line by its name (letter case ignored):
    // false only when no line can have that name. Lists read from a stream answer true for
    // every name until they are cleared.
    bool MayHaveName(QStringView name) const { return MayHaveNameBit(NameBit(name)); }
    bool MayHaveNameBit(quint64 bits) const { return bits != 0 && (fNameBits & bits) == bits; }
    // The bits of a name in that test (all bits for a name whose case folding the test does
    // not follow); 0 for an empty name.
    static quint64 NameBit(QStringView name);

private:
    QString KeyOf(const QString& text) const;
    void Changed() { fHashesValid = false; }
    void BuildHashes() const;
    // The objects, one per line, are kept only once a line has one: most lists have none.
    QList<void*>& MakeObjects();

    QList<QString> fItems;
    std::unique_ptr<QList<void*>> fObjects;
    static constexpr int kLinearNameLines = 8;
    static constexpr quint8 kLinearLookups = 2;
    bool fCaseSensitive = false;
    mutable quint8 fLinearLookups = 0;
    mutable bool fHashesValid = false;
    // The bits of the names the lines have or had since the list was last cleared (a line
    // that goes keeps its bits): a line is looked for only where its name's bits are set.
    quint64 fNameBits = 0;
    mutable QHash<QString, int> fTextHash;  // key of a text -> first index
    mutable QHash<QString, int> fNameHash;  // key of a name -> first index
};

}  // namespace qv::model
