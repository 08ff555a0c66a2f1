/*
 * Runs a layout report over its data sets and produces the pages that result. Prepare drives one
 * pass, or two when the total page count is wanted; a pass compiles each layout page into parsed
 * expressions and band roles, then walks the records level by level. Each band goes through place,
 * which runs its scripts, has make fill its memos, breaks the page when needed and moves Y down.
 * Expressions ask back for names, so the running state (printing band, current data sets, line
 * counters, aggregates) decides what a name means, and the order of steps in place and runLevel
 * matters.
 */
#include "platform/report/preparer.h"

#include "platform/dataset/client_data_set.h"
#include "platform/dataset/expression.h"
#include "platform/report/fonts.h"
#include "platform/rtl/half_up.h"
#include "platform/rtl/rtl.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace qv::rpt {

using qv::dataset::TClientDataSet;
using qv::dataset::TExpression;
using qv::dataset::TExpressionResolver;

QStringList TPrepareContext::LayoutLines(const QString& text, uint32_t flags,
                                         const std::function<bool(const QString&)>& fits) {
    QString t = text;
    // With this flag the text's own line feeds go before the layout, and lines then break at any
    // character instead of at blanks.
    if (flags & mfNoBlankGetRowChar) t.remove(QLatin1Char('\n'));
    return BreakLines(t, !(flags & mfNoBlankGetRowChar), fits);
}

QStringList BreakLines(const QString& text, bool breakAtBlanks,
                       const std::function<bool(const QString&)>& fits) {
    // Each paragraph is cut greedily into the longest pieces that fit. fits must hold for every
    // shorter prefix of a text it holds for, since the search below relies on that. An empty
    // paragraph stays as an empty line: "a\n\nb" gives three.
    QStringList out;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& para : t.split(QLatin1Char('\n'))) {
        QString rest = para;
        if (rest.isEmpty() || fits(rest)) {
            out << rest;
            continue;
        }
        while (!rest.isEmpty()) {
            if (fits(rest)) {
                out << rest;
                break;
            }
            // The longest prefix that fits (binary search over the length), at least one
            // character so that a narrow memo still moves on.
            int lo = 1, hi = int(rest.size());
            while (lo < hi) {
                // Rounded up so the range shrinks each time: with lo 3 and hi 4, mid is 4. Rounded
                // down it would be 3, and a prefix that fits would leave lo at 3 for ever.
                const int mid = (lo + hi + 1) / 2;
                if (fits(rest.left(mid))) lo = mid;
                else hi = mid - 1;
            }
            int cut = lo;
            if (breakAtBlanks) {
                // Looks one character past the prefix, so a blank right after it counts. With "abc
                // def" and a longest prefix of 3, the blank at 3 is found and the line is "abc". A
                // blank at 0 is passed over, as it would give an empty line.
                const int blank = int(rest.left(lo + 1).lastIndexOf(QLatin1Char(' ')));
                if (blank > 0) cut = blank;
            }
            out << rest.left(cut);
            rest = rest.mid(cut);
            // The line break stands for one blank; further blanks stay at the start of the next
            // line.
            if (breakAtBlanks && rest.startsWith(QLatin1Char(' '))) rest.remove(0, 1);
        }
    }
    return out;
}

bool HasOwnScript(const TLayoutBand& band) {
    // A script counts as the band's own when something is left after blank lines, comments, begin
    // and end, the marked fill block and the written-out hide condition. fillLoops and hidden deal
    // with the last two directly, so a band with nothing else needs no script run.
    bool inFill = false;
    for (const QString& raw : band.Script) {
        const QString line = raw.trimmed();
        if (line == QStringLiteral("//开始：填充空白行")) { inFill = true; continue; }
        if (line == QStringLiteral("//结束：填充空白行")) { inFill = false; continue; }
        if (inFill || line.isEmpty() || line.startsWith(QLatin1String("//"))) continue;
        const QString low = line.toLower();
        if (low == u"begin" || low == u"end;" || low == u"end." || low == u"end") continue;
        // The line must match to the letter: for band B and condition x=0 it is
        // "B.visible:=not(x=0);". Any other wording makes it a script of its own.
        if (!band.HideCondition.isEmpty() &&
            line == QStringLiteral("%1.visible:=not(%2);").arg(band.Name, band.HideCondition))
            continue;
        return true;
    }
    return false;
}

bool HasOwnScript(const TLayoutObject& object) {
    // The same test for a memo, which has neither fill block nor hide condition to pass over.
    for (const QString& raw : object.Script) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//"))) continue;
        const QString low = line.toLower();
        if (low == u"begin" || low == u"end;" || low == u"end." || low == u"end") continue;
        return true;
    }
    return false;
}

