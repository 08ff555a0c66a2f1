/*
 * Chooses font colour, boldness and strike-out for the cells of a resource line from its
 * conversion mode, prices and amount rate. The mode gives the base colour first, and the later
 * column checks overwrite it, so their order decides which colour is seen.
 */
#include "project_window/resources/lines/line_look.h"

#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"

#include <cmath>

namespace qv::project_window::lines {

QColor LineModeColor(const model::TObjectNode* n) {
    switch (n->ExchangeMode) {
    case model::emtNew: return QColor(0, 0, 0xFF);
    case model::emtDelete: return QColor(0x80, 0, 0x80);
    case model::emtRepalce: return QColor(0, 0x80, 0);
    case model::emtByRepalce: return QColor(0, 0x80, 0x80);
    default: return n->GetHasExchange() ? QColor(0x80, 0x80, 0) : QColor();
    }
}

bool LineStruckOut(const model::TObjectNode* n) {
    return n->ExchangeMode == model::emtDelete || n->ExchangeMode == model::emtByRepalce ||
           n->ExchangeMode == model::emtByRepalceTong;
}

TCellLook ResourceLineLook(const model::TObjectNode* n, int col, bool readOnly, bool selected) {
    TCellLook l;
    if (readOnly && !selected)
        l.Background = InfoBackground();
    if (!n || !n->View)
        return l;
    l.Font = LineModeColor(n);
    if (col == 6) {
        // Prices within 1e-8 of each other count as equal and keep the mode colour: 10 against a
        // norm of 10 is unchanged, 10.5 turns bold red and 9.5 bold green.
        const double price = n->View->GetPriceOrDataPrice(), norm = n->View->GetDePrice();
        if (price > norm + 1e-8) {
            l.Font = Qt::red;
            l.Bold = true;
        } else if (price < norm - 1e-8) {
            l.Font = QColor(0, 0x80, 0);
            l.Bold = true;
        }
    }
    // Struck-out lines keep their mode colour here, whatever their rate.
    if (col == 8 && n->ExData && std::fabs(n->ExData->GetAmountRate() - 1) > 1e-8 && !LineStruckOut(n)) {
        l.Font = Qt::red;
        l.Bold = true;
    }
    return l;
}

}  // namespace qv::project_window::lines
