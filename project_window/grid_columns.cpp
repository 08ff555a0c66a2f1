/*
 * Translates a planned column's class and alignment into the grid's column kind and Qt's flags,
 * without any state. Both switches end in a default, so a value without its own case becomes a
 * left-aligned text column.
 */
#include "project_window/grid_columns.h"

namespace qv::project_window {

app::TColumnKind ColumnKindOf(TColumnClass c) {
    switch (c) {
    case TColumnClass::Currency: return app::TColumnKind::Number;
    case TColumnClass::Check: return app::TColumnKind::Check;
    case TColumnClass::Button: return app::TColumnKind::ButtonEdit;
    case TColumnClass::Character: return app::TColumnKind::Character;
    case TColumnClass::Pick: return app::TColumnKind::PickList;
    default: return app::TColumnKind::Text;
    }
}

// The model's value gives the horizontal side; each result adds vertical centring.
Qt::Alignment ColumnAlignment(model::TAlignment a) {
    switch (a) {
    case model::taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case model::taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace qv::project_window
