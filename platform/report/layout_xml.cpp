/*
 * Saves a layout report as XML and loads it back. WriteLayoutXml nests the report as root, page,
 * band and object, with styles, highlights, runs, pictures and scripts below. TReader rebuilds the
 * same tree, its methods calling each other downwards while they move one shared stream forward.
 * Attribute and element names stand as literals on both sides, so a name changed in a writer must
 * change in its reader too. A missing attribute takes a fallback and an unknown element is
 * skipped, but a stream error makes ReadLayoutXml drop all it has read.
 */
#include "platform/report/layout_xml.h"

#include "platform/rtl/rtl.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace qv::rpt {

namespace {

// ReadLayoutXml refuses files with a higher number than this. A new attribute or element does not
// by itself need a raise, since a reader that does not know it passes over it.
constexpr int kLayoutXmlVersion = 1;

// Seventeen digits: a double read back is the one written.
QString num(double v) { return rtl::FloatToStrG(v, 17); }
// Callers cast 32-bit values to qint64 because an int converts equally well to double and to
// qint64, which would leave the call ambiguous between the two overloads.
QString num(qint64 v) { return rtl::IntToStr(v); }
QString flag(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }

// ---- writing ----------------------------------------------------------------------------

void writeLines(QXmlStreamWriter& w, const char* name, const QStringList& lines) {
    // An empty list leaves no element; the reader's list then simply stays empty.
    if (lines.isEmpty())
        return;
    w.writeStartElement(QLatin1String(name));
    for (const QString& l : lines)
        w.writeTextElement(QStringLiteral("l"), l);
    w.writeEndElement();
}

// Everything is an attribute here, so style() can read the whole element from its start tag. The
// style is written inside each object that uses it: two objects sharing one TStylePtr come back
// with two equal but separate styles.
void writeStyle(QXmlStreamWriter& w, const TTextStyle& s) {
    w.writeStartElement(QStringLiteral("style"));
    w.writeAttribute(QStringLiteral("font"), s.FontName);
    w.writeAttribute(QStringLiteral("size"), num(s.FontSize));
    w.writeAttribute(QStringLiteral("fontstyle"), num(qint64(s.FontStyle)));
    w.writeAttribute(QStringLiteral("color"), num(qint64(s.FontColor)));
    w.writeAttribute(QStringLiteral("align"), num(qint64(s.Alignment)));
    w.writeAttribute(QStringLiteral("frame"), num(qint64(s.FrameBits)));
    // reals() splits this at the commas, so the numbers themselves must contain none. Widening a
    // float to double and narrowing it again on reading keeps its value.
    w.writeAttribute(QStringLiteral("sides"), QStringLiteral("%1,%2,%3,%4")
                                                  .arg(num(double(s.SideWidths[0])), num(double(s.SideWidths[1])),
                                                       num(double(s.SideWidths[2])), num(double(s.SideWidths[3]))));
    w.writeAttribute(QStringLiteral("framewidth"), num(s.FrameWidth));
    w.writeAttribute(QStringLiteral("framecolor"), num(qint64(s.FrameColor)));
    w.writeAttribute(QStringLiteral("framestyle"), num(qint64(s.FrameStyle)));
    w.writeAttribute(QStringLiteral("fill"), num(qint64(s.FillColor)));
    w.writeAttribute(QStringLiteral("format"), num(qint64(s.Format)));
    w.writeAttribute(QStringLiteral("formatstr"), s.FormatStr);
    w.writeAttribute(QStringLiteral("linespacing"), num(qint64(s.LineSpacing)));
    w.writeAttribute(QStringLiteral("charspacing"), num(qint64(s.CharSpacing)));
    w.writeAttribute(QStringLiteral("gap"), QStringLiteral("%1,%2").arg(num(qint64(s.GapX)), num(qint64(s.GapY))));
    w.writeAttribute(QStringLiteral("rotation"), num(qint64(s.RotationMode)));
    w.writeAttribute(QStringLiteral("shift"), QStringLiteral("%1,%2").arg(num(qint64(s.ShiftX)), num(qint64(s.ShiftY))));
    w.writeAttribute(QStringLiteral("degrees"), num(s.RotationDegrees));
    w.writeEndElement();
}

// QXmlStreamWriter accepts attributes only directly after the start tag, so a new attribute has to
// go above the text element, the first child.
void writeObject(QXmlStreamWriter& w, const TLayoutObject& o) {
    w.writeStartElement(QStringLiteral("object"));
    w.writeAttribute(QStringLiteral("name"), o.Name);
    w.writeAttribute(QStringLiteral("kind"), num(qint64(o.Kind)));
    w.writeAttribute(QStringLiteral("rect"), QStringLiteral("%1,%2,%3,%4")
                                                 .arg(num(o.Rect.x()), num(o.Rect.y()), num(o.Rect.width()),
                                                      num(o.Rect.height())));
    w.writeAttribute(QStringLiteral("flags"), num(qint64(o.Flags)));
    w.writeAttribute(QStringLiteral("stretchmax"), flag(o.StretchMax));
    w.writeAttribute(QStringLiteral("html"), flag(o.Html));
    w.writeAttribute(QStringLiteral("unitcondition"), o.UnitCondition);
    w.writeAttribute(QStringLiteral("unitvariable"), o.UnitVariable);
    w.writeAttribute(QStringLiteral("mycode"), o.MyCode);
    w.writeAttribute(QStringLiteral("tag"), o.Tag);
    w.writeAttribute(QStringLiteral("datafield"), o.DataField);
    w.writeAttribute(QStringLiteral("bandalign"), num(qint64(o.BandAlign)));
    w.writeTextElement(QStringLiteral("text"), o.Text);
    // A null style is left out, and object() then supplies a default TTextStyle, so the null
    // itself does not survive a round trip.
    if (o.Style)
        writeStyle(w, *o.Style);
    for (const THighlight& h : o.Highlights) {
        w.writeStartElement(QStringLiteral("highlight"));
        w.writeAttribute(QStringLiteral("condition"), h.Condition);
        w.writeAttribute(QStringLiteral("fontstyle"), num(qint64(h.FontStyle)));
        w.writeAttribute(QStringLiteral("color"), num(qint64(h.FontColor)));
        w.writeAttribute(QStringLiteral("back"), num(qint64(h.BackColor)));
        w.writeAttribute(QStringLiteral("formatstr"), h.FormatStr);
        w.writeAttribute(QStringLiteral("frame"), num(qint64(h.FrameBits)));
        w.writeAttribute(QStringLiteral("text"), h.Text);
        w.writeAttribute(QStringLiteral("align"), num(qint64(h.Alignment)));
        w.writeEndElement();
    }
    // The run's text is the element's content rather than an attribute, so its three attributes
    // must be written before writeCharacters closes the start tag.
    for (const TTextRun& r : o.Runs) {
        w.writeStartElement(QStringLiteral("run"));
        w.writeAttribute(QStringLiteral("fontstyle"), num(qint64(r.FontStyle)));
        w.writeAttribute(QStringLiteral("color"), num(qint64(r.FontColor)));
        w.writeAttribute(QStringLiteral("size"), num(r.FontSize));
        w.writeCharacters(r.Text);
        w.writeEndElement();
    }
    // XML text cannot carry raw bytes, so the image is encoded as PNG in memory and then as
    // base64. A null picture gets no element and reads back as null.
    if (!o.Picture.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        o.Picture.save(&buffer, "PNG");
        w.writeTextElement(QStringLiteral("picture"), QString::fromLatin1(png.toBase64()));
    }
    writeLines(w, "script", o.Script);
    w.writeEndElement();
}

void writeBand(QXmlStreamWriter& w, const TLayoutBand& b) {
    w.writeStartElement(QStringLiteral("band"));
    // The enum's number is what gets stored, so renumbering TBandKind would change the meaning of
    // files already saved. The same holds for an object's kind.
    w.writeAttribute(QStringLiteral("kind"), num(qint64(b.Kind)));
    w.writeAttribute(QStringLiteral("name"), b.Name);
    w.writeAttribute(QStringLiteral("top"), num(b.Top));
    w.writeAttribute(QStringLiteral("height"), num(b.Height));
    w.writeAttribute(QStringLiteral("dataset"), b.DataSet);
    w.writeAttribute(QStringLiteral("condition"), b.Condition);
    w.writeAttribute(QStringLiteral("hidecondition"), b.HideCondition);
    w.writeAttribute(QStringLiteral("visible"), flag(b.Visible));
    w.writeAttribute(QStringLiteral("onfirstpage"), flag(b.OnFirstPage));
    w.writeAttribute(QStringLiteral("onlastpage"), flag(b.OnLastPage));
    w.writeAttribute(QStringLiteral("newpageperrow"), flag(b.NewPagePerRow));
    w.writeAttribute(QStringLiteral("stretched"), flag(b.Stretched));
    w.writeAttribute(QStringLiteral("repeatheader"), flag(b.RepeatHeader));
    w.writeAttribute(QStringLiteral("printifdetailempty"), flag(b.PrintIfDetailEmpty));
    w.writeAttribute(QStringLiteral("printchildifinvisible"), flag(b.PrintChildIfInvisible));
    writeLines(w, "script", b.Script);
    // Objects are written in vector order, and band() appends them as they come, so their order is
    // kept.
    for (const TLayoutObject& o : b.Objects)
        writeObject(w, o);
    w.writeEndElement();
}

// ---- reading ----------------------------------------------------------------------------

struct TReader {
    // Borrowed from the caller and shared by all methods. The attribute getters look at the
    // element the stream stands on, so a method must read its attributes before it moves to a
    // child or to the element's text.
    QXmlStreamReader& x;
    bool ok = true;

