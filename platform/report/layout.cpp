/*
 * Finds a page's band by name, ignoring case; the first match wins.
 */
#include "platform/report/layout.h"

namespace qv::rpt {

TLayoutBand* TLayoutPage::Band(const QString& name) {
    for (TLayoutBand& b : Bands)
        if (b.Name.compare(name, Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

}  // namespace qv::rpt