namespace {

struct TSegment {
    QString Literal;
    std::shared_ptr<TExpression> Expr;  // null: literal
};

// The [expression] segments of a memo text; brackets nest ("[[PAGE#]+3]"). A memo whose
// flags say text only prints its text as it stands.
std::vector<TSegment> splitTemplate(const QString& text, TPrepareContext& ctx, uint32_t flags = 0,
                                    const std::function<QString(const QString&)>& rewrite = {}) {
    // Literal text and expressions alternate in the order they print. With mfTextOnly the whole
    // text is one literal and brackets mean nothing.
    std::vector<TSegment> out;
    if (flags & mfTextOnly) {
        if (!text.isEmpty()) out.push_back({text, nullptr});
        return out;
    }
    QString literal;
    for (int i = 0; i < text.size();) {
        if (text[i] == u'[') {
            // depth rises at "[" and falls at "]"; the segment ends where it returns to 0. In
            // "[[PAGE#]+3]" it goes 1, 2, 1, 0, so the inner bracket does not end it.
            int depth = 0, j = i;
            for (; j < text.size(); ++j) {
                if (text[j] == u'[') ++depth;
                else if (text[j] == u']' && --depth == 0) break;
            }
            // A bracket that is not closed opens no expression: it joins the literal below and the
            // scan goes on with the next character, so "a[b" prints as it stands.
            if (j < text.size()) {
                if (!literal.isEmpty()) out.push_back({literal, nullptr});
                literal.clear();
                auto e = std::make_shared<TExpression>();
                QString error;
                const QString expr = text.mid(i, j - i + 1);
                // The text passed on keeps its outer brackets. rewrite, when given, first swaps
                // aggregate calls for names; a text that does not parse is reported, and its
                // segment stays in the list.
                if (!e->Parse(rewrite ? rewrite(expr) : expr, &error)) ctx.Error(error);
                out.push_back({QString(), e});
                i = j + 1;
                continue;
            }
        }
        literal += text[i++];
    }
    if (!literal.isEmpty()) out.push_back({literal, nullptr});
    return out;
}

std::shared_ptr<TExpression> compileExpr(const QString& text, TPrepareContext& ctx) {
    // Null means either no expression or one that failed, the latter already reported; callers
    // test the pointer before evaluating.
    if (text.trimmed().isEmpty()) return nullptr;
    auto e = std::make_shared<TExpression>();
    QString error;
    if (!e->Parse(text, &error)) {
        ctx.Error(error);
        return nullptr;
    }
    return e;
}

// One layout object made ready to print. Obj points into the layout, which must stay unchanged
// during the run. The last text and value pass from one print to the next and start afresh each
// time the layout page is compiled.
struct TCompiledObject {
    const TLayoutObject* Obj = nullptr;
    std::vector<TSegment> Segments;
    std::shared_ptr<TExpression> UnitCondition, UnitVariable;
    // Runs parallel to HighlightStyles and to the layout's own list; an entry is null when its
    // condition is blank or does not parse, yet keeps its place so the indexes agree.
    std::vector<std::shared_ptr<TExpression>> Highlights;
    std::vector<TStylePtr> HighlightStyles;
    QString LastText;  // Suppress
    bool HasLast = false;
    bool OwnScript = false;  // a before-print procedure to run before each print
    // Rectangles in the layout count from the top of the page, while scripts count a memo's Top
    // from its band; this is the difference.
    double BandTop = 0;
    QVariant LastValue;  // what the memo printed last ([!name] in other texts): number or text
    // Texts scripts set, parsed once each (bounded: a script that makes a new text per
    // record parses it per record, but memory stays small).
    QHash<QString, std::vector<TSegment>> ScriptTexts;
};

// The memo flag a flag property stands for.
uint32_t flagOf(TMemoProperty p) {
    // 0 stands for a property that is no flag. The default branches of propertyOf and applyChanges
    // lean on that: with 0 one reads false and the other changes nothing.
    switch (p) {
    case TMemoProperty::Stretched: return mfStretched;
    case TMemoProperty::WordWrap: return mfWordWrap;
    case TMemoProperty::WordBreak: return mfWordBreak;
    case TMemoProperty::AutoWidth: return mfAutoWidth;
    case TMemoProperty::TextOnly: return mfTextOnly;
    case TMemoProperty::Suppress: return mfSuppress;
    case TMemoProperty::HideZeros: return mfHideZeros;
    case TMemoProperty::Underlines: return mfUnderlines;
    case TMemoProperty::NoEnterGetRowChar: return mfNoEnterGetRowChar;
    case TMemoProperty::NoBlankGetRowChar: return mfNoBlankGetRowChar;
    case TMemoProperty::BillStandardUnitPos: return mfBillStandardUnitPos;
    default: return 0;
    }
}

// A memo as one print sees it: the layout's object with what scripts set for this print.
struct TMemoState {
    QString Text;
    bool TextSet = false;
    bool Visible = true;
    std::shared_ptr<TTextStyle> Style;  // null: the layout's (or a highlight's) style
    QRectF Rect;
    uint32_t Flags = 0;
    QString MyCode, Tag, DataField;
    int BandAlign = 0;
    // Copies the fields scripts may alter, so the layout's object stays as it is for the next
    // record. Style stays null until a change needs it.
    static TMemoState Of(const TLayoutObject& o) {
        TMemoState m;
        m.Text = o.Text;
        m.Rect = o.Rect;
        m.Flags = o.Flags;
        m.MyCode = o.MyCode;
        m.Tag = o.Tag;
        m.DataField = o.DataField;
        m.BandAlign = o.BandAlign;
        return m;
    }
};

using TMemoChanges = std::vector<std::pair<TMemoProperty, QVariant>>;

// The value a property has in a state (Style set or not).
QVariant propertyOf(const TMemoState& m, const TTextStyle& st, double bandTop, TMemoProperty p) {
    // Reads back what applyChanges sets, in the same terms: a memo at 130 in a band at 100 has a
    // Top of 30. Names without a case of their own are read as flags.
    switch (p) {
    case TMemoProperty::Text: return m.Text;
    case TMemoProperty::Visible: return m.Visible;
    case TMemoProperty::FontName: return st.FontName;
    case TMemoProperty::FontSize: return st.FontSize;
    case TMemoProperty::FontColor: return st.FontColor;
    case TMemoProperty::FontStyle: return st.FontStyle;
    case TMemoProperty::FillColor: return st.FillColor;
    case TMemoProperty::FrameBits: return st.FrameBits;
    case TMemoProperty::FrameWidth: return st.FrameWidth;
    case TMemoProperty::FrameColor: return st.FrameColor;
    case TMemoProperty::FrameStyle: return st.FrameStyle;
    case TMemoProperty::Alignment: return st.Alignment;
    case TMemoProperty::Left: return m.Rect.left();
    case TMemoProperty::Top: return m.Rect.top() - bandTop;
    case TMemoProperty::Width: return m.Rect.width();
    case TMemoProperty::Height: return m.Rect.height();
    case TMemoProperty::GapX: return st.GapX;
    case TMemoProperty::GapY: return st.GapY;
    case TMemoProperty::LineSpacing: return st.LineSpacing;
    case TMemoProperty::CharSpacing: return st.CharSpacing;
    case TMemoProperty::MyCode: return m.MyCode;
    case TMemoProperty::Tag: return m.Tag;
    case TMemoProperty::DataField: return m.DataField;
    case TMemoProperty::BandAlign: return m.BandAlign;
    default: return (m.Flags & flagOf(p)) != 0;
    }
}

// Applies what scripts set, in the order they set it.
void applyChanges(TMemoState& m, const TTextStyle& base, double bandTop, const TMemoChanges& changes) {
    auto style = [&]() -> TTextStyle& {
        // The style is copied at the first change to it. The base is shared with other prints and
        // must not alter, and a memo without style changes goes on sharing it.
        if (!m.Style) m.Style = std::make_shared<TTextStyle>(base);
        return *m.Style;
    };
    auto i32 = [](const QVariant& v) { return int32_t(qv::dataset::NumberOf(v)); };
    for (const auto& [p, v] : changes) {
        const double d = qv::dataset::NumberOf(v);
        switch (p) {
        case TMemoProperty::Text: m.Text = qv::dataset::TextOf(v); m.TextSet = true; break;
        case TMemoProperty::Visible: m.Visible = qv::dataset::TruthOf(v); break;
        case TMemoProperty::FontName: style().FontName = qv::dataset::TextOf(v); break;
        // Values out of range are dropped here and for positions and sizes, so the memo keeps what
        // it had; gaps and spacings are clamped instead.
        case TMemoProperty::FontSize: if (d > 0 && d < 1000) style().FontSize = d; break;
        case TMemoProperty::FontColor: style().FontColor = i32(v); break;
        // Keeps the four style bits: bold, italic, underline and strike-out. The mask of 63 below
        // does the same for the six frame bits.
        case TMemoProperty::FontStyle: style().FontStyle = i32(v) & 15; break;
        case TMemoProperty::FillColor: style().FillColor = i32(v); break;
        case TMemoProperty::FrameBits: style().FrameBits = i32(v) & 63; break;
        case TMemoProperty::FrameWidth:
            // One number sets the width of the diagonals and of all four sides.
            if (d >= 0 && d < 100) {
                style().FrameWidth = d;
                for (float& w : style().SideWidths) w = float(d);
            }
            break;
        case TMemoProperty::FrameColor: style().FrameColor = i32(v); break;
        case TMemoProperty::FrameStyle: style().FrameStyle = std::clamp(i32(v), 0, 5); break;
        case TMemoProperty::Alignment: style().Alignment = i32(v); break;
        case TMemoProperty::Left: if (std::isfinite(d)) m.Rect.moveLeft(d); break;
        // moveTop keeps the height, and adding the band's top turns the script's 30 back into 130
        // on the page.
        case TMemoProperty::Top: if (std::isfinite(d)) m.Rect.moveTop(bandTop + d); break;
        case TMemoProperty::Width: if (d >= 0 && d < 1e6) m.Rect.setWidth(d); break;
        case TMemoProperty::Height: if (d >= 0 && d < 1e6) m.Rect.setHeight(d); break;
        case TMemoProperty::GapX: style().GapX = std::clamp(i32(v), 0, 1000); break;
        case TMemoProperty::GapY: style().GapY = std::clamp(i32(v), 0, 1000); break;
        case TMemoProperty::LineSpacing: style().LineSpacing = std::clamp(i32(v), -1000, 1000); break;
        case TMemoProperty::CharSpacing: style().CharSpacing = std::clamp(i32(v), -1000, 1000); break;
        case TMemoProperty::MyCode: m.MyCode = qv::dataset::TextOf(v); break;
        case TMemoProperty::Tag: m.Tag = qv::dataset::TextOf(v); break;
        case TMemoProperty::DataField: m.DataField = qv::dataset::TextOf(v); break;
        case TMemoProperty::BandAlign: m.BandAlign = std::clamp(i32(v), 0, 255); break;
        default:
            if (qv::dataset::TruthOf(v)) m.Flags |= flagOf(p);
            else m.Flags &= ~flagOf(p);
            break;
        }
    }
}

struct TFillLoop {
    std::shared_ptr<TExpression> Limit;  // the heights the page must keep free
    QString BandName;
};

// A layout band with its conditions and memos parsed. Role pointers and the name table hold
// addresses of these entries, so the list they live in must not grow once they are set.
struct TCompiledBand {
    const TLayoutBand* Band = nullptr;
    std::vector<TCompiledObject> Objects;
    std::shared_ptr<TExpression> Condition, Hide;
    std::vector<TFillLoop> Fills;
    bool OwnScript = false;
};

// An aggregate of a memo text (SUM, AVG, MIN, MAX, COUNT) over the records a data band
// prints: a footer's since the footer last printed (a page footer's over its page), a
// summary's over the report, a data band's own as a running value of the records before.
struct TAggregate {
    enum TKind { Sum, Avg, Min, Max, Count } Kind = Sum;
    std::shared_ptr<TExpression> Expr;  // null for COUNT
    QString BandName;                   // the data band named in the call; empty: by the owner
    const TLayoutBand* Owner = nullptr;
    // Filled at the end of compile, when the roles of the bands are known, and compared by address
    // with each band printed. Null leaves the aggregate at its empty value.
    const void* Data = nullptr;         // the compiled data band it counts
    double Total = 0, Low = 0, High = 0;
    qint64 N = 0;
    void Reset() { Total = Low = High = 0; N = 0; }
    void Add(const QVariant& v) {
        const double d = qv::dataset::NumberOf(v);
        // The first value sets both ends whatever Reset left there: after 5 and 8, Low is 5, not
        // 0.
        if (N == 0 || d < Low) Low = d;
        if (N == 0 || d > High) High = d;
        Total += d;
        ++N;
    }
    // Without records, sum, average and count give 0, while minimum and maximum give an empty
    // value, as there is no number to show.
    QVariant Value() const {
        switch (Kind) {
        case Sum: return Total;
        case Avg: return N ? Total / double(N) : 0.0;
        case Min: return N ? QVariant(Low) : QVariant();
        case Max: return N ? QVariant(High) : QVariant();
        case Count: return double(N);
        }
        return QVariant();
    }
};

// The end of the argument list that starts after an opening parenthesis at from, and the
// top-level commas in it; quoted texts and nested parentheses are skipped. -1: unclosed.
qsizetype closingParen(const QString& t, qsizetype from, std::vector<qsizetype>& commas) {
    // Starts at 1 for the parenthesis already passed. In "SUM(a, B)" the scan starts at 4, notes
    // the comma at 5 and returns 8.
    int depth = 1;
    for (qsizetype i = from; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = t.indexOf(c, i + 1);
            if (end < 0) return -1;
            // Jumps to the closing quote, so commas and parentheses inside a quoted text do not
            // count.
            i = end;
        } else if (c == u'(' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u']') {
            // When a square bracket ends the outermost level, the call was not closed inside its
            // own expression.
            if (--depth == 0) return c == u')' ? i : -1;
        } else if (c == u',' && depth == 1) {
            commas.push_back(i);
        }
    }
    return -1;
}

