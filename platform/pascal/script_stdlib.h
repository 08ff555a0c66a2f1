#pragma once
// The C++ side of the standard classes, for host functions that take or give them
// (a TStringList of nodes, a TMemoryStream of rules). Host code reaches them through
// the helpers below, which refuse objects that are not of the standard kind.

#include "platform/pascal/script_value.h"

#include <QList>

namespace qv::pascal {

// Every object the standard classes make.
class TStdObject {
public:
    TStdObject();
    virtual ~TStdObject();
    TStdObject(const TStdObject&) = delete;
    TStdObject& operator=(const TStdObject&) = delete;
};

// Exception and its descendants: the message is the first field (raise reads it there).
struct TExceptionObject {
    QString Message;
};

class TComponentObject : public TStdObject {
public:
    ~TComponentObject() override;
    QString Name;
    qint64 Tag = 0;
    TComponentObject* Owner = nullptr;
    std::vector<TComponentObject*> Components;   // owned
    TScriptClass* Class = nullptr;
};

class TStringsObject : public TStdObject {
public:
    QList<QByteArray> Items;     // ANSI strings (code page 936)
    QList<TValue> Objects;       // parallel to Items
    bool Sorted = false;
    int Duplicates = 0;          // dupIgnore, dupAccept, dupError
    bool CaseSensitive = false;
    char Delimiter = ',';
    char QuoteChar = '"';
    char NameValueSeparator = '=';

    int Add(const QByteArray& s, const TValue& object = TValue::Nil());
    int IndexOf(const QByteArray& s) const;
    bool Find(const QByteArray& s, int& index) const;
    void Sort();
    QByteArray Text() const;
    void SetText(const QByteArray& text);
    QByteArray DelimitedText(char delimiter) const;
    void SetDelimitedText(const QByteArray& text, char delimiter);
    int Compare(const QByteArray& a, const QByteArray& b) const;
};

class TStreamObject : public TStdObject {
public:
    QByteArray Data;
    qint64 Position = 0;
};

// Null when the object is not a live standard object of that kind.
TStringsObject* AsStrings(void* object);
TStreamObject* AsStream(void* object);

}  // namespace qv::pascal
