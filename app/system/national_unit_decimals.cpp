/*
 * Expands a fixed table of unit names and decimals into exchange-rate rows, building a new list on
 * each call.
 */
#include "app/system/national_unit_decimals.h"

#include "app/system/client_system.h"

namespace qv::app {

QList<TUnitExchangeRate> NationalUnitDecimals() {
    static const struct {
        const char* Units;
        int Decimals;
    } rows[] = {
        {"t", 3},    {"吨", 3},    {"m", 2},    {"米", 2},    {"m2", 2},   {"平方米", 2}, {"m3", 2},
        {"立方米", 2}, {"kg", 2},   {"千克", 2},  {"个", 0},    {"件", 0},   {"根", 0},    {"组", 0},
        {"系统", 0},  {"项", 0},    {"台", 0},    {"套", 0},    {"樘", 0},   {"块", 0},    {"座", 0},
        {"处", 0},    {"只", 0},    {"副", 0},    {"支", 0},    {"株", 0},   {"扇", 0},    {"条", 0},
        {"片", 0},    {"对", 0},    {"张", 0},    {"口", 0},    {"樘(扇)", 0}, {"部", 0},   {"榀", 0},
    };
    QList<TUnitExchangeRate> out;
    for (const auto& r : rows) {
        TUnitExchangeRate u;
        // Both sides get the same unit and decimals, so "t" becomes a row from t to t with rate 1
        // and 3 decimals on either side.
        u.unita = u.unitb = QString::fromUtf8(r.Units);
        u.rate = 1;
        u.posa = u.posb = r.Decimals;
        out << u;
    }
    return out;
}

}  // namespace qv::app
