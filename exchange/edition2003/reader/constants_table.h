#pragma once
// The constants table "常量表": unit names and symbols, named constants, and the binding of
// the 2003 parser to the registry.

#include "exchange/edition2003/reader/field_factory.h"
#include "exchange/edition2003/reader/math_parser.h"

namespace qv::edition2003 {

class TOrvikMathParser : public TOrvikFieldFactory {
public:
    explicit TOrvikMathParser(TOrvikFieldControl* control);

    TOrvikFieldControl* Control;
    TMathParser Parser;
    int ErrorCode = -1;
    QString ErrorText;
    bool HasError = false;
    QStringList ConstNames, ConstValues;
    QStringList UnitSymbols, UnitNames;
    TOrvikFieldFactory* Context = nullptr;

    void Clear() override;
    bool ReadFields(TOrvikReader& reader, qint32& version, bool skipIdentity) override;

    QString RemoveUnitNames(const QString& expression) const;
    QString UnitSymbolsToNames(const QString& expression) const;

private:
    void getFeeVar(const QString& name, Extended& value, bool& valFound, QString& expr,
                   bool& exprFound, bool& found);
    void parseError(int code);
};

}  // namespace qv::edition2003
