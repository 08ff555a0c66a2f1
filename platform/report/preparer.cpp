#include "platform/report/preparer.h"

#include "platform/dataset/client_data_set.h"
#include "platform/dataset/expression.h"
#include "platform/report/fonts.h"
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
    if (flags & mfNoBlankGetRowChar) t.remove(QLatin1Char('\n'));
    return BreakLines(t, !(flags & mfNoBlankGetRowChar), fits);
}

QStringList BreakLines(const QString& text, bool breakAtBlanks,
                       const std::function<bool(const QString&)>& fits) {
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
                const int mid = (lo + hi + 1) / 2;
                if (fits(rest.left(mid))) lo = mid;
                else hi = mid - 1;
            }
            int cut = lo;
            if (breakAtBlanks) {
                const int blank = int(rest.left(lo + 1).lastIndexOf(QLatin1Char(' ')));
                if (blank > 0) cut = blank;
            }
            out << rest.left(cut);
            rest = rest.mid(cut);
            if (breakAtBlanks && rest.startsWith(QLatin1Char(' '))) rest.remove(0, 1);
        }
    }
    return out;
}

bool HasOwnScript(const TLayoutBand& band) {
    bool inFill = false;
    for (const QString& raw : band.Script) {
        const QString line = raw.trimmed();
        if (line == QStringLiteral("//开始：填充空白行")) { inFill = true; continue; }
        if (line == QStringLiteral("//结束：填充空白行")) { inFill = false; continue; }
        if (inFill || line.isEmpty() || line.startsWith(QLatin1String("//"))) continue;
        const QString low = line.toLower();
        if (low == u"begin" || low == u"end;" || low == u"end." || low == u"end") continue;
        if (!band.HideCondition.isEmpty() &&
            line == QStringLiteral("%1.visible:=not(%2);").arg(band.Name, band.HideCondition))
            continue;
        return true;
    }
    return false;
}