    // A missing attribute and an empty one both give an empty string; the typed getters below
    // build on that.
    QString text(const char* name) const { return x.attributes().value(QLatin1String(name)).toString(); }
    double real(const char* name, double fallback) const {
        double v = 0;
        return rtl::TryStrToFloat(text(name), v) ? v : fallback;
    }
    int32_t integer(const char* name, int32_t fallback) const { return rtl::StrToIntDef(text(name), fallback); }
    // Only "1" is true. Any other non-empty text, "true" included, is false even where the
    // fallback is true.
    bool boolean(const char* name, bool fallback) const {
        const QString t = text(name);
        return t.isEmpty() ? fallback : t == QLatin1String("1");
    }
    // Splits a comma list into numbers; callers check the count, since it may be shorter or longer
    // than they expect.
    QList<double> reals(const char* name) const {
        QList<double> out;
        // Empty parts vanish and the later values move up: "1,,3" gives two values, 1 and 3.
        for (const QString& part : text(name).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            double v = 0;
            // A part that is not a number counts as 0 and keeps its place, so "1,x,3" gives 1, 0,
            // 3.
            out << (rtl::TryStrToFloat(part, v) ? v : 0);
        }
        return out;
    }
    QStringList lines() {
        QStringList out;
        // readNextStartElement returns false at the end tag of the enclosing element. Each branch
        // must therefore consume its child up to the child's own end tag; otherwise the loop would
        // stop there or step down into grandchildren. The loops in object(), band(), page() and
        // ReadLayoutXml depend on the same rule.
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("l"))
                out << x.readElementText();
            else
                x.skipCurrentElement();
        }
        return out;
    }

    // Expects the stream on the style's start tag and leaves it on the end tag. Where a field is
    // its own fallback, the default from TTextStyle stays.
    TStylePtr style() {
        auto s = std::make_shared<TTextStyle>();
        s->FontName = text("font");
        s->FontSize = real("size", s->FontSize);
        s->FontStyle = integer("fontstyle", 0);
        s->FontColor = integer("color", 0);
        s->Alignment = integer("align", s->Alignment);
        s->FrameBits = integer("frame", 0);
        const QList<double> sides = reals("sides");
        // Fewer than four widths fill the first sides and leave the others at their defaults;
        // extra ones are ignored.
        for (int i = 0; i < 4 && i < sides.size(); ++i)
            s->SideWidths[i] = float(sides[i]);
        s->FrameWidth = real("framewidth", s->FrameWidth);
        s->FrameColor = integer("framecolor", 0);
        s->FrameStyle = integer("framestyle", 0);
        s->FillColor = integer("fill", kNoColor);
        s->Format = integer("format", 0);
        s->FormatStr = text("formatstr");
        s->LineSpacing = integer("linespacing", s->LineSpacing);
        s->CharSpacing = integer("charspacing", 0);
        const QList<double> gap = reals("gap");
        // A pair is taken whole or not at all: with one value or three, both gaps keep their
        // defaults. The shift below works the same way.
        if (gap.size() == 2) {
            s->GapX = int32_t(gap[0]);
            s->GapY = int32_t(gap[1]);
        }
        s->RotationMode = integer("rotation", 0);
        const QList<double> shift = reals("shift");
        if (shift.size() == 2) {
            s->ShiftX = int32_t(shift[0]);
            s->ShiftY = int32_t(shift[1]);
        }
        s->RotationDegrees = real("degrees", 0);
        // Moves to the style's end tag, as the loop in object() requires. It comes after the last
        // getter because the attributes are gone once the stream moves on.
        x.skipCurrentElement();
        return s;
    }

    TLayoutObject object() {
        TLayoutObject o;
        o.Name = text("name");
        // The clamp comes before the cast so that a stray number cannot yield a value outside 0 to
        // 2: 7 becomes 2 and -1 becomes 0.
        o.Kind = TObjectKind(std::clamp(integer("kind", 0), 0, 2));
        const QList<double> r = reals("rect");
        // Without exactly four numbers the rectangle stays empty at the origin.
        if (r.size() == 4)
            o.Rect = QRectF(r[0], r[1], r[2], r[3]);
        o.Flags = uint32_t(integer("flags", 0));
        o.StretchMax = boolean("stretchmax", false);
        o.Html = boolean("html", false);
        o.UnitCondition = text("unitcondition");
        o.UnitVariable = text("unitvariable");
        o.MyCode = text("mycode");
        o.Tag = text("tag");
        o.DataField = text("datafield");
        o.BandAlign = integer("bandalign", 0);
        // Children may come in any order. A repeated text, style or script replaces the earlier
        // one, while highlights and runs are appended in file order.
        while (x.readNextStartElement()) {
            const auto n = x.name();
            if (n == QLatin1String("text")) {
                o.Text = x.readElementText();
            } else if (n == QLatin1String("style")) {
                o.Style = style();
            } else if (n == QLatin1String("highlight")) {
                THighlight h;
                h.Condition = text("condition");
                h.FontStyle = integer("fontstyle", 0);
                h.FontColor = integer("color", 0);
                // The fallbacks here and for the alignment match the initial values in THighlight,
                // so a highlight that lacks these attributes equals a freshly made one.
                h.BackColor = integer("back", kNoColor);
                h.FormatStr = text("formatstr");
                h.FrameBits = integer("frame", 0);
                h.Text = text("text");
                h.Alignment = integer("align", -1);
                o.Highlights << h;
                x.skipCurrentElement();
            } else if (n == QLatin1String("run")) {
                TTextRun run;
                run.FontStyle = integer("fontstyle", 0);
                run.FontColor = integer("color", 0);
                run.FontSize = real("size", 0);
                // readElementText ends on the run's end tag, so no skip is needed. A child element
                // inside the run would raise a stream error and fail the whole load.
                run.Text = x.readElementText();
                o.Runs << run;
            } else if (n == QLatin1String("picture")) {
                // Data that does not decode leaves the picture null without failing the load,
                // because the result is not checked and the XML stream itself has no error.
                o.Picture.loadFromData(QByteArray::fromBase64(x.readElementText().toLatin1()), "PNG");
            } else if (n == QLatin1String("script")) {
                o.Script = lines();
            } else {
                x.skipCurrentElement();
            }
        }
        // Objects that come from this reader therefore have a non-null Style.
        if (!o.Style)
            o.Style = std::make_shared<TTextStyle>();
        return o;
    }

    TLayoutBand band() {
        TLayoutBand b;
        // Kept as read, with no clamp: a number outside TBandKind passes through to the band.
        b.Kind = integer("kind", bkTitle);
        b.Name = text("name");
        b.Top = real("top", 0);
        b.Height = real("height", 0);
        b.DataSet = text("dataset");
        b.Condition = text("condition");
        b.HideCondition = text("hidecondition");
        b.Visible = boolean("visible", true);
        b.OnFirstPage = boolean("onfirstpage", true);
        b.OnLastPage = boolean("onlastpage", true);
        b.NewPagePerRow = boolean("newpageperrow", false);
        b.Stretched = boolean("stretched", false);
        b.RepeatHeader = boolean("repeatheader", false);
        b.PrintIfDetailEmpty = boolean("printifdetailempty", false);
        b.PrintChildIfInvisible = boolean("printchildifinvisible", false);
        // The writer puts the script first, but the order does not matter here.
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("script"))
                b.Script = lines();
            else if (x.name() == QLatin1String("object"))
                b.Objects.push_back(object());
            else
                x.skipCurrentElement();
        }
        return b;
    }

    TLayoutPage page() {
        TLayoutPage p;
        p.Name = text("name");
        // A missing attribute keeps the TLayoutPage default, so a page without paper attributes is
        // number 9, 210 by 297 mm.
        p.PaperNumber = integer("paper", p.PaperNumber);
        p.PaperWidth = real("width", p.PaperWidth);
        p.PaperHeight = real("height", p.PaperHeight);
        p.Orientation = integer("orientation", 0);
        const QList<double> m = reals("margins");
        // Order is left, top, right, bottom; a short list leaves the remaining margins at 0.
        for (int i = 0; i < 4 && i < m.size(); ++i)
            p.Margins[i] = m[i];
        p.PrintOnPreviousPage = boolean("onpreviouspage", false);
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("band"))
                p.Bands.push_back(band());
            else
                x.skipCurrentElement();
        }
        return p;
    }
};

}  // namespace

