#pragma once
// The library and entered data of one object of a budget book, and the trade labels that
// mark rations of another trade than the project's.

#include "exchange/edition2003/reader/values.h"

#include <QString>

namespace qv::edition2003 {

class TOrvikObject;

class TOrvikData {
public:
    explicit TOrvikData(TOrvikObject* owner = nullptr) : Owner(owner) {}

    TOrvikObject* Owner;
    qint32 fBid = -1;
    QString fCode, fCustomCode, fsuffix, fName, fSpecName, funits;
    Extended fValue0 = 0, fAmount = 0, fprice = 0, fValue3 = 0, frgf = 0, fValue5 = 0, fclf = 0,
             fValue7 = 0, fjxf = 0, fValue9 = 0;
    quint8 fattrib = 3;
    QString findentity;
    qint32 fInt1 = 0, fInt2 = 0, fInt3 = 0, fInt4 = 0;
    quint8 fFlag1 = 0;
    QString fDirectoryId, fText1, fText2, fText3, fText4, fText5;
    qint32 fInt5 = 0;

    // False when a read failed; the fields read so far keep their new values.
    bool LoadFromReader(TOrvikReader& reader, qint32 version);
    void Assign(const TOrvikData& source);
};

// The label of the kind code, empty when the code is the style's own ration kind (the style's
// highest bit is ignored) or lies outside the table.
QString TradeLabel(quint8 projectStyle, int kindCode);

}  // namespace qv::edition2003