bool HasOwnScript(const TLayoutObject& object) {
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

// The [expression] segments of a memo text; brackets nest ("[[PAGE#]+3]").
std::vector<TSegment> splitTemplate(const QString& text, TPrepareContext& ctx) {
    std::vector<TSegment> out;
    QString literal;
    for (int i = 0; i < text.size();) {
        if (text[i] == u'[') {
            int depth = 0, j = i;
            for (; j < text.size(); ++j) {
                if (text[j] == u'[') ++depth;
                else if (text[j] == u']' && --depth == 0) break;
            }
            if (j < text.size()) {
                if (!literal.isEmpty()) out.push_back({literal, nullptr});
                literal.clear();
                auto e = std::make_shared<TExpression>();
                QString error;
                if (!e->Parse(text.mid(i, j - i + 1), &error)) ctx.Error(error);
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
    if (text.trimmed().isEmpty()) return nullptr;
    auto e = std::make_shared<TExpression>();
    QString error;
    if (!e->Parse(text, &error)) {
        ctx.Error(error);
        return nullptr;
    }
    return e;
}

struct TCompiledObject {
    const TLayoutObject* Obj = nullptr;
    std::vector<TSegment> Segments;
    std::shared_ptr<TExpression> UnitCondition, UnitVariable;
    std::vector<std::shared_ptr<TExpression>> Highlights;
    std::vector<TStylePtr> HighlightStyles;
    QString LastText;  // Suppress
    bool HasLast = false;
    bool OwnScript = false;  // a before-print procedure to run before each print
};

struct TFillLoop {
    std::shared_ptr<TExpression> Limit;  // the heights the page must keep free
    QString BandName;
};

struct TCompiledBand {
    const TLayoutBand* Band = nullptr;
    std::vector<TCompiledObject> Objects;
    std::shared_ptr<TExpression> Condition, Hide;
    std::vector<TFillLoop> Fills;
    bool OwnScript = false;
};

// The fill script that page building writes: "while [engine.]freespace > H do
// [engine.]ShowBand(name);".
std::vector<TFillLoop> fillLoops(const QStringList& script, TPrepareContext& ctx) {
    std::vector<TFillLoop> out;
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
        if (loop.Limit) out.push_back(loop);
    }
    return out;
}

}  // namespace

struct TReportPreparer::TImpl : TExpressionResolver {
    const TLayoutReport& L;
    TPrepareContext& C;
    TFontMetricsCache Metrics;
    TPreparedReport* Out = nullptr;

    // Per layout page.
    const TLayoutPage* Page = nullptr;
    std::vector<TCompiledBand> Bands;
    TCompiledBand* Title = nullptr;
    TCompiledBand* Summary = nullptr;
    TCompiledBand* PageHeader = nullptr;
    TCompiledBand* PageFooter = nullptr;
    TCompiledBand* ColumnHeader = nullptr;
    TCompiledBand* ColumnFooter = nullptr;
    std::vector<TCompiledBand*> Overlays, Plain, PageFooters;
    TCompiledBand* Data[3] = {nullptr, nullptr, nullptr};
    TCompiledBand* Header[3] = {nullptr, nullptr, nullptr};
    TCompiledBand* Footer[3] = {nullptr, nullptr, nullptr};
    std::vector<TCompiledBand*> GroupHeaders, GroupFooters;
    std::vector<TCompiledBand*> RepeatStack;  // headers that repeat on a new page

    // Running state.
    int Pass = 0;
    int TotalPages = 0;
    bool WantTotal = false;
    double Y = 0;
    double PageTop = 0, PageBottom = 0;  // units
    bool PageOpen = false;
    int Line[3] = {0, 0, 0};
    int LineThrough = 0;
    TClientDataSet* Current[3] = {nullptr, nullptr, nullptr};
    const TCompiledBand* Printing = nullptr;
    QSet<QString> ReportedErrors;

    TImpl(const TLayoutReport& l, TPrepareContext& c) : L(l), C(c), Metrics(l.UnitsPerMm) {}

    // ---- names -------------------------------------------------------------------------
    TClientDataSet* set(const QString& name) { return C.DataSet(name); }

    bool Name(const QString& name, QVariant& value) override {
        const QString up = name.toUpper();
        if (up == u"PAGE#") { value = double(Out->PageCount()); return true; }
        if (up == u"TOTALPAGES") { value = double(TotalPages); return true; }
        if (up == u"LINE#") { value = double(Line[levelOfPrinting()]); return true; }
        if (up == u"LINETHROUGH#") { value = double(LineThrough); return true; }
        if (up == u"DATE") { value = QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")); return true; }
        if (up == u"TIME") { value = QTime::currentTime().toString(QStringLiteral("hh:mm:ss")); return true; }
        // A bare field name: the printing band's data set, then its masters.
        for (int level = levelOfPrinting(); level >= 0; --level) {
            TClientDataSet* s = Current[level];
            if (s && s->Active() && s->HasField(name)) {
                value = s->RecordCount() > 0 ? s->Value(name) : QVariant();
                return true;
            }
        }
        return C.Variable(name, value);
    }
    bool Field(const QString& setName, const QString& field, QVariant& value) override {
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
        switch (Printing->Band->Kind) {
        case bkDetailHeader: case bkDetailData: case bkDetailFooter: return 1;
        case bkSubDetailHeader: case bkSubDetailData: case bkSubDetailFooter: return 2;
        default: return 0;
        }
    }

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
        Page = &page;
        Bands.clear();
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
                co.Segments = splitTemplate(o.Text, C);
                co.OwnScript = L.Profile == TProfile::FastReport4 && HasOwnScript(o);
                for (const TSegment& s : co.Segments)
                    if (s.Expr && s.Expr->Mentions(QStringLiteral("TOTALPAGES"))) WantTotal = true;
                if (o.Flags & mfBillStandardUnitPos) {
                    co.UnitCondition = compileExpr(o.UnitCondition, C);
                    co.UnitVariable = compileExpr(o.UnitVariable, C);
                }
                for (const THighlight& h : o.Highlights) {
                    co.Highlights.push_back(compileExpr(h.Condition, C));
                    auto st = std::make_shared<TTextStyle>(*o.Style);
                    st->FontStyle = h.FontStyle;
                    st->FontColor = h.FontColor;
                    st->FillColor = h.BackColor;
                    st->FrameBits = h.FrameBits;
                    if (!h.FormatStr.isEmpty()) st->FormatStr = h.FormatStr;
                    if (h.Alignment == 8 || h.Alignment == 9 || h.Alignment == 10)
                        st->Alignment = h.Alignment;
                    co.HighlightStyles.push_back(st);
                }
                cb.Objects.push_back(std::move(co));
            }
            Bands.push_back(std::move(cb));
        }
        Title = Summary = PageHeader = PageFooter = ColumnHeader = ColumnFooter = nullptr;
        Overlays.clear();
        Plain.clear();
        PageFooters.clear();
        GroupHeaders.clear();
        GroupFooters.clear();
        for (int i = 0; i < 3; ++i) Data[i] = Header[i] = Footer[i] = nullptr;
        for (TCompiledBand& cb : Bands) {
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
            case bkDetailHeader: if (!Header[1]) Header[1] = &cb; break;
            case bkDetailData: if (!Data[1]) Data[1] = &cb; break;
            case bkDetailFooter: if (!Footer[1]) Footer[1] = &cb; break;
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
    }

    // ---- objects -----------------------------------------------------------------------
    QString valueText(const TCompiledObject& co, const QVariant& v, bool* numeric, double* number) {
        const TLayoutObject& o = *co.Obj;
        if (!qv::dataset::IsNumberValue(v) || v.typeId() == QMetaType::Bool)
            return qv::dataset::TextOf(v);
        const double d = v.toDouble();
        *numeric = true;
        *number = d;
        if ((o.Flags & mfHideZeros) && d == 0) return QString();
        if ((o.Flags & mfBillStandardUnitPos) && co.UnitVariable) {
            bool applies = true;
            if (co.UnitCondition) applies = qv::dataset::TruthOf(evaluate(*co.UnitCondition));
            QString text;
            if (applies && C.FormatByUnit(d, qv::dataset::TextOf(evaluate(*co.UnitVariable)), text))
                return text;
        }
        const TTextStyle& st = *o.Style;
        if (((o.Flags & mfFormatted) || (st.Format & 0x0F000000)) && !st.FormatStr.isEmpty())
            return qv::rtl::FormatFloat(st.FormatStr, d);
        return qv::rtl::FloatToStr(d);
    }

    // Fills a prepared object for the current record; the height is the laid-out height
    // when the object stretches.
    TPreparedObject make(TCompiledObject& co, double bandTop, double dy, bool stretch) {
        const TLayoutObject& o = *co.Obj;
        TPreparedObject p;
        p.Name = o.Name;
        p.Kind = o.Kind;
        p.Source = o.Text;
        p.Rect = o.Rect.translated(0, dy - bandTop);
        p.Style = o.Style;
        for (size_t i = 0; i < co.Highlights.size(); ++i)
            if (co.Highlights[i] && qv::dataset::TruthOf(evaluate(*co.Highlights[i]))) {
                p.Style = co.HighlightStyles[i];
                if (!o.Highlights[int(i)].Text.isEmpty()) p.Source = o.Highlights[int(i)].Text;
                break;
            }
        if (o.Kind == TObjectKind::Picture) {
            p.Picture = o.Picture;
            return p;
        }
        std::vector<TSegment> alt;
        const std::vector<TSegment>* segs = &co.Segments;
        if (p.Source != o.Text) {
            alt = splitTemplate(p.Source, C);
            segs = &alt;
        }
        QString text;
        bool numeric = false;
        double number = 0;
        int exprCount = 0;
        bool onlyExpr = true;
        for (const TSegment& s : *segs) {
            if (!s.Expr) {
                text += s.Literal;
                if (!s.Literal.trimmed().isEmpty()) onlyExpr = false;
                continue;
            }
            ++exprCount;
            text += valueText(co, evaluate(*s.Expr), &numeric, &number);
        }
        if (o.Kind == TObjectKind::RichText && segs->empty()) {
            for (const TTextRun& r : o.Runs) text += r.Text;
            p.Runs = o.Runs;
        }
        if (o.Flags & mfNoEnterGetRowChar) text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        if (o.Flags & mfSuppress) {
            const bool same = co.HasLast && co.LastText == text;
            co.LastText = text;
            co.HasLast = true;
            if (same) text.clear();
        }
        if (numeric && exprCount == 1 && onlyExpr) {
            p.Flags |= ofNumeric;
            p.Value = number;
        }
        p.Text = text;
        const TTextStyle& st = *p.Style;
        const QFontMetricsF& fm = Metrics.Metrics(st);
        const double width = std::max(1.0, p.Rect.width() - 2.0 * st.GapX);
        const bool wrap = (o.Flags & mfWordWrap) || (o.Flags & mfStretched);
        if (text.isEmpty()) {
            p.Lines.clear();
        } else if (wrap) {
            p.Lines = C.LayoutLines(text, o.Flags,
                                    [&](const QString& line) { return fm.horizontalAdvance(line) <= width; });
        } else {
            QString t = text;
            t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            p.Lines = t.split(QLatin1Char('\n'));
        }
        if (stretch && (o.Flags & mfStretched) && !p.Lines.isEmpty()) {
            const double need = p.Lines.size() * (fm.height() + st.LineSpacing) + 2.0 * st.GapY;
            if (need > p.Rect.height()) p.Rect.setHeight(need);
        }
        return p;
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
        pg.PrintOnPrevious = Page->PrintOnPreviousPage && Page != &L.Pages.front();
        Out->Pages.push_back(std::move(pg));
        const double h = unitsOf(Out->Pages.back().HeightMm());
        PageTop = unitsOf(Page->Margins[1]);
        PageBottom = h - unitsOf(Page->Margins[3]);
        Y = PageTop;
        PageOpen = true;
        C.Progress(Out->PageCount());
        const bool first = Out->PageCount() == 1;
        const bool last = Pass > 0 && Out->PageCount() == TotalPages;
        if (PageHeader && (!first || PageHeader->Band->OnFirstPage) && (!last || PageHeader->Band->OnLastPage))
            place(*PageHeader, false);
        if (ColumnHeader) place(*ColumnHeader, false);
        for (TCompiledBand* h : RepeatStack) place(*h, false);
    }

    double reserve() const {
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
            if (!fill || fill->Band->Height <= 0) continue;
            for (int guard = 0; guard < 10000; ++guard) {
                const double free = PageBottom - reserve() - Y;
                if (!(free > qv::dataset::NumberOf(evaluate(*loop.Limit)))) break;
                if (free < fill->Band->Height) break;
                place(*fill, false);
            }
        }
    }

    void closePage(bool last) {
        if (!PageOpen) return;
        // The footer's fill script runs while the rows above it are still open.
        for (TCompiledBand* f : PageFooters) runFills(*f);
        if (ColumnFooter) place(*ColumnFooter, false);
        const bool first = Out->PageCount() == 1;
        // Page footers stand at the foot of the page, in their order.
        Y = std::max(Y, PageBottom - (reserve() - (ColumnFooter ? ColumnFooter->Band->Height : 0)));
        for (TCompiledBand* f : PageFooters)
            if ((!first || f->Band->OnFirstPage) && (!last || f->Band->OnLastPage)) place(*f, false);
            else Y += f->Band->Height;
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
            foot.Rect = QRectF(w / 2, h - unitsOf(Page->Margins[3]) - 12, w / 2 - unitsOf(Page->Margins[2]), 12);
            Out->Pages.back().Objects.push_back(std::move(foot));
        }
        PageOpen = false;
    }

    void newPage() {
        closePage(false);
        openPage();
    }

    // What band scripts set: band visibility (kept until set again), memo texts and
    // visibility for the band that prints next.
    QHash<QString, bool> BandShown;
    QHash<QString, QString> MemoText;
    QHash<QString, bool> MemoShown;
    int ScriptDepth = 0;

    bool hidden(TCompiledBand& b) {
        const auto set = BandShown.constFind(b.Band->Name.toLower());
        if (set != BandShown.cend()) return !*set;
        if (b.Hide) return qv::dataset::TruthOf(evaluate(*b.Hide));
        return !b.Band->Visible;
    }

    TBandScriptApi scriptApi() {
        TBandScriptApi api;
        api.FreeSpace = [this] { return PageBottom - reserve() - Y; };
        api.ShowBand = [this](const QString& name) {
            for (TCompiledBand& other : Bands)
                if (other.Band->Name.compare(name, Qt::CaseInsensitive) == 0) {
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
        api.SetBandVisible = [this](const QString& name, bool on) { BandShown.insert(name.toLower(), on); };
        api.SetMemoText = [this](const QString& name, const QString& text) { MemoText.insert(name.toLower(), text); };
        api.SetMemoVisible = [this](const QString& name, bool on) { MemoShown.insert(name.toLower(), on); };
        return api;
    }

    void runOwnScript(TCompiledBand& b) {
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
        const TCompiledBand* saved = Printing;
        Printing = &b;
        runOwnScript(b);
        if (hidden(b)) {
            Printing = saved;
            return;
        }
        runFills(b);
        std::vector<TPreparedObject> objs;
        objs.reserve(b.Objects.size());
        double height = b.Band->Height;
        for (TCompiledObject& co : b.Objects) {
            const QString key = co.Obj->Name.toLower();
            runOwnScript(co);
            if (!MemoShown.value(key, true)) continue;
            objs.push_back(make(co, b.Band->Top, 0, b.Band->Stretched));
            if (const auto t = MemoText.constFind(key); t != MemoText.cend()) {
                TPreparedObject& p = objs.back();
                p.Text = *t;
                p.Lines = t->split(QLatin1Char('\n'));
                p.Flags &= ~ofNumeric;
            }
            if (b.Band->Stretched) height = std::max(height, objs.back().Rect.bottom());
        }
        MemoText.clear();
        MemoShown.clear();
        if (b.Band->Stretched)
            for (size_t i = 0; i < objs.size(); ++i)
                if (b.Objects[i].Obj->StretchMax) objs[i].Rect.setBottom(height);
        if (mayBreak && Y + height > PageBottom - reserve() + 0.01 && Y > PageTop + 0.01) newPage();
        for (TPreparedObject& p : objs) {
            p.Rect.translate(0, Y);
            Out->Pages.back().Objects.push_back(std::move(p));
        }
        Y += height;
        Printing = saved;
    }

    void placeAt(TCompiledBand& b, double top) {
        const double save = Y;
        Y = top;
        place(b, false);
        Y = save;
    }

    // ---- data ----------------------------------------------------------------------------
    TClientDataSet* activeSet(const TCompiledBand* b) {
        if (!b || b->Band->DataSet.isEmpty()) return nullptr;
        TClientDataSet* s = set(b->Band->DataSet);
        return s && s->Active() ? s : nullptr;
    }

    bool hasRecords(int level) {
        TClientDataSet* s = activeSet(Data[level]);
        return s && s->RecordCount() > 0;
    }

    void runLevel(int level) {
        TCompiledBand* data = Data[level];
        if (!data) return;
        TClientDataSet* s = activeSet(data);
        if (!s && !data->Band->DataSet.isEmpty()) return;  // a named set that is not there
        if (s && s->RecordCount() == 0) return;
        Current[level] = s;
        if (Header[level]) {
            place(*Header[level], true);
            if (Header[level]->Band->RepeatHeader) RepeatStack.push_back(Header[level]);
        }
        std::vector<QVariant> groupValues(GroupHeaders.size());
        bool firstRecord = true;
        Line[level] = 0;
        if (s) s->First();
        const int count = s ? s->RecordCount() : 1;
        for (int n = 0; n < count; ++n) {
            if (level == 0 && !GroupHeaders.empty()) {
                size_t changed = GroupHeaders.size();
                std::vector<QVariant> now(GroupHeaders.size());
                for (size_t g = 0; g < GroupHeaders.size(); ++g) {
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
                        s->Next();
                    }
                    for (size_t g = changed; g < GroupHeaders.size(); ++g) {
                        place(*GroupHeaders[g], true);
                        groupValues[g] = now[g];
                    }
                    Line[0] = 0;
                }
            }
            const bool detailsEmpty = level < 2 && Data[level + 1] && activeSet(Data[level + 1]) &&
                                      !hasRecords(level + 1);
            if (!detailsEmpty || data->Band->PrintIfDetailEmpty || !Data[level + 1]) {
                ++Line[level];
                if (level == 0) ++LineThrough;
                place(*data, true);
                if (level < 2) runLevel(level + 1);
            }
            firstRecord = false;
            const bool lastRecord = n + 1 >= count;
            if (data->Band->NewPagePerRow && !lastRecord) newPage();
            if (s) s->Next();
        }
        if (level == 0 && !GroupHeaders.empty()) groupFooters(0);
        if (Header[level] && Header[level]->Band->RepeatHeader && !RepeatStack.empty())
            RepeatStack.pop_back();
        if (Footer[level]) place(*Footer[level], true);
        Current[level] = nullptr;
    }

    void groupFooters(size_t from) {
        // Footers pair with headers from the innermost group outwards.
        const size_t n = GroupHeaders.size();
        for (size_t g = n; g-- > from;) {
            const size_t f = n - 1 - g;
            if (f < GroupFooters.size()) place(*GroupFooters[f], true);
        }
    }

    void runPass(int pass) {
        Pass = pass;
        Out->Pages.clear();
        BandShown.clear();
        LineThrough = 0;
        for (const TLayoutPage& page : L.Pages) {
            compile(page);
            RepeatStack.clear();
            openPage();
            if (Title) place(*Title, true);
            for (TCompiledBand* b : Plain) place(*b, true);
            runLevel(0);
            if (Summary) place(*Summary, true);
            closePage(true);
        }
    }
};

TReportPreparer::TReportPreparer(const TLayoutReport& layout, TPrepareContext& context)
    : d(std::make_unique<TImpl>(layout, context)) {}

TReportPreparer::~TReportPreparer() = default;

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