// The fill script that page building writes: "while [engine.]freespace > H do
// [engine.]ShowBand(name);".
std::vector<TFillLoop> fillLoops(const QStringList& script, TPrepareContext& ctx) {
    std::vector<TFillLoop> out;
    // Takes the limit as the shortest text before "do", and the band's name up to a blank or the
    // closing parenthesis. "while freespace > 30 do ShowBand(Child1)" gives the limit 30 and the
    // band Child1. The script's lines are joined first, so a loop may run over several.
    static const QRegularExpression re(
        QStringLiteral("while\\s+(?:engine\\.)?freespace\\s*>\\s*(.+?)\\s+do\\s+(?:engine\\.)?ShowBand\\s*\\(\\s*([^)\\s]+)\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QString text = script.join(QLatin1Char('\n'));
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        TFillLoop loop;
        loop.Limit = compileExpr(m.captured(1), ctx);
        loop.BandName = m.captured(2);
        // A loop whose limit does not parse is left out; without it there would be no point at
        // which to stop.
        if (loop.Limit) out.push_back(loop);
    }
    return out;
}

}  // namespace

// Holds the state of a run and answers the expressions' questions about names, fields and
// functions. Layout and context are kept by reference and must outlive it.
struct TReportPreparer::TImpl : TExpressionResolver {
    const TLayoutReport& L;
    TPrepareContext& C;
    TFontMetricsCache Metrics;
    TPreparedReport* Out = nullptr;

    // Per layout page.
    const TLayoutPage* Page = nullptr;
    // Owns the compiled bands of the current layout page. The pointers below, the Data of the
    // aggregates and ObjectsByName point into it, so they are good only until the next compile.
    std::vector<TCompiledBand> Bands;
    TCompiledBand* Title = nullptr;
    TCompiledBand* Summary = nullptr;
    TCompiledBand* PageHeader = nullptr;
    TCompiledBand* PageFooter = nullptr;
    TCompiledBand* ColumnHeader = nullptr;
    TCompiledBand* ColumnFooter = nullptr;
    std::vector<TCompiledBand*> Overlays, Plain, PageFooters;
    // The index is the level: 0 master, 1 detail, 2 sub-detail. Headers, footers, Line and Current
    // use the same one.
    TCompiledBand* Data[3] = {nullptr, nullptr, nullptr};
    TCompiledBand* Header[3] = {nullptr, nullptr, nullptr};
    TCompiledBand* Footer[3] = {nullptr, nullptr, nullptr};
    // Further detail lists under each master record, after the first, in band order: each
    // its own header, data band and footer (a form lists its norm items, then its materials).
    struct TDetailList {
        TCompiledBand* Header = nullptr;
        TCompiledBand* Data = nullptr;
        TCompiledBand* Footer = nullptr;
    };
    std::vector<TDetailList> MoreDetails;
    std::vector<TCompiledBand*> GroupHeaders, GroupFooters;
    // Holds the headers of the lists now printing, outermost first, so that openPage can print
    // them again in that order.
    std::vector<TCompiledBand*> RepeatStack;  // headers that repeat on a new page
    std::vector<std::unique_ptr<TAggregate>> Aggregates;  // of the page's memo texts

    // Running state.
    int Pass = 0;
    int TotalPages = 0;
    // Set while compiling when a memo text mentions the total page count, which makes Prepare run
    // a second pass.
    bool WantTotal = false;
    // Where the next band starts, in path units from the top edge of the paper, margin included.
    double Y = 0;
    double PageTop = 0, PageBottom = 0;  // units
    bool PageOpen = false;
    int Line[3] = {0, 0, 0};
    int LineThrough = 0;
    TClientDataSet* Current[3] = {nullptr, nullptr, nullptr};
    // The band whose conditions and memos are being evaluated. It decides the level, and so which
    // data set a bare field name is looked up in first.
    const TCompiledBand* Printing = nullptr;
    QSet<QString> ReportedErrors;

    TImpl(const TLayoutReport& l, TPrepareContext& c) : L(l), C(c), Metrics(l.UnitsPerMm) {}

    // ---- names -------------------------------------------------------------------------
    TClientDataSet* set(const QString& name) { return C.DataSet(name); }

