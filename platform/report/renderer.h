#pragma once
// The one renderer of prepared pages: screen, printer, PDF and pictures all draw through it.

#include "platform/report/prepared.h"

#include <QImage>

class QPainter;

namespace qv::rpt {

// Draws a page with its top-left corner at the painter's origin, scale device units per
// path unit; the painter's device decides the font resolution.
void RenderPage(QPainter& painter, const TPreparedPage& page, double unitsPerMm, double scale);

// A picture of a page at dpi dots per inch on white.
QImage RenderPageImage(const TPreparedPage& page, double unitsPerMm, double dpi);

}  // namespace qv::rpt
