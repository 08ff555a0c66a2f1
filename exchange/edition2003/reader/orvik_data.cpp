#include "exchange/edition2003/reader/orvik_data.h"

namespace qv::edition2003 {

bool TOrvikData::LoadFromReader(TOrvikReader& r, qint32 v) {
    try {
        fBid = r.ReadInteger();
        fCode = r.ReadString();
        if (v >= 17) fCustomCode = r.ReadString();
        fsuffix = r.ReadString();
        fName = r.ReadString();
        fSpecName = r.ReadString();
        funits = r.ReadString();
        for (Extended* e : {&fValue0, &fAmount, &fprice, &fValue3, &frgf, &fValue5, &fclf,
                            &fValue7, &fjxf, &fValue9})
            *e = r.ReadExtended();
        fattrib = quint8(r.ReadInteger());
        fInt1 = r.ReadInteger();
        findentity = r.ReadString();
        fInt2 = r.ReadInteger();
        fInt3 = r.ReadInteger();
        fInt4 = r.ReadInteger();
        fFlag1 = quint8(r.ReadInteger());
        fDirectoryId = r.ReadString();
        fText1 = r.ReadString();
        fText2 = r.ReadString();
        fText3 = r.ReadString();
        if (v >= 2 && v < 12) {
            r.ReadBoolean();
            r.ReadInteger();
            r.ReadInteger();
            r.ReadBoolean();
            r.ReadString();
            r.ReadInteger();
        }
        if (v >= 2) {
            fText4 = r.ReadString();
            fText5 = r.ReadString();
        }
        if (v >= 2 && v < 12) {
            const qint32 n = r.ReadCount();
            for (qint32 i = 0; i < n; ++i)
                for (int k = 0; k < 4; ++k) r.ReadString();
        }
        if (v >= 7 && v < 12) {
            r.ReadBoolean();
            r.ReadInteger();
        }
        if (v >= 20) fInt5 = r.ReadInteger();
        return true;
    } catch (const EOrvikReadError&) {
        return false;
    }
}

void TOrvikData::Assign(const TOrvikData& s) {
    TOrvikObject* owner = Owner;
    *this = s;
    Owner = owner;
}

QString TradeLabel(quint8 projectStyle, int kindCode) {
    static const int defaults[] = {15, 12, 11, 14, 19, 20, 23, 24, 26, 25, 12, 38, 39, 40};
    const int style = projectStyle & 0x7F;
    const int own = style < 14 ? defaults[style] : 12;
    if (kindCode == own || kindCode < 0 || kindCode > 40) return {};
    switch (kindCode) {
        case 11: return QStringLiteral("装");
        case 12:
        case 13: return QStringLiteral("土");
        case 14: return QStringLiteral("房");
        case 15: return QStringLiteral("安");
        case 19: return QStringLiteral("公");
        case 20: return QStringLiteral("园");
        case 23: return QStringLiteral("市");
        case 24: return QStringLiteral("路");
        case 25: return QStringLiteral("人");
        case 26: return QStringLiteral("水");
        default: return {};
    }
}

}  // namespace qv::edition2003