    // The order of answers matters: built-in names come first and hide a field of the same name,
    // then last printed values, aggregates, fields from the printing level outwards, and finally
    // the host's variables.
    bool Name(const QString& name, QVariant& value) override {
        const QString up = name.toUpper();
        // Pages opened so far in this pass, so the page now printing counts.
        if (up == u"PAGE#") { value = double(Out->PageCount()); return true; }
        // 0 throughout the first pass; the second has the count the first arrived at.
        if (up == u"TOTALPAGES") { value = double(TotalPages); return true; }
        if (up == u"LINE#") { value = double(Line[levelOfPrinting()]); return true; }
        if (up == u"LINETHROUGH#") { value = double(LineThrough); return true; }
        if (up == u"DATE") { value = QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")); return true; }
        if (up == u"TIME") { value = QTime::currentTime().toString(QStringLiteral("hh:mm:ss")); return true; }
        if (up == u"DAY") { value = double(QDate::currentDate().day()); return true; }
        if (up == u"COLUMN#" || up == u"CURRENT#") {
            // The records of the printing band's data set, and the one printing.
            const TClientDataSet* s = Current[levelOfPrinting()];
            value = double(!s || !s->Active() ? 0 : up == u"COLUMN#" ? s->RecordCount() : s->RecNo());
            return true;
        }
        if (name.size() > 1 && name[0] == u'!') {
            // [!a]: what the memo named a printed last; names of no memo go to the host.
            const TCompiledObject* co = ObjectsByName.value(name.mid(1).toLower());
            if (co && co->LastValue.isValid()) {
                value = co->LastValue;
                return true;
            }
        }
        // These names come from rewriteAggregates; the number is the position in Aggregates, so
        // entries may not be removed or reordered while the page prints.
        if (name.startsWith(QLatin1String("__agg"))) {
            bool ok = false;
            const int i = name.mid(5).toInt(&ok);
            if (ok && i >= 0 && i < int(Aggregates.size())) {
                value = Aggregates[size_t(i)]->Value();
                return true;
            }
        }
        // A bare field name: the printing band's data set, then its masters.
        for (int level = levelOfPrinting(); level >= 0; --level) {
            TClientDataSet* s = Current[level];
            if (s && s->Active() && s->HasField(name)) {
                // A set that has the field but no records answers with an empty value, and the
                // search ends there rather than going on to the master.
                value = s->RecordCount() > 0 ? s->Value(name) : QVariant();
                return true;
            }
        }
        return C.Variable(name, value);
    }
    bool Field(const QString& setName, const QString& field, QVariant& value) override {
        // A height asked of a band's name is the band's design height and is answered before data
        // sets are tried; this lets a fill limit be written as a sum of band heights.
        if (field.compare(QLatin1String("height"), Qt::CaseInsensitive) == 0)
            for (const TCompiledBand& b : Bands)
                if (b.Band->Name.compare(setName, Qt::CaseInsensitive) == 0) {
                    value = b.Band->Height;
                    return true;
                }
        TClientDataSet* s = set(setName);
        if (!s || !s->Active() || !s->HasField(field)) return false;
        value = s->RecordCount() > 0 ? s->Value(field) : QVariant();
        return true;
    }
    bool Function(const QString& name, const QVariantList& args, QVariant& value) override {
        return C.Function(name, args, value);
    }
    QVariant Unknown(const QString&) override { return QVariant(); }
    int levelOfPrinting() const {
        if (!Printing) return 0;
        // A level's header and footer count with its data band. All other bands, group headers and
        // page footers among them, read from level 0.
        switch (Printing->Band->Kind) {
        case bkDetailHeader: case bkDetailData: case bkDetailFooter: return 1;
        case bkSubDetailHeader: case bkSubDetailData: case bkSubDetailFooter: return 2;
        default: return 0;
        }
    }

    // An expression that fails prints as empty and does not end the run. The message is reported
    // once, though the same expression may fail on each record and again in the second pass.
    QVariant evaluate(const TExpression& e) {
        try {
            return e.Evaluate(*this);
        } catch (const std::exception& ex) {
            const QString msg = QStringLiteral("%1：%2").arg(e.Text(), QString::fromUtf8(ex.what()));
            if (!ReportedErrors.contains(msg)) {
                ReportedErrors.insert(msg);
                C.Error(msg);
            }
            return QVariant();
        }
    }

    // ---- compile -----------------------------------------------------------------------
    void compile(const TLayoutPage& page) {
        // Order matters here: the bands are built first, then the tables that point into them, and
        // the aggregates' data bands last, since finding those needs the roles.
        Page = &page;
        Bands.clear();
        Aggregates.clear();
        Bands.reserve(page.Bands.size());
        for (const TLayoutBand& b : page.Bands) {
            TCompiledBand cb;
            cb.Band = &b;
            cb.Condition = compileExpr(b.Condition, C);
            cb.Hide = compileExpr(b.HideCondition, C);
            cb.Fills = fillLoops(b.Script, C);
            cb.OwnScript = HasOwnScript(b);
            for (const TLayoutObject& o : b.Objects) {
                TCompiledObject co;
                co.Obj = &o;
                // Splitting the text also registers its aggregates, numbered in the order they are
                // met on this layout page.
                co.Segments = splitTemplate(o.Text, C, o.Flags,
                                            [&](const QString& e) { return rewriteAggregates(e, page, b); });
                co.BandTop = b.Top;
                // Memo scripts are run under one layout profile only; elsewhere a script held by a
                // memo is passed over.
                co.OwnScript = L.Profile == TProfile::FastReport4 && HasOwnScript(o);
                for (const TSegment& s : co.Segments)
                    if (s.Expr && s.Expr->Mentions(QStringLiteral("TOTALPAGES"))) WantTotal = true;
                {  // a script may switch the unit rule on, so its texts are always parsed
                    co.UnitCondition = compileExpr(o.UnitCondition, C);
                    co.UnitVariable = compileExpr(o.UnitVariable, C);
                }
                for (const THighlight& h : o.Highlights) {
                    co.Highlights.push_back(compileExpr(h.Condition, C));
                    // A full copy of the memo's style with the highlight's font style, colours and
                    // frame laid over it, made once here rather than for each record.
                    auto st = std::make_shared<TTextStyle>(*o.Style);
                    st->FontStyle = h.FontStyle;
                    st->FontColor = h.FontColor;
                    st->FillColor = h.BackColor;
                    st->FrameBits = h.FrameBits;
                    if (!h.FormatStr.isEmpty()) st->FormatStr = h.FormatStr;
                    // Only vertically centred alignments are taken over: left, right or centre (8,
                    // 9, 10). Any other value leaves the memo's own.
                    if (h.Alignment == 8 || h.Alignment == 9 || h.Alignment == 10)
                        st->Alignment = h.Alignment;
                    co.HighlightStyles.push_back(st);
                }
                cb.Objects.push_back(std::move(co));
            }
            Bands.push_back(std::move(cb));
        }
        // Filled after the last band is in place, because it stores addresses of the bands' memos.
        // When two memos share a name, the later one is kept.
        ObjectsByName.clear();
        for (TCompiledBand& cb : Bands)
            for (TCompiledObject& co : cb.Objects)
                if (!co.Obj->Name.isEmpty()) ObjectsByName.insert(co.Obj->Name.toLower(), &co);
        Title = Summary = PageHeader = PageFooter = ColumnHeader = ColumnFooter = nullptr;
        Overlays.clear();
        Plain.clear();
        PageFooters.clear();
        GroupHeaders.clear();
        GroupFooters.clear();
        for (int i = 0; i < 3; ++i) Data[i] = Header[i] = Footer[i] = nullptr;
        // The detail bands in band order: a header opens a list, a data band fills the open
        // list or opens one, a footer closes the list of the last data band.
        std::vector<TDetailList> details;
        bool open = false;  // the last list has a header and no data band yet
        // Header, data, footer, header, data gives two lists. The first takes level 1, the second
        // goes to MoreDetails and prints after it under each master record.
        for (TCompiledBand& cb : Bands) {
            if (cb.Band->Kind == bkDetailHeader) {
                details.push_back({&cb, nullptr, nullptr});
                open = true;
            } else if (cb.Band->Kind == bkDetailData) {
                if (open) details.back().Data = &cb;
                else details.push_back({nullptr, &cb, nullptr});
                open = false;
            } else if (cb.Band->Kind == bkDetailFooter) {
                // Taken only when the last list has a data band and no footer yet; any other
                // detail footer gets no place.
                if (!details.empty() && details.back().Data && !details.back().Footer) details.back().Footer = &cb;
            }
        }
        MoreDetails.clear();
        // A header that no data band followed would have nothing to print under it, so its list is
        // left out.
        for (size_t i = 1; i < details.size(); ++i)
            if (details[i].Data) MoreDetails.push_back(details[i]);
        for (TCompiledBand& cb : Bands) {
            // For most kinds the first band takes the role and later ones of that kind are passed
            // over; page footers, overlays, group bands and plain bands are collected in band
            // order.
            switch (cb.Band->Kind) {
            case bkTitle: if (!Title) Title = &cb; break;
            case bkSummary: if (!Summary) Summary = &cb; break;
            case bkPageHeader: if (!PageHeader) PageHeader = &cb; break;
            case bkPageFooter:
                if (!PageFooter) PageFooter = &cb;
                PageFooters.push_back(&cb);
                break;
            case bkColumnHeader: if (!ColumnHeader) ColumnHeader = &cb; break;
            case bkColumnFooter: if (!ColumnFooter) ColumnFooter = &cb; break;
            case bkOverlay: Overlays.push_back(&cb); break;
            case bkMasterHeader: if (!Header[0]) Header[0] = &cb; break;
            case bkMasterData: if (!Data[0]) Data[0] = &cb; break;
            case bkMasterFooter: if (!Footer[0]) Footer[0] = &cb; break;
            case bkDetailHeader: case bkDetailData: case bkDetailFooter:
                if (!details.empty()) {
                    Header[1] = details[0].Header;
                    Data[1] = details[0].Data;
                    Footer[1] = details[0].Footer;
                }
                break;
            case bkSubDetailHeader: if (!Header[2]) Header[2] = &cb; break;
            case bkSubDetailData: if (!Data[2]) Data[2] = &cb; break;
            case bkSubDetailFooter: if (!Footer[2]) Footer[2] = &cb; break;
            case bkGroupHeader: GroupHeaders.push_back(&cb); break;
            case bkGroupFooter: GroupFooters.push_back(&cb); break;
            case bkChild: break;  // printed only by the fill script
            default: Plain.push_back(&cb); break;
            }
        }
        // Details without a master level move up, so that a page of detail rows still prints.
        if (!Data[0] && Data[1]) {
            std::swap(Data[0], Data[1]);
            std::swap(Header[0], Header[1]);
            std::swap(Footer[0], Footer[1]);
        }
        // Comes after the roles are settled, because a footer's level tells which data band its
        // totals run over.
        for (auto& a : Aggregates) a->Data = aggregateData(*a);
    }

    // The data band an aggregate counts: the one it names, else the one of its owner's level.
    const TCompiledBand* aggregateData(const TAggregate& a) const {
        if (!a.BandName.isEmpty()) {
            // A name that belongs to a band without data yields null, so the aggregate counts
            // nothing.
            for (const TCompiledBand& b : Bands)
                if (b.Band->Name.compare(a.BandName, Qt::CaseInsensitive) == 0) return IsDataBand(b.Band->Kind) ? &b : nullptr;
            return nullptr;
        }
        const int kind = a.Owner->Kind;
        // An aggregate in a data band runs over that same band.
        if (IsDataBand(kind))
            for (const TCompiledBand& b : Bands)
                if (b.Band == a.Owner) return &b;
        // A footer totals the data band of its own list. What is left, such as group footers, page
        // footers and the summary, totals the master records.
        for (int level = 2; level >= 1; --level)
            if (Footer[level] && Footer[level]->Band == a.Owner) return Data[level];
        for (const TDetailList& d : MoreDetails)
            if (d.Footer && d.Footer->Band == a.Owner) return d.Data;
        return Data[0];
    }

    // Replaces the aggregate calls of one expression text by names the resolver answers.
    // MIN and MAX of two values that name no band stay the two-number functions.
    QString rewriteAggregates(const QString& text, const TLayoutPage& page, const TLayoutBand& owner) {
        // The look-behind keeps the pattern off longer names, so "MYSUM(" and "x.SUM(" are no
        // calls. With no aggregates registered yet, "[SUM(amount)/COUNT()]" becomes
        // "[__agg0/__agg1]".
        static const QRegularExpression call(QStringLiteral("(?<![\\w#!$^~.])(SUM|AVG|MIN|MAX|COUNT)\\s*\\("),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::UseUnicodePropertiesOption);
        auto isBand = [&](const QString& name) {
            for (const TLayoutBand& b : page.Bands)
                if (!name.isEmpty() && b.Name.compare(name, Qt::CaseInsensitive) == 0) return true;
            return false;
        };
        QString out;
        qsizetype at = 0;
        auto it = call.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            // The match lies inside a call already replaced, whose argument was compiled as a
            // whole, so it is not taken again.
            if (m.capturedStart() < at) continue;
            std::vector<qsizetype> commas;
            const qsizetype close = closingParen(text, m.capturedEnd(), commas);
            // Without a closing parenthesis there is no telling where the call ends, so the rest
            // of the text stays as written.
            if (close < 0) break;
            QStringList args;
            qsizetype from = m.capturedEnd();
            for (qsizetype c : commas) {
                args << text.mid(from, c - from).trimmed();
                from = c + 1;
            }
            args << text.mid(from, close - from).trimmed();
            const QString fn = m.captured(1).toUpper();
            auto a = std::make_unique<TAggregate>();
            a->Owner = &owner;
            a->Kind = fn == u"SUM" ? TAggregate::Sum : fn == u"AVG" ? TAggregate::Avg
                    : fn == u"MIN" ? TAggregate::Min : fn == u"MAX" ? TAggregate::Max : TAggregate::Count;
            // Calls that do not fit the aggregate forms are passed over with continue; since "at"
            // does not move, their text is copied unchanged with the next piece.
            if (a->Kind == TAggregate::Count) {
                // COUNT() over the owner's level, COUNT(band) over that band.
                if (args.size() > 1 || (!args[0].isEmpty() && !isBand(args[0]))) continue;
                a->BandName = args[0];
            } else {
                if (args.size() > 2 || args.value(0).isEmpty()) continue;
                if (args.size() == 2) {
                    if (!isBand(args[1])) continue;  // MIN(a, b) and MAX(a, b) of two values
                    a->BandName = args[1];
                }
                a->Expr = compileExpr(args[0], C);
                // The parse error has been reported; the call stays in the text.
                if (!a->Expr) continue;
            }
            out += text.mid(at, m.capturedStart() - at);
            out += QStringLiteral("__agg%1").arg(Aggregates.size());
            Aggregates.push_back(std::move(a));
            at = close + 1;
        }
        // Nothing was replaced, so the text goes back as it came.
        if (at == 0) return text;
        out += text.mid(at);
        return out;
    }

