/*
 * Draws prepared pages with QPainter and converts the stored colours and styles on the way.
 * RenderPage scales the painter so that coordinates stay in path units, then paints the objects in
 * list order, each as fill, content and frame. The content goes to text, richText or drawImage
 * depending on the kind of object. RenderPageImage sets up an image with the right size and
 * resolution and hands it to RenderPage. Font sizes depend on the device's logical resolution, so
 * that must be set before drawing starts.
 */
#include "platform/report/renderer.h"

#include "platform/report/fonts.h"

#include <QPainter>
#include <QAbstractTextDocumentLayout>
#include <QPainterPath>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace qv::rpt {

// The input holds red in its lowest byte and blue in the third, while QRgb wants them the other
// way round with alpha on top: 0x000000FF becomes 0xFFFF0000, opaque red. A top byte of FF marks a
// system colour whose index is in the low byte; an index without a case gives black.
uint32_t ColorToRgb(int32_t color) {
    const uint32_t c = uint32_t(color);
    if ((c & 0xFF000000u) == 0xFF000000u) {
        // System colours: the window and face colours as the program's skin draws them.
        switch (c & 0xFF) {
        case 5: return 0xFFFFFFFFu;   // clWindow
        case 15: return 0xFFF0F0F0u;  // clBtnFace
        default: return 0xFF000000u;
        }
    }
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Test this before filling: ColorToRgb has no transparent result and would turn 0x20000000 into
// opaque black.
bool IsTransparent(int32_t color) { return color == kNoColor || uint32_t(color) == 0x20000000u; }

// The comparison is exact, also for fractional values. A new style field has to be added here, or
// two styles that differ only in it will count as equal.
bool TTextStyle::operator==(const TTextStyle& o) const {
    return FontName == o.FontName && FontSize == o.FontSize && FontStyle == o.FontStyle &&
           FontColor == o.FontColor && Alignment == o.Alignment && FrameBits == o.FrameBits &&
           std::equal(SideWidths, SideWidths + 4, o.SideWidths) && FrameWidth == o.FrameWidth &&
           FrameColor == o.FrameColor && FrameStyle == o.FrameStyle && FillColor == o.FillColor &&
           Format == o.Format && FormatStr == o.FormatStr && LineSpacing == o.LineSpacing &&
           CharSpacing == o.CharSpacing &&
           GapX == o.GapX && GapY == o.GapY && RotationMode == o.RotationMode &&
           ShiftX == o.ShiftX && ShiftY == o.ShiftY && RotationDegrees == o.RotationDegrees;
}

namespace {

Qt::PenStyle penStyle(int s) {
    switch (s) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

void frames(QPainter& p, const TPreparedObject& o) {
    const TTextStyle& st = *o.Style;
    const QRectF r = o.Rect;
    QPen pen(QColor::fromRgba(ColorToRgb(st.FrameColor)));
    pen.setStyle(penStyle(st.FrameStyle));
    // Square caps reach half a pen width past each end, which closes the corners where two sides
    // meet.
    pen.setCapStyle(Qt::SquareCap);
    auto line = [&](double w, QPointF a, QPointF b) {
        // Qt draws a pen of width 0 one device pixel wide at any scale; the minimum keeps the line
        // in path units, so it scales with the page.
        pen.setWidthF(std::max(0.1, double(w)));
        p.setPen(pen);
        p.drawLine(a, b);
    };
    // SideWidths runs left, top, right, bottom. The diagonals take the common FrameWidth instead.
    if (st.FrameBits & frLeft) line(st.SideWidths[0], r.topLeft(), r.bottomLeft());
    if (st.FrameBits & frTop) line(st.SideWidths[1], r.topLeft(), r.topRight());
    if (st.FrameBits & frRight) line(st.SideWidths[2], r.topRight(), r.bottomRight());
    if (st.FrameBits & frBottom) line(st.SideWidths[3], r.bottomLeft(), r.bottomRight());
    if (st.FrameBits & frDiagUp) line(st.FrameWidth, r.bottomLeft(), r.topRight());
    if (st.FrameBits & frDiagDown) line(st.FrameWidth, r.topLeft(), r.bottomRight());
}

void text(QPainter& p, const TPreparedObject& o, double unitsPerInch) {
    if (o.Lines.isEmpty()) return;
    const TTextStyle& st = *o.Style;
    const QFont font = StyleFont(st, unitsPerInch, p.device()->logicalDpiY());
    p.setFont(font);
    p.setPen(QColor::fromRgba(ColorToRgb(st.FontColor)));
    const QFontMetricsF fm(font, p.device());
    // Metrics of the device font are in device units before the painter's scale; the font
    // was sized so that they equal path units.
    const double lineHeight = fm.height() + st.LineSpacing;
    const QRectF inner = o.Rect.adjusted(st.GapX, st.GapY, -st.GapX, -st.GapY);
    p.save();
    // The clip is half a unit larger than the box on each side, and it cuts off text that does not
    // fit.
    p.setClipRect(o.Rect.adjusted(-0.5, -0.5, 0.5, 0.5));
    const bool vertical = (st.Alignment & alVertical) || st.RotationDegrees != 0;
    if (vertical) {
        // An angle set in the style wins. Without one, RotationMode chooses between 90 and 45
        // degrees.
        const double degrees = st.RotationDegrees != 0 ? st.RotationDegrees : (st.RotationMode ? 90.0 : 45.0);
        p.translate(o.Rect.center());
        // QPainter turns clockwise for positive angles, so the minus makes the style's angles run
        // counterclockwise.
        p.rotate(-degrees);
        const QString all = o.Lines.join(QLatin1Char('\n'));
        // The diagonal is the longest line the box can hold, so this width suits any angle: a box
        // of 30 by 40 gives 50.
        const double w = std::hypot(o.Rect.width(), o.Rect.height());
        // The origin is now the centre of the box, and the shifts act along the turned axes. Gaps
        // and the alignment bits for sides play no part in this branch.
        p.drawText(QRectF(-w / 2 + st.ShiftX, -lineHeight * o.Lines.size() / 2 + st.ShiftY, w,
                          lineHeight * o.Lines.size()),
                   Qt::AlignCenter | Qt::TextDontClip, all);
        p.restore();
        return;
    }
    // The last line has no spacing below it. Three lines of font height 10 with spacing 2 take 12
    // * 3 - 2 = 34.
    const double total = lineHeight * o.Lines.size() - st.LineSpacing;
    double y = inner.top();
    // Text taller than the box starts above its top here and loses its first lines to the clip;
    // centred text loses equally at both ends.
    if (st.Alignment & alBottom) y = inner.bottom() - total;
    else if (st.Alignment & alMiddle) y = inner.top() + (inner.height() - total) / 2;
    // The low two bits hold the horizontal alignment as a value, so they are compared, not tested
    // as flags. Anything but right or centre is drawn from the left.
    const int h = st.Alignment & 3;
    for (const QString& line : o.Lines) {
        const double w = TextWidth(fm, st, line);
        double x = inner.left();
        if (h == alRight) x = inner.right() - w;
        else if (h == alCenter) x = inner.left() + (inner.width() - w) / 2;
        // Drawing at a point places the baseline there, so the ascent is added to the top of the
        // line.
        p.drawText(QPointF(x, y + fm.ascent()), line);
        y += lineHeight;
    }
    p.restore();
}

// Rich text: its runs (bold, italic, underline, colour, size) laid out in the object's box.
void richText(QPainter& p, const TPreparedObject& o, double unitsPerInch) {
    const TTextStyle& st = *o.Style;
    const double dpi = p.device()->logicalDpiY();
    QTextDocument doc;
    // QTextDocument has a margin of its own by default, which would shift the text away from the
    // gaps set in the style.
    doc.setDocumentMargin(0);
    doc.setDefaultFont(StyleFont(st, unitsPerInch, dpi));
    QTextCursor cursor(&doc);
    for (const TTextRun& r : o.Runs) {
        QTextCharFormat f;
        f.setFontWeight((r.FontStyle & 1) ? QFont::Bold : QFont::Normal);
        f.setFontItalic(r.FontStyle & 2);
        f.setFontUnderline(r.FontStyle & 4);
        // A run colour of 0 counts as not set and takes the colour of the style.
        f.setForeground(QColor::fromRgba(ColorToRgb(r.FontColor ? r.FontColor : st.FontColor)));
        if (r.FontSize > 0) f.setFontPointSize(r.FontSize * unitsPerInch / dpi);
        cursor.insertText(r.Text, f);
    }
    const QRectF inner = o.Rect.adjusted(st.GapX, st.GapY, -st.GapX, -st.GapY);
    // QTextDocument treats a negative width as no wrapping, which gaps wider than the box would
    // otherwise cause.
    doc.setTextWidth(std::max(1.0, inner.width()));
    p.save();
    // The clip uses box coordinates, so it must be set before the origin moves to the inner
    // corner.
    p.setClipRect(o.Rect);
    p.translate(inner.topLeft());
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, QColor::fromRgba(ColorToRgb(st.FontColor)));
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
}

}  // namespace

void RenderPage(QPainter& painter, const TPreparedPage& page, double unitsPerMm, double scale) {
    painter.save();
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const double unitsPerInch = unitsPerMm * 25.4;
    for (const TPreparedObject& o : page.Objects) {
        // An object without a style is left out completely, even if it has a picture, because
        // fill, text and frame all read the style.
        if (!o.Style) continue;
        const TTextStyle& st = *o.Style;
        if (!IsTransparent(st.FillColor)) painter.fillRect(o.Rect, QColor::fromRgba(ColorToRgb(st.FillColor)));
        if (o.Kind == TObjectKind::Picture) {
            if (!o.Picture.isNull()) painter.drawImage(o.Rect, o.Picture);
        } else if (o.Kind == TObjectKind::RichText && !o.Runs.isEmpty()) {
            richText(painter, o, unitsPerInch);
        } else {
            text(painter, o, unitsPerInch);
        }
        // The frame comes last so that neither the fill nor a picture covers it.
        if (st.FrameBits) frames(painter, o);
    }
    // Undoes the scale, so the caller can use the same painter for the next page without scales
    // multiplying.
    painter.restore();
}

QImage RenderPageImage(const TPreparedPage& page, double unitsPerMm, double dpi) {
    const double pxPerMm = dpi / 25.4;
    // Rounded to whole pixels: 210 mm at 150 dpi is 1240.16, so 1240 pixels.
    QImage img(int(std::lround(page.WidthMm() * pxPerMm)), int(std::lround(page.HeightMm() * pxPerMm)),
               QImage::Format_RGB32);
    // Text sizing reads the resolution from the device, so the image must carry it before the
    // painter is opened. 150 dpi is stored as 5906 dots per metre.
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new QImage holds undefined pixels until it is filled.
    img.fill(Qt::white);
    QPainter p(&img);
    RenderPage(p, page, unitsPerMm, pxPerMm / unitsPerMm);
    return img;
}

}  // namespace qv::rpt