// Writes every attribute even when it equals its default, so the reader's fallbacks matter only
// for files that lack some. UnitsPerMm is not stored, because the profile determines it on
// reading.
QByteArray WriteLayoutXml(const TLayoutReport& report) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    // The added line breaks and indents fall between elements, where the reader's loops pass over
    // them.
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QLatin1String(kLayoutXmlRoot));
    w.writeAttribute(QStringLiteral("version"), num(qint64(kLayoutXmlVersion)));
    w.writeAttribute(QStringLiteral("profile"), report.Profile == TProfile::FastReport4 ? QStringLiteral("2") : QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("twopasses"), flag(report.TwoPasses));
    w.writeAttribute(QStringLiteral("foottextflag"), flag(report.FootTextFlag));
    w.writeAttribute(QStringLiteral("foottext"), report.FootText);
    for (const TLayoutPage& p : report.Pages) {
        w.writeStartElement(QStringLiteral("page"));
        w.writeAttribute(QStringLiteral("name"), p.Name);
        w.writeAttribute(QStringLiteral("paper"), num(qint64(p.PaperNumber)));
        w.writeAttribute(QStringLiteral("width"), num(p.PaperWidth));
        w.writeAttribute(QStringLiteral("height"), num(p.PaperHeight));
        w.writeAttribute(QStringLiteral("orientation"), num(qint64(p.Orientation)));
        w.writeAttribute(QStringLiteral("margins"), QStringLiteral("%1,%2,%3,%4")
                                                        .arg(num(p.Margins[0]), num(p.Margins[1]), num(p.Margins[2]),
                                                             num(p.Margins[3])));
        w.writeAttribute(QStringLiteral("onpreviouspage"), flag(p.PrintOnPreviousPage));
        for (const TLayoutBand& b : p.Bands)
            writeBand(w, b);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Looks no further than the root's start tag, so a file of a higher version or one damaged further
// on still gives true; ReadLayoutXml reports those. Empty input gives false.
bool IsLayoutXml(const QByteArray& bytes) {
    QXmlStreamReader x(bytes);
    return x.readNextStartElement() && x.name() == QLatin1String(kLayoutXmlRoot);
}

// Fills report only on success; on failure it stays as it was and error, which may be null, gets
// the message.
bool ReadLayoutXml(const QByteArray& bytes, TLayoutReport& report, QString* error) {
    QXmlStreamReader x(bytes);
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!x.readNextStartElement() || x.name() != QLatin1String(kLayoutXmlRoot))
        return fail(QStringLiteral("不是本程序的报表格式。"));
    TReader r{x};
    // Checked before any page is read. A missing version counts as 0 and passes.
    if (r.integer("version", 0) > kLayoutXmlVersion)
        return fail(QStringLiteral("报表格式的版本太高，请升级你的主程序。"));
    TLayoutReport out;
    // Only 1 selects FreeReport; a missing or other number gives FastReport4.
    out.Profile = r.integer("profile", 2) == 1 ? TProfile::FreeReport : TProfile::FastReport4;
    // Must follow the profile: 18 / 5 = 3.6 units per mm for FreeReport, 96 / 25.4, about 3.78,
    // for FastReport4.
    out.UnitsPerMm = TLayoutReport::UnitsPerMmOf(out.Profile);
    out.TwoPasses = r.boolean("twopasses", true);
    out.FootTextFlag = r.boolean("foottextflag", false);
    out.FootText = r.text("foottext");
    while (x.readNextStartElement()) {
        if (x.name() == QLatin1String("page"))
            out.Pages.push_back(r.page());
        else
            x.skipCurrentElement();
    }
    // The loops end in the same way at an end tag and at a parse error, so only this test tells a
    // complete report from a cut-off one. After an error the nested readers return partly filled
    // pages, which are dropped here with out.
    if (x.hasError())
        return fail(QStringLiteral("报表格式已损坏：") + x.errorString());
    report = std::move(out);
    return true;
}

}  // namespace qv::rpt