    // Data bands add their record to the aggregates over them; footers start theirs anew.
    void countAggregates(const TCompiledBand& b) {
        // Called for each band that prints, but only a data band is the Data of an aggregate. The
        // expression is evaluated while that band is still the printing one, so its fields come
        // from the record just laid out.
        for (auto& a : Aggregates)
            if (a->Data == &b) {
                if (a->Kind == TAggregate::Count) a->Add(1.0);
                else a->Add(evaluate(*a->Expr));
            }
    }
    void resetAggregates(const TCompiledBand& b) {
        // Only footers start their totals anew. A summary is not among them and so keeps its total
        // to the end of the layout page.
        switch (b.Band->Kind) {
        case bkMasterFooter: case bkDetailFooter: case bkSubDetailFooter: case bkGroupFooter:
        case bkPageFooter: case bkColumnFooter:
            for (auto& a : Aggregates)
                if (a->Owner == b.Band) a->Reset();
            break;
        default: break;
        }
    }

    // ---- objects -----------------------------------------------------------------------
    QString valueText(const TCompiledObject& co, uint32_t flags, const TTextStyle& st, const QVariant& v,
                      bool* numeric, double* number) {
        // Booleans go out as text, although they may count as numbers elsewhere. numeric and
        // number are set only for real numbers; the caller starts them at false and 0.
        if (!qv::dataset::IsNumberValue(v) || v.typeId() == QMetaType::Bool)
            return qv::dataset::TextOf(v);
        const double d = v.toDouble();
        *numeric = true;
        *number = d;
        // The text is empty, but the memo has already been marked as a number, so its value of 0
        // is still kept.
        if ((flags & mfHideZeros) && d == 0) return QString();
        if ((flags & mfBillStandardUnitPos) && co.UnitVariable) {
            bool applies = true;
            if (co.UnitCondition) applies = qv::dataset::TruthOf(evaluate(*co.UnitCondition));
            QString text;
            // The host may decline, and then the ordinary formats below apply. The unit rule comes
            // first because it takes the place of the memo's own format.
            if (applies && C.FormatByUnit(d, qv::dataset::TextOf(evaluate(*co.UnitVariable)), text))
                return text;
        }
        // A format string has effect only when the memo is flagged as formatted or the style's
        // Format has a bit set in this mask; otherwise the number prints plainly.
        if (((flags & mfFormatted) || (st.Format & 0x0F000000)) && !st.FormatStr.isEmpty())
            return qv::rtl::FormatFloatHalfUp(st.FormatStr, d);
        return qv::rtl::FloatToStr(d);
    }

    // The segments of a text a script set, parsed once per text.
    const std::vector<TSegment>& scriptSegments(TCompiledObject& co, const QString& text, uint32_t flags) {
        // The same text splits differently when brackets mean nothing, so the prefix keeps the two
        // results apart.
        const QString key = (flags & mfTextOnly) ? QStringLiteral("\x01") + text : text;
        auto it = co.ScriptTexts.find(key);
        if (it == co.ScriptTexts.end()) {
            // Emptied whole rather than entry by entry; texts still in use are parsed again when
            // next met.
            if (co.ScriptTexts.size() > 64) co.ScriptTexts.clear();
            it = co.ScriptTexts.insert(key, splitTemplate(text, C, flags));
        }
        // Points into the table, so it is good only until the next text is added to it.
        return *it;
    }

