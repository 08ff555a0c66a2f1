/*
 * Builds JSON text by appending to one string while a stack of levels records what each open
 * object or array still expects. Commas come from two places: Key writes them between the members
 * of an object, BeforeValue between the items of an array. Begin and end calls must therefore pair
 * up, and each value inside an object must follow its own Key call.
 */
#include "platform/text/json_writer.h"

#include <QtGlobal>

namespace qv::text {

namespace {

void AppendUnicodeEscape(QString& AOut, char16_t ACode)
{
    static const char kHex[] = "0123456789abcdef";
    AOut += QLatin1String("\\u");
    AOut += QLatin1Char(kHex[(ACode >> 12) & 0xF]);
    AOut += QLatin1Char(kHex[(ACode >> 8) & 0xF]);
    AOut += QLatin1Char(kHex[(ACode >> 4) & 0xF]);
    AOut += QLatin1Char(kHex[ACode & 0xF]);
}

}  // namespace

QString TJsonWriter::Quote(QStringView AValue, TCharset ACharset)
{
    QString out;
    out.reserve(AValue.size() + 2);
    out += QLatin1Char('"');
    for (QChar ch : AValue) {
        const char16_t code = ch.unicode();
        switch (code) {
        // The continue statements go on to the next character of the for loop, past the general
        // test below the switch.
        case u'"': out += QLatin1String("\\\""); continue;
        case u'\\': out += QLatin1String("\\\\"); continue;
        case u'\b': out += QLatin1String("\\b"); continue;
        case u'\f': out += QLatin1String("\\f"); continue;
        case u'\n': out += QLatin1String("\\n"); continue;
        case u'\r': out += QLatin1String("\\r"); continue;
        case u'\t': out += QLatin1String("\\t"); continue;
        default: break;
        }
        // In Ascii mode 0x7F is escaped too, as the printable range ends at 0x7E.
        if (code < 0x20 || (ACharset == TCharset::Ascii && code > 0x7E))
            // Characters beyond the BMP arrive as two UTF-16 units and leave as two escapes,
            // which is how JSON spells them.
            AppendUnicodeEscape(out, code);
        else
            out += ch;
    }
    out += QLatin1Char('"');
    return out;
}

void TJsonWriter::BeforeValue()
{
    if (FLevels.empty())
        return;
    TLevel& level = FLevels.back();
    if (level.Object) {
        Q_ASSERT_X(level.KeyPending, "TJsonWriter", "a value inside an object needs its key");
        // The key has already written the comma and colon. Clearing the flag here lets the next
        // Key call through once this value, nested or not, is done.
        level.KeyPending = false;
        return;
    }
    if (level.HasItems)
        FText += QLatin1Char(',');
    level.HasItems = true;
}

void TJsonWriter::Key(QStringView AKey)
{
    Q_ASSERT_X(!FLevels.empty() && FLevels.back().Object && !FLevels.back().KeyPending,
               "TJsonWriter", "a key belongs inside an object, once per value");
    TLevel& level = FLevels.back();
    if (level.HasItems)
        FText += QLatin1Char(',');
    level.HasItems = true;
    level.KeyPending = true;
    FText += Quote(AKey, FCharset);
    FText += QLatin1Char(':');
}

void TJsonWriter::BeginObject()
{
    // Must run before the push: it settles the comma or pending key of the enclosing level, not of
    // the new one.
    BeforeValue();
    FText += QLatin1Char('{');
    FLevels.push_back({true, false, false});
}

void TJsonWriter::EndObject()
{
    Q_ASSERT(!FLevels.empty() && FLevels.back().Object);
    FLevels.pop_back();
    FText += QLatin1Char('}');
}

void TJsonWriter::BeginArray()
{
    BeforeValue();
    FText += QLatin1Char('[');
    FLevels.push_back({false, false, false});
}

void TJsonWriter::EndArray()
{
    Q_ASSERT(!FLevels.empty() && !FLevels.back().Object);
    FLevels.pop_back();
    FText += QLatin1Char(']');
}

void TJsonWriter::String(QStringView AValue)
{
    BeforeValue();
    FText += Quote(AValue, FCharset);
}

void TJsonWriter::Number(QStringView AText)
{
    BeforeValue();
    // Neither quoted nor checked, so the caller has to pass text that is a valid JSON number.
    FText += AText;
}

void TJsonWriter::Bool(bool AValue)
{
    BeforeValue();
    FText += AValue ? QLatin1String("true") : QLatin1String("false");
}

void TJsonWriter::Null()
{
    BeforeValue();
    FText += QLatin1String("null");
}

}  // namespace qv::text
