#pragma once
// A JSON text whose object keys stay in the order they were written. Peers of the program
// read fields by position or compare texts, and QJsonDocument sorts keys, so protocol
// messages are written through this writer and only parsed with QJsonDocument.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

namespace qv::text {

class TJsonWriter {
public:
    enum class TCharset {
        Utf8,   // every character as it is; Bytes() gives UTF-8
        Ascii,  // every character outside printable ASCII as a \u escape
    };
    explicit TJsonWriter(TCharset ACharset = TCharset::Utf8) : FCharset(ACharset) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // Inside an object every value is preceded by its key.
    void Key(QStringView AKey);
    void String(QStringView AValue);
    // A number given as its text (the general formats of platform/rtl); written as it is.
    void Number(QStringView AText);
    void Bool(bool AValue);
    void Null();

    // A key and its value in one call.
    void Add(QStringView AKey, QStringView AValue) { Key(AKey); String(AValue); }
    void AddNumber(QStringView AKey, QStringView AText) { Key(AKey); Number(AText); }
    void AddBool(QStringView AKey, bool AValue) { Key(AKey); Bool(AValue); }
    void BeginObject(QStringView AKey) { Key(AKey); BeginObject(); }
    void BeginArray(QStringView AKey) { Key(AKey); BeginArray(); }

    const QString& Text() const { return FText; }
    QByteArray Bytes() const { return FText.toUtf8(); }

    // The quoted form of one string, quotes, backslashes and control characters escaped.
    static QString Quote(QStringView AValue, TCharset ACharset = TCharset::Utf8);

private:
    void BeforeValue();

    struct TLevel {
        bool Object = false;
        bool HasItems = false;
        bool KeyPending = false;
    };
    TCharset FCharset;
    QString FText;
    std::vector<TLevel> FLevels;
};

}  // namespace qv::text