    // Fills a prepared object for the current record, with what scripts set for this print
    // (changes, may be null); the height is the laid-out height when the object stretches.
    // False when a script hid the memo.
    bool make(TCompiledObject& co, double bandTop, double dy, bool stretch, const TMemoChanges* changes,
              TPreparedObject& p) {
        const TLayoutObject& o = *co.Obj;
        // Layers are applied in a fixed order: the layout's values, then the first highlight whose
        // condition holds, then what scripts set, so a script has the last word.
        TMemoState m = TMemoState::Of(o);
        p.Name = o.Name;
        p.Kind = o.Kind;
        p.Style = o.Style;
        for (size_t i = 0; i < co.Highlights.size(); ++i)
            if (co.Highlights[i] && qv::dataset::TruthOf(evaluate(*co.Highlights[i]))) {
                p.Style = co.HighlightStyles[i];
                if (!o.Highlights[int(i)].Text.isEmpty()) {
                    m.Text = o.Highlights[int(i)].Text;
                    m.TextSet = true;
                }
                break;
            }
        if (changes) {
            applyChanges(m, *p.Style, co.BandTop, *changes);
            if (!m.Visible) return false;
            if (m.Style) p.Style = m.Style;
        }
        const uint32_t flags = m.Flags;
        p.Source = m.Text;
        // Goes from page to band coordinates: a memo at 130 in a band at 100 gets 30 when dy is 0.
        // place adds Y once it knows the page.
        p.Rect = m.Rect.translated(0, dy - bandTop);
        // A picture has no text to evaluate or lay out, so the work ends here.
        if (o.Kind == TObjectKind::Picture) {
            p.Picture = o.Picture;
            return true;
        }
        const std::vector<TSegment>* segs = &co.Segments;
        // The compiled segments serve as long as the text is the layout's and the text-only flag
        // is unchanged; the exclusive or picks out that one flag when a script has switched it.
        if (m.TextSet || ((flags ^ o.Flags) & mfTextOnly)) segs = &scriptSegments(co, m.Text, flags);
        QString text;
        bool numeric = false;
        double number = 0;
        // Together with onlyExpr this tells whether the memo is a single number. "[amount]" is,
        // blanks around it allowed; "Total [amount]" and "[a][b]" are not and stay text.
        int exprCount = 0;
        bool onlyExpr = true;
        for (const TSegment& s : *segs) {
            if (!s.Expr) {
                text += s.Literal;
                if (!s.Literal.trimmed().isEmpty()) onlyExpr = false;
                continue;
            }
            ++exprCount;
            text += valueText(co, flags, *p.Style, evaluate(*s.Expr), &numeric, &number);
        }
        // Rich text without template text takes its words from its runs, which also carry the
        // fonts.
        if (o.Kind == TObjectKind::RichText && segs->empty() && !m.TextSet) {
            for (const TTextRun& r : o.Runs) text += r.Text;
            p.Runs = o.Runs;
        }
        if (flags & mfNoEnterGetRowChar) text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        // The text is compared before it is blanked, and LastText keeps the full one, so a third
        // equal value is suppressed like the second.
        if (flags & mfSuppress) {
            const bool same = co.HasLast && co.LastText == text;
            co.LastText = text;
            co.HasLast = true;
            if (same) text.clear();
        }
        if (numeric && exprCount == 1 && onlyExpr) {
            // The number is kept beside the text, at full precision, even when the text was
            // rounded, hidden as zero or suppressed.
            p.Flags |= ofNumeric;
            p.Value = number;
        }
        p.Text = text;
        const TTextStyle& st = *p.Style;
        const QFontMetricsF& fm = Metrics.Metrics(st);
        // At least one unit, so a memo narrower than its two gaps still has a width to lay out
        // against.
        const double width = std::max(1.0, p.Rect.width() - 2.0 * st.GapX);
        // A memo that stretches wraps even without the wrap flag, since its height follows from
        // its lines.
        const bool wrap = (flags & mfWordWrap) || (flags & mfStretched);
        if (text.isEmpty()) {
            p.Lines.clear();
        } else if (wrap) {
            p.Lines = C.LayoutLines(text, flags,
                                    [&](const QString& line) { return TextWidth(fm, st, line) <= width; });
        } else {
            QString t = text;
            t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            p.Lines = t.split(QLatin1Char('\n'));
        }
        if (stretch && (flags & mfStretched) && !p.Lines.isEmpty()) {
            // Three lines of font height 16 with spacing 2 and a gap of 1 need 3 * 18 + 2 = 56
            // units. The memo grows to that but does not shrink.
            const double need = p.Lines.size() * (fm.height() + st.LineSpacing) + 2.0 * st.GapY;
            if (need > p.Rect.height()) p.Rect.setHeight(need);
        }
        // Kept for [!name] in other texts. A number stays a number there, so it can be reckoned
        // with.
        co.LastValue = (p.Flags & ofNumeric) ? QVariant(p.Value) : QVariant(p.Text);
        return true;
    }

    // ---- pages -------------------------------------------------------------------------
    double unitsOf(double mm) const { return mm * L.UnitsPerMm; }

    void openPage() {
        TPreparedPage pg;
        pg.Name = Page->Name;
        pg.PaperNumber = Page->PaperNumber;
        pg.PaperWidth = Page->PaperWidth;
        pg.PaperHeight = Page->PaperHeight;
        pg.Orientation = Page->Orientation;
        for (int i = 0; i < 4; ++i) pg.Margins[i] = Page->Margins[i];
        // The first layout page has no page before it to continue, so the setting has no effect
        // there.
        pg.PrintOnPrevious = Page->PrintOnPreviousPage && Page != &L.Pages.front();
        Out->Pages.push_back(std::move(pg));
        const double h = unitsOf(Out->Pages.back().HeightMm());
        // At 3.6 units per mm, a page 297 mm high with margins of 10 mm has its top at 36 and its
        // bottom at 1069.2 - 36 = 1033.2.
        PageTop = unitsOf(Page->Margins[1]);
        PageBottom = h - unitsOf(Page->Margins[3]);
        Y = PageTop;
        PageOpen = true;
        C.Progress(Out->PageCount());
        const bool first = Out->PageCount() == 1;
        // The last page is known only in the second pass; in the first, the header is not held
        // back on any page for being the last.
        const bool last = Pass > 0 && Out->PageCount() == TotalPages;
        if (PageHeader && (!first || PageHeader->Band->OnFirstPage) && (!last || PageHeader->Band->OnLastPage))
            place(*PageHeader, false);
        if (ColumnHeader) place(*ColumnHeader, false);
        // Lists broken by the page end get their headers again. Nothing here may break the page,
        // as the page is only just opened.
        for (TCompiledBand* h : RepeatStack) place(*h, false);
    }

    double reserve() const {
        // The room kept at the foot of each page, by design heights, whether or not a footer will
        // print on this page. Page breaks, fill rows and scripts all measure free space against
        // it.
        double r = 0;
        for (const TCompiledBand* f : PageFooters) r += f->Band->Height;
        if (ColumnFooter) r += ColumnFooter->Band->Height;
        return r;
    }

    void runFills(TCompiledBand& band) {
        for (const TFillLoop& loop : band.Fills) {
            TCompiledBand* fill = nullptr;
            for (TCompiledBand& b : Bands)
                if (b.Band->Name.compare(loop.BandName, Qt::CaseInsensitive) == 0) fill = &b;
            // A fill band without height would not use up any space, and the loop would run to its
            // guard.
            if (!fill || fill->Band->Height <= 0) continue;
            for (int guard = 0; guard < 10000; ++guard) {
                // Worked out anew each round, as place moves Y. With 100 units free, a limit of 30
                // and rows of 20, rows print at 100, 80, 60 and 40 free; at 20 the loop stops.
                const double free = PageBottom - reserve() - Y;
                if (!(free > qv::dataset::NumberOf(evaluate(*loop.Limit)))) break;
                // A row must fit whole, even when the limit would still allow one.
                if (free < fill->Band->Height) break;
                place(*fill, false);
            }
        }
    }

    void closePage(bool last) {
        // Closing turns away a second call that comes from the footers' own scripts while they
        // print.
        if (!PageOpen || Closing) return;
        // A stopped report still finishes its page: footers and overlays print.
        const bool stopped = Stopped;
        // Lifted for the footers, since place prints nothing while Stopped is set, and put back at
        // the end so the pass still ends.
        Stopped = false;
        Closing = true;
        // The footer's fill script runs while the rows above it are still open.
        for (TCompiledBand* f : PageFooters) runFills(*f);
        // The column footer follows the last row directly and is not moved to the foot of the
        // page. If it was already placed above the summary, it does not print twice.
        if (ColumnFooter && !ColumnFooterPlaced) place(*ColumnFooter, false);
        ColumnFooterPlaced = false;
        const bool first = Out->PageCount() == 1;
        // Page footers stand at the foot of the page, in their order.
        Y = std::max(Y, PageBottom - (reserve() - (ColumnFooter ? ColumnFooter->Band->Height : 0)));
        // A footer left out on the first or last page still takes up its height, so those after it
        // keep their places.
        for (TCompiledBand* f : PageFooters)
            if ((!first || f->Band->OnFirstPage) && (!last || f->Band->OnLastPage)) place(*f, false);
            else Y += f->Band->Height;
        // Overlays stand at their design position whatever the rows used, and leave Y alone.
        for (TCompiledBand* ov : Overlays) placeAt(*ov, ov->Band->Top);
        if (L.FootTextFlag && !L.FootText.isEmpty()) {
            TPreparedObject foot;
            foot.Name = QStringLiteral("foottext");
            auto st = std::make_shared<TTextStyle>();
            st->FontSize = 8;
            st->Alignment = alRight | alBottom;
            foot.Style = st;
            foot.Text = L.FootText;
            foot.Source = L.FootText;
            foot.Lines = QStringList(L.FootText);
            const double w = unitsOf(Out->Pages.back().WidthMm());
            const double h = unitsOf(Out->Pages.back().HeightMm());
            // The right half of the page up to the right margin, 12 units high and resting on the
            // bottom margin.
            foot.Rect = QRectF(w / 2, h - unitsOf(Page->Margins[3]) - 12, w / 2 - unitsOf(Page->Margins[2]), 12);
            Out->Pages.back().Objects.push_back(std::move(foot));
        }
        PageOpen = false;
        Closing = false;
        Stopped = stopped;
    }

