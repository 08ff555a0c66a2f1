/*
 * Keeps the unit and constant lists and connects the formula parser to them and to the registry.
 * The constructor fills default lists and installs two callbacks: one sends variable lookups to
 * getFeeVar, the other sends error codes to parseError. getFeeVar answers from the constants first
 * and otherwise asks Control, passing Context along. The units play no part in that lookup; they
 * serve the two text conversions, which work on the expression string itself.
 */
#include "exchange/edition2003/reader/constants_table.h"

#include "exchange/edition2003/reader/field_control.h"

namespace qv::edition2003 {

TOrvikMathParser::TOrvikMathParser(TOrvikFieldControl* control) : Control(control) {
    fFactoryName = QStringLiteral("常量表");
    fFactoryType = 0;
    FieldControl = nullptr;
    // Names and symbols pair by index, 平米 with m2 for example, so both lists need the same order.
    // ConstNames and ConstValues pair the same way.
    UnitNames = {QStringLiteral("米"), QStringLiteral("平米"), QStringLiteral("立米"),
                 QStringLiteral("公斤"), QStringLiteral("吨"), QStringLiteral("只"),
                 QStringLiteral("根")};
    UnitSymbols = {QStringLiteral("m"), QStringLiteral("m2"), QStringLiteral("m3"),
                   QStringLiteral("kg"), QStringLiteral("t"), QStringLiteral("z"),
                   QStringLiteral("g")};
    ConstNames = {QStringLiteral("Pi")};
    ConstValues = {QStringLiteral("3.14")};
    // Both callbacks capture this, so the object must stay at its address for as long as Parser
    // may call them.
    Parser.OnGetFeeVar = [this](const QString& name, Extended& value, bool& valFound,
                                QString& expr, bool& exprFound, bool& found) {
        getFeeVar(name, value, valFound, expr, exprFound, found);
    };
    Parser.OnParseError = [this](int code) { parseError(code); };
}

void TOrvikMathParser::Clear() {
    UnitNames.clear();
    UnitSymbols.clear();
    ConstNames.clear();
    ConstValues.clear();
}

bool TOrvikMathParser::ReadFields(TOrvikReader& reader, qint32& version, bool skipIdentity) {
    if (!TOrvikFieldFactory::ReadFields(reader, version, skipIdentity)) return false;
    for (QStringList* list : {&UnitNames, &UnitSymbols, &ConstNames, &ConstValues}) {
        const qint32 n = reader.ReadCount();
        // Entries are appended, so those already in a list stay in front, and getFeeVar takes the
        // first match.
        for (qint32 i = 0; i < n; ++i) list->append(reader.ReadString());
    }
    return true;
}

QString TOrvikMathParser::RemoveUnitNames(const QString& expression) const {
    QString s = expression;
    for (const QString& name : UnitNames) s = ReplaceUnitWord(s, name, QString());
    return s;
}

QString TOrvikMathParser::UnitSymbolsToNames(const QString& expression) const {
    QString s = expression;
    for (qsizetype i = 0; i < UnitSymbols.size() && i < UnitNames.size(); ++i)
        s = ReplaceUnitWord(s, UnitSymbols[i], UnitNames[i]);
    return s;
}

void TOrvikMathParser::getFeeVar(const QString& name, Extended& value, bool& valFound,
                                 QString& expr, bool& exprFound, bool& found) {
    value = 0;
    valFound = exprFound = found = false;
    for (qsizetype i = 0; i < ConstNames.size(); ++i) {
        if (ConstNames[i].compare(name, Qt::CaseInsensitive) == 0) {
            found = valFound = true;
            Extended v = 0;
            // A constant whose value is absent or no number counts as 0 and is still reported as
            // found.
            value = i < ConstValues.size() && TextToExtended(ConstValues[i], v) ? v : 0;
            return;
        }
    }
    QString text;
    found = Control && Control->FindVariable(Context, name, text);
    Extended v = 0;
    if (found && TextToExtended(text, v)) {
        value = v;
        valFound = true;
    } else {
        // Text that is no plain number, such as 2+3, goes back to the parser as an expression.
        expr = text;
        exprFound = true;
    }
}

void TOrvikMathParser::parseError(int code) {
    ErrorCode = code;
    HasError = true;
    switch (code) {
        case 7: ErrorText = QStringLiteral("无效字符集"); break;
        case 8: ErrorText = QStringLiteral("引用自身或循环传递出错"); break;
        case 9: ErrorText = QStringLiteral("单位描述错误"); break;
        case 10: ErrorText = QStringLiteral("变量描述错误"); break;
        case 11: ErrorText = QStringLiteral("表达式为空"); break;
        default: ErrorText = QStringLiteral("表达式语法错误"); break;
    }
}

}  // namespace qv::edition2003