    void newPage() {
        closePage(false);
        openPage();
    }

    // What band scripts set: band visibility (kept until set again) and memo properties,
    // which the memo takes at its next print (a band a script shows in between leaves
    // them alone).
    QHash<QString, bool> BandShown;
    // Keyed by the memo's name in lower case; the changes wait in the order they were set until
    // place hands them to the memo and removes them.
    QHash<QString, TMemoChanges> MemoChanges;
    QHash<QString, TCompiledObject*> ObjectsByName;  // the page's named memos, lower case
    int ScriptDepth = 0;
    bool Stopped = false;  // StopReport: nothing more prints in this pass
    bool Closing = false;  // the page's footers are printing
    bool ColumnFooterPlaced = false;  // the last page's column footer stands above the summary
    QHash<QString, std::shared_ptr<TExpression>> ScriptExpressions;  // what scripts evaluate, parsed once

    QVariant memoProperty(const QString& name, TMemoProperty prop) {
        TCompiledObject* co = ObjectsByName.value(name.toLower());
        if (!co) return QVariant();
        // A script reads the layout's values with the changes still waiting for the next print, so
        // it sees what it has just set. Highlights are not taken into account here.
        TMemoState m = TMemoState::Of(*co->Obj);
        if (const auto c = MemoChanges.constFind(name.toLower()); c != MemoChanges.cend())
            applyChanges(m, *co->Obj->Style, co->BandTop, *c);
        return propertyOf(m, m.Style ? *m.Style : *co->Obj->Style, co->BandTop, prop);
    }

    bool hidden(TCompiledBand& b) {
        // What a script said goes first, then the hide condition, then the layout's setting. A
        // band with a condition does not look at the layout's setting at all.
        const auto set = BandShown.constFind(b.Band->Name.toLower());
        if (set != BandShown.cend()) return !*set;
        if (b.Hide) return qv::dataset::TruthOf(evaluate(*b.Hide));
        return !b.Band->Visible;
    }

    TBandScriptApi scriptApi() {
        // The functions work on this object through its pointer, so the set must not be kept after
        // the script ends; it is built anew for each run.
        TBandScriptApi api;
        api.FreeSpace = [this] { return PageBottom - reserve() - Y; };
        api.ShowBand = [this](const QString& name) {
            for (TCompiledBand& other : Bands)
                if (other.Band->Name.compare(name, Qt::CaseInsensitive) == 0) {
                    // May break the page, so Y and the current page can be different when the
                    // script goes on.
                    place(other, true);
                    break;
                }
        };
        api.BandVisible = [this](const QString& name) {
            const auto set = BandShown.constFind(name.toLower());
            if (set != BandShown.cend()) return *set;
            for (const TCompiledBand& other : Bands)
                if (other.Band->Name.compare(name, Qt::CaseInsensitive) == 0) return other.Band->Visible;
            return false;
        };
        // Unlike memo changes this is not used up by printing; it holds until a script sets it
        // again or the next pass begins.
        api.SetBandVisible = [this](const QString& name, bool on) { BandShown.insert(name.toLower(), on); };
        api.SetMemoProperty = [this](const QString& name, TMemoProperty prop, const QVariant& value) {
            TMemoChanges& c = MemoChanges[name.toLower()];
            // The oldest change goes first, so the latest settings are the ones that take effect.
            if (c.size() > 256) c.erase(c.begin());  // a script that sets in a loop stays bounded
            c.emplace_back(prop, value);
        };
        api.MemoProperty = [this](const QString& name, TMemoProperty prop) { return memoProperty(name, prop); };
        // Takes a copy of the setter rather than a reference to api, which is a local that is gone
        // once returned.
        api.SetMemoText = [set = api.SetMemoProperty](const QString& name, const QString& text) {
            set(name, TMemoProperty::Text, text);
        };
        api.SetMemoVisible = [set = api.SetMemoProperty](const QString& name, bool on) {
            set(name, TMemoProperty::Visible, on);
        };
        api.CurY = [this] { return Y; };
        api.PageWidth = [this] {
            return Out->Pages.empty() ? 0.0
                                      : unitsOf(Out->Pages.back().WidthMm() - Page->Margins[0] - Page->Margins[2]);
        };
        api.PageHeight = [this] { return PageBottom - PageTop; };
        api.FinalPass = [this] { return Pass > 0 || !(L.TwoPasses || WantTotal); };
        api.NewPage = [this] {
            // Refused while footers print: opening a page then would leave the closing one half
            // done.
            if (PageOpen && !Closing) newPage();
        };
        api.StopReport = [this] { Stopped = true; };
        api.Evaluate = [this](const QString& text) {
            auto it = ScriptExpressions.find(text);
            if (it == ScriptExpressions.end()) {
                // A text that failed to parse is remembered as null, so its error is not reported
                // again each time, until the table is emptied here.
                if (ScriptExpressions.size() > 256) ScriptExpressions.clear();
                it = ScriptExpressions.insert(text, compileExpr(text, C));
            }
            return *it ? evaluate(**it) : QVariant();
        };
        return api;
    }

    void runOwnScript(TCompiledBand& b) {
        // ScriptDepth counts nested runs of band and memo scripts together, because each can show
        // bands that have scripts of their own.
        if (!b.OwnScript || ScriptDepth > 8) return;  // a band that shows itself stops soon
        ++ScriptDepth;
        const TBandScriptApi api = scriptApi();
        C.RunBandScript(*Page, *b.Band, api);
        --ScriptDepth;
    }

    void runOwnScript(TCompiledObject& co) {
        if (!co.OwnScript || ScriptDepth > 8) return;
        ++ScriptDepth;
        const TBandScriptApi api = scriptApi();
        C.RunObjectScript(*Page, *co.Obj, api);
        --ScriptDepth;
    }

    // Lays out one band at Y; breaks the page first when it does not fit.
    void place(TCompiledBand& b, bool mayBreak) {
        if (Stopped) return;
        // Put back on every way out, since bands print inside others through scripts and fills,
        // and the outer band's names must then mean what they did before.
        const TCompiledBand* saved = Printing;
        Printing = &b;
        runOwnScript(b);
        // The script runs first because it may stop the report or hide this very band.
        if (Stopped || hidden(b)) {
            resetAggregates(b);  // a hidden footer still closes what it totals
            Printing = saved;
            return;
        }
        // Fill rows stand above the band, so they use up their space before its own height is
        // measured.
        runFills(b);
        // Memos are laid out first in band coordinates. The band's final height, and with it the
        // page, is known only after the last one.
        std::vector<TPreparedObject> objs;
        std::vector<bool> stretchMax;
        objs.reserve(b.Objects.size());
        double height = b.Band->Height;
        for (TCompiledObject& co : b.Objects) {
            // Runs before the changes are fetched, so what the memo's script sets takes effect in
            // this same print.
            runOwnScript(co);
            // The memo takes what scripts set for it, and only it: a band shown from a
            // script in between consumes its own memos' changes, not these.
            TMemoChanges changes;
            if (!co.Obj->Name.isEmpty() && !MemoChanges.isEmpty()) {
                const auto it = MemoChanges.find(co.Obj->Name.toLower());
                if (it != MemoChanges.end()) {
                    changes = std::move(*it);
                    MemoChanges.erase(it);
                }
            }
            TPreparedObject p;
            if (!make(co, b.Band->Top, 0, b.Band->Stretched, changes.empty() ? nullptr : &changes, p)) continue;
            // The band grows to its lowest memo but keeps at least its design height.
            if (b.Band->Stretched) height = std::max(height, p.Rect.bottom());
            objs.push_back(std::move(p));
            stretchMax.push_back(co.Obj->StretchMax);
        }
        // A memo's script may have ended the report; the band is then dropped whole rather than
        // printed in part.
        if (Stopped) {
            Printing = saved;
            return;
        }
        if (b.Band->Stretched)
            for (size_t i = 0; i < objs.size(); ++i)
                if (stretchMax[i]) objs[i].Rect.setBottom(height);
        // A band that does not fit moves to a new page unless nothing stands on this one yet,
        // which would only leave an empty page. The 0.01 absorbs rounding. After the break it
        // prints even if it is taller than the page.
        if (mayBreak && Y + height > PageBottom - reserve() + 0.01 && Y > PageTop + 0.01) newPage();
        // After the break, so a page footer's total holds the records of its own page.
        if (!Aggregates.empty()) {
            countAggregates(b);
            resetAggregates(b);
        }
        for (TPreparedObject& p : objs) {
            // From band to page coordinates; this must come after the break, as newPage changes Y.
            p.Rect.translate(0, Y);
            Out->Pages.back().Objects.push_back(std::move(p));
        }
        Y += height;
        Printing = saved;
    }

    void placeAt(TCompiledBand& b, double top) {
        // Y is put back, so the rows that follow are not moved by a band at a fixed place.
        const double save = Y;
        Y = top;
        place(b, false);
        Y = save;
    }

    // ---- data ----------------------------------------------------------------------------
    TClientDataSet* activeSet(const TCompiledBand* b) {
        // Null covers both a band that names no data set and one whose set is not open; runLevel
        // tells the two apart.
        if (!b || b->Band->DataSet.isEmpty()) return nullptr;
        TClientDataSet* s = set(b->Band->DataSet);
        return s && s->Active() ? s : nullptr;
    }

    bool hasRecords(int level) {
        TClientDataSet* s = activeSet(Data[level]);
        return s && s->RecordCount() > 0;
    }

    void runLevel(int level) {
        // Prints one level: header, then each record with the levels beneath it, then the footer.
        // A data band that names no set prints once; one whose set is not there or is empty prints
        // nothing, header and footer included.
        TCompiledBand* data = Data[level];
        if (!data) return;
        TClientDataSet* s = activeSet(data);
        if (!s && !data->Band->DataSet.isEmpty()) return;  // a named set that is not there
        if (s && s->RecordCount() == 0) return;
        Current[level] = s;
        if (Header[level]) {
            place(*Header[level], true);
            // Pushed after the header is placed. If placing it breaks the page, openPage would
            // otherwise print it a second time.
            if (Header[level]->Band->RepeatHeader) RepeatStack.push_back(Header[level]);
        }
        std::vector<QVariant> groupValues(GroupHeaders.size());
        bool firstRecord = true;
        Line[level] = 0;
        if (s) s->First();
        const int count = s ? s->RecordCount() : 1;
        for (int n = 0; n < count && !Stopped; ++n) {
            if (level == 0 && !GroupHeaders.empty()) {
                // Becomes the outermost group whose value differs; the list's size means none
                // does. With groups for region and city, a new city alone gives 1, so the region
                // stays open.
                size_t changed = GroupHeaders.size();
                std::vector<QVariant> now(GroupHeaders.size());
                for (size_t g = 0; g < GroupHeaders.size(); ++g) {
                    // Group conditions are evaluated as if the group header were printing, so
                    // their fields come from the master's data set.
                    Printing = GroupHeaders[g];
                    now[g] = GroupHeaders[g]->Condition ? evaluate(*GroupHeaders[g]->Condition) : QVariant();
                    Printing = nullptr;
                    if (changed == GroupHeaders.size() && (firstRecord || now[g] != groupValues[g])) changed = g;
                }
                if (changed < GroupHeaders.size()) {
                    if (!firstRecord && s) {
                        // Footers close the group they belong to: they see its last record.
                        s->Prior();
                        groupFooters(changed);
                        // Back to the record that opened the new group, which its headers show.
                        s->Next();
                    }
                    for (size_t g = changed; g < GroupHeaders.size(); ++g) {
                        // Every group inside the changed one opens again too, even where its own
                        // value is the same as before.
                        place(*GroupHeaders[g], true);
                        groupValues[g] = now[g];
                    }
                    // Line numbers start again with each group; LineThrough keeps counting through
                    // all of them.
                    Line[0] = 0;
                }
            }
            // True only when the next level has an open data set without records at this moment,
            // which is asked anew for each record.
            const bool detailsEmpty = level < 2 && Data[level + 1] && activeSet(Data[level + 1]) &&
                                      !hasRecords(level + 1);
            // At level 2 detailsEmpty is false and the test ends there, so the entry past the last
            // level is not read.
            if (!detailsEmpty || data->Band->PrintIfDetailEmpty || !Data[level + 1]) {
                ++Line[level];
                if (level == 0) ++LineThrough;
                // The counters are raised before this, so the first record prints as 1. The lower
                // levels follow while this record is still current, which lets them read its
                // fields.
                place(*data, true);
                if (level < 2) runLevel(level + 1);
                if (level == 0) runMoreDetails();
            }
            firstRecord = false;
            const bool lastRecord = n + 1 >= count;
            // Between records only, so the last one leaves no empty page behind it.
            if (data->Band->NewPagePerRow && !lastRecord) newPage();
            if (s) s->Next();
        }
        if (level == 0 && !GroupHeaders.empty()) groupFooters(0);
        // Taken off before the footer prints: a footer that falls on a new page alone does not
        // bring the column titles with it.
        if (Header[level] && Header[level]->Band->RepeatHeader && !RepeatStack.empty())
            RepeatStack.pop_back();
        if (Footer[level]) place(*Footer[level], true);
        // From here on, names no longer find the fields of this level.
        Current[level] = nullptr;
    }

    // The further detail lists of the current master record, each in the detail level's place.
    void runMoreDetails() {
        for (const TDetailList& d : MoreDetails) {
            // runLevel works on the level 1 slots, so each further list is put there for its turn.
            // The first list must be back afterwards, as the next master record prints it again.
            TCompiledBand* saved[3] = {Header[1], Data[1], Footer[1]};
            Header[1] = d.Header;
            Data[1] = d.Data;
            Footer[1] = d.Footer;
            runLevel(1);
            Header[1] = saved[0];
            Data[1] = saved[1];
            Footer[1] = saved[2];
            if (Stopped) break;
        }
    }

    void groupFooters(size_t from) {
        // Footers pair with headers from the innermost group outwards.
        const size_t n = GroupHeaders.size();
        for (size_t g = n; g-- > from;) {
            // With two groups the inner one has index 1 and takes the first footer, the outer one
            // has index 0 and takes the second. From 1 only the inner footer prints; from 0 both
            // do, inner first.
            const size_t f = n - 1 - g;
            if (f < GroupFooters.size()) place(*GroupFooters[f], true);
        }
    }

    void runPass(int pass) {
        Pass = pass;
        // A second pass starts from nothing: pages, band visibility, waiting memo changes and the
        // running record count are all reset, so scripts repeat what they did in the first.
        Out->Pages.clear();
        BandShown.clear();
        MemoChanges.clear();
        Stopped = false;
        LineThrough = 0;
        for (const TLayoutPage& page : L.Pages) {
            // Comes before openPage, which prints the headers of this layout page. Each layout
            // page starts a new prepared page.
            compile(page);
            RepeatStack.clear();
            openPage();
            if (Title) place(*Title, true);
            for (TCompiledBand* b : Plain) place(*b, true);
            runLevel(0);
            if (Summary) {
                // The columns close before the report's summary: a form's page subtotal comes
                // before its grand total and its note.
                if (ColumnFooter && PageOpen) {
                    // Placed without a break, because reserve has kept room for it. The flag then
                    // tells closePage not to print it again.
                    place(*ColumnFooter, false);
                    ColumnFooterPlaced = true;
                }
                place(*Summary, true);
            }
            // Counts as the last page of this layout page for its footers' last-page setting, even
            // if another layout page follows.
            closePage(true);
            if (Stopped) break;
        }
    }
};

// Keeps references to both arguments, so they must outlive the preparer.
TReportPreparer::TReportPreparer(const TLayoutReport& layout, TPrepareContext& context)
    : d(std::make_unique<TImpl>(layout, context)) {}

// Defined here because the implementation type must be complete where it is destroyed.
TReportPreparer::~TReportPreparer() = default;

// Fills out in place while the passes run, and expressions read its page count for the page
// number. An empty layout or an exception gives false and leaves no pages in it.
bool TReportPreparer::Prepare(TPreparedReport& out, QString* error) {
    out.Clear();
    out.UnitsPerMm = d->L.UnitsPerMm;
    out.Title = d->L.Title;
    d->Out = &out;
    if (d->L.Pages.empty()) {
        if (error) *error = QStringLiteral("报表没有页面。");
        return false;
    }
    try {
        d->WantTotal = false;
        d->TotalPages = 0;
        d->runPass(0);
        if (d->L.TwoPasses || d->WantTotal) {
            // If the first pass made 7 pages, the second prints 7 wherever the total is asked for,
            // and knows page 7 as the last one when it chooses its header.
            d->TotalPages = out.PageCount();
            d->runPass(1);
        }
        return true;
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        out.Clear();
        return false;
    }
}

}  // namespace qv::rpt
