/*
 * Compiles the Pascal scripts attached to a page's bands and memos and runs them while the report
 * is printed. Run and RunObject look a script up by the address of its band or memo, compile it on
 * first use and hand the cached entry to execute. Bands and memos appear in a script as pointers
 * to their names; reading or setting a property passes that name to the TBandScriptApi of the
 * current run. Compile and run-time errors go to the host's error list, and a script that failed
 * stays in the cache but is not run again. Because addresses are the keys, the layout has to stay
 * in place as long as its entries are used.
 */
#include "report_engine/host/band_scripts.h"

#include "platform/dataset/client_data_set.h"
#include "platform/dataset/script/dataset_import.h"
#include "platform/pascal/script_engine.h"
#include "platform/rtl/rtl.h"
#include "report_engine/host/engine_host.h"
#include "report_engine/host/report_functions.h"

#include <QRegularExpression>
#include <deque>

namespace qv::report {

using qv::pascal::TCall;
using qv::pascal::TPropertyAccess;
using qv::pascal::TValue;

// One script with what its callbacks need. The engine's callbacks keep the address of this entry
// and of strings in Names, so an entry is made on the heap once and neither copied nor moved.
struct TBandScripts::TEntry {
    std::unique_ptr<qv::pascal::TScriptEngine> Engine;
    // Built on the engine, and declared after it so that it is destroyed first.
    std::unique_ptr<qv::dataset::TDataSetImport> Import;
    // A deque because push_back leaves the existing elements where they are; in a vector, growth
    // would move the strings and break the pointers that variables already hold.
    std::deque<QString> Names;  // the objects scripts hold: a band's or memo's name
    // Set by execute for the length of a run and put back afterwards. The callbacks use it without
    // a null check, so script code has to run through execute.
    const qv::rpt::TBandScriptApi* Api = nullptr;
    int RowOffset = 0;  // lines the engine's source has above the template's first line
    // True once finish has compiled the source; execute clears it again on a run-time error.
    bool Ok = false;
};

TBandScripts::TBandScripts(TEditScriptDlg& host, qv::rpt::TProfile profile) : host_(host), profile_(profile) {}
TBandScripts::~TBandScripts() = default;

namespace {

using qv::rpt::TMemoProperty;
// Valid for objects whose pointer is a QString: the bands and memos that prepare declares, and the
// font, frame and line objects that pass the same pointer on.
const QString& heldName(const TCall& c) { return *static_cast<const QString*>(c.Self); }

// The memo classes: a memo's own properties, its font and its frame, each object standing
// for the memo by its name. What a script sets applies to the memo's next print.
qv::pascal::TScriptClass* addMemoClasses(qv::pascal::TScriptEngine& eng, TBandScripts::TEntry* entry,
                                         qv::rpt::TProfile profile) {
    // The order of the names in these enumerations matters. A set's element i is matched with
    // bits[i] in addSet, and the alignment and frame style properties pass the ordinal itself as a
    // number.
    eng.AddType(QStringLiteral("TFontStyle"), QStringLiteral("(fsBold, fsItalic, fsUnderline, fsStrikeOut)"));
    eng.AddType(QStringLiteral("TFontStyles"), QStringLiteral("set of TFontStyle"));
    eng.AddType(QStringLiteral("TfrxFrameType"), QStringLiteral("(ftLeft, ftRight, ftTop, ftBottom)"));
    eng.AddType(QStringLiteral("TfrxFrameTypes"), QStringLiteral("set of TfrxFrameType"));
    eng.AddType(QStringLiteral("TfrxFrameStyle"),
                QStringLiteral("(fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble)"));
    eng.AddType(QStringLiteral("TfrxHAlign"), QStringLiteral("(haLeft, haRight, haCenter, haBlock)"));
    eng.AddType(QStringLiteral("TfrxVAlign"), QStringLiteral("(vaTop, vaBottom, vaCenter)"));
    // Both lambdas look at entry->Api when the property is used, not when it is registered: the
    // engine is built once, while each run brings an api of its own.
    auto get = [entry](const TCall& c, TMemoProperty p) { return entry->Api->MemoProperty(heldName(c), p); };
    auto set = [entry](const TCall& c, TMemoProperty p, const QVariant& v) {
        entry->Api->SetMemoProperty(heldName(c), p, v);
    };
    // Registers a property that is stored as one plain value. The type name also picks the
    // conversion: string, Boolean and Double have their own, and other types, such as TColor or an
    // enumeration, travel as integers. The comparison minds letter case, so "boolean" would be
    // handled as an integer.
    auto add = [&](qv::pascal::TScriptClass* cls, const char* name, const char* type, TMemoProperty p) {
        const QString t = QString::fromLatin1(type);
        cls->AddProperty(
            QString::fromLatin1(name), t, TPropertyAccess::ReadWrite,
            [get, p, t](TCall& c) {
                const QVariant v = get(c, p);
                if (t == u"string") c.Result = TValue::Wide(v.toString());
                else if (t == u"Boolean") c.Result = TValue::Bool(v.toBool());
                else if (t == u"Double") c.Result = TValue::Float(v.toDouble());
                else c.Result = TValue::Int(v.toLongLong());
            },
            [set, p, t](TCall& c) {
                // A setter finds the new value as the last argument of the call.
                const TValue& v = c[c.Count - 1];
                if (t == u"string") set(c, p, v.ToString());
                else if (t == u"Boolean") set(c, p, v.ToBool());
                else if (t == u"Double") set(c, p, v.ToFloat());
                else set(c, p, v.ToInt());
            });
    };
    // Sets of the script map to bits of the memo: font styles 1, 2, 4, 8 in their order,
    // frame sides left, right, top, bottom to 4, 1, 8, 2.
    auto addSet = [&](qv::pascal::TScriptClass* cls, const char* name, const char* type, TMemoProperty p,
                      std::vector<int> bits) {
        // Element i of the script's set stands for bits[i] of the stored number. Reading FrameBits
        // 5 with the bits 4, 1, 8, 2 finds 4 at index 0 and 1 at index 1, which gives [ftLeft,
        // ftRight].
        cls->AddProperty(
            QString::fromLatin1(name), QString::fromLatin1(type), TPropertyAccess::ReadWrite,
            [get, p, bits](TCall& c) {
                const qint64 v = get(c, p).toLongLong();
                TValue r;
                r.SetInclude(-1);
                for (size_t i = 0; i < bits.size(); ++i)
                    if (v & bits[i]) r.SetInclude(int(i));
                c.Result = r;
            },
            [get, set, p, bits](TCall& c) {
                // Starts from the stored number so that bits outside the list survive. With
                // FrameBits at 21 (16 + 4 + 1), assigning [ftTop] clears 4 and 1, adds 8 and
                // leaves 24.
                qint64 v = get(c, p).toLongLong();
                for (size_t i = 0; i < bits.size(); ++i) {
                    v &= ~qint64(bits[i]);
                    if (c[c.Count - 1].SetHas(int(i))) v |= bits[i];
                }
                set(c, p, v);
            });
    };
    qv::pascal::TScriptClass* font = eng.AddClass(QStringLiteral("TFont"), QStringLiteral("TObject"));
    add(font, "Name", "string", TMemoProperty::FontName);
    add(font, "Size", "Double", TMemoProperty::FontSize);
    add(font, "Color", "TColor", TMemoProperty::FontColor);
    addSet(font, "Style", "TFontStyles", TMemoProperty::FontStyle, {1, 2, 4, 8});
    qv::pascal::TScriptClass* frame = eng.AddClass(QStringLiteral("TfrxFrame"), QStringLiteral("TObject"));
    addSet(frame, "Typ", "TfrxFrameTypes", TMemoProperty::FrameBits, {4, 1, 8, 2});
    add(frame, "Width", "Double", TMemoProperty::FrameWidth);
    add(frame, "Color", "TColor", TMemoProperty::FrameColor);
    add(frame, "Style", "TfrxFrameStyle", TMemoProperty::FrameStyle);

    qv::pascal::TScriptClass* memo = eng.AddClass(QStringLiteral("TfrxMemoView"), QStringLiteral("TfrxComponent"));
    add(memo, "Text", "string", TMemoProperty::Text);
    if (profile == qv::rpt::TProfile::FreeReport) {
        // The first path's memo is its text ("mv.Memo := ..."), the second's a list of
        // lines ("mv.Memo.Text := ...", also as Lines).
        add(memo, "Memo", "string", TMemoProperty::Text);
    } else {
        qv::pascal::TScriptClass* lines = eng.AddClass(QStringLiteral("TfrxMemoLines"), QStringLiteral("TObject"));
        add(lines, "Text", "string", TMemoProperty::Text);
        // Counts the line breaks and adds one for a last line without a break, so "a\nb" and
        // "a\nb\n" both give 2. Empty text has 0 lines, not 1.
        lines->AddProperty(QStringLiteral("Count"), QStringLiteral("Integer"), TPropertyAccess::ReadOnly, [get](TCall& c) {
            const QString t = get(c, TMemoProperty::Text).toString();
            c.Result = TValue::Int(t.isEmpty() ? 0 : t.count(QLatin1Char('\n')) + 1 - (t.endsWith(QLatin1Char('\n')) ? 1 : 0));
        });
        lines->AddMethod(QStringLiteral("procedure Clear"), [set](TCall& c) { set(c, TMemoProperty::Text, QString()); });
        // The break goes in front of the new line, and only where the text does not already end in
        // one: adding "b" to "a" or to "a\n" gives "a\nb" in both cases, and the first line of an
        // empty memo gets no blank line above it.
        lines->AddMethod(QStringLiteral("procedure Add(S: string)"), [get, set](TCall& c) {
            QString t = get(c, TMemoProperty::Text).toString();
            if (!t.isEmpty() && !t.endsWith(QLatin1Char('\n'))) t += QLatin1Char('\n');
            set(c, TMemoProperty::Text, t + c.Str(0));
        });
        // Read-only applies to the object, not to the text: scripts change the lines through Text,
        // Clear and Add. The object passes on the memo's own name pointer under another class,
        // which is how those members find their memo again.
        for (const char* name : {"Memo", "Lines"})
            memo->AddProperty(QString::fromLatin1(name), QStringLiteral("TfrxMemoLines"), TPropertyAccess::ReadOnly,
                              [lines](TCall& c) { c.Result = TValue::Object(c.Self, lines); });
    }
    add(memo, "Visible", "Boolean", TMemoProperty::Visible);
    // Font and Frame work like the line list: "mv.Font.Size" first gives the memo's name as a
    // TFont, and Size then asks the api for FontSize under that name.
    memo->AddProperty(QStringLiteral("Font"), QStringLiteral("TFont"), TPropertyAccess::ReadOnly,
                      [font](TCall& c) { c.Result = TValue::Object(c.Self, font); });
    memo->AddProperty(QStringLiteral("Frame"), QStringLiteral("TfrxFrame"), TPropertyAccess::ReadOnly,
                      [frame](TCall& c) { c.Result = TValue::Object(c.Self, frame); });
    // Both paths' names: FillColor and FrameTyp ... of the first, Color and Frame of the second.
    for (const char* name : {"Color", "FillColor"}) add(memo, name, "TColor", TMemoProperty::FillColor);
    // The raw number behind Frame.Typ: FrameTyp := 15 sets the same four bits (4 + 1 + 8 + 2) as
    // naming all four sides in the set.
    add(memo, "FrameTyp", "Integer", TMemoProperty::FrameBits);
    add(memo, "FrameWidth", "Double", TMemoProperty::FrameWidth);
    add(memo, "FrameColor", "TColor", TMemoProperty::FrameColor);
    add(memo, "FrameStyle", "Integer", TMemoProperty::FrameStyle);
    add(memo, "Alignment", "Integer", TMemoProperty::Alignment);
    // Alignment bits: horizontal 0 left, 1 right, 2 centre, 3 justified (the enumeration's
    // order); vertical none top, 16 bottom, 8 centre.
    memo->AddProperty(
        QStringLiteral("HAlign"), QStringLiteral("TfrxHAlign"), TPropertyAccess::ReadWrite,
        [get](TCall& c) { c.Result = TValue::Int(get(c, TMemoProperty::Alignment).toLongLong() & 3); },
        [get, set](TCall& c) {
            // Replaces the two low bits alone, so the vertical part stays: 9 (8 centre, 1 right)
            // with haCenter becomes 8 | 2 = 10. The mask on the new value keeps it from spilling
            // into the higher bits.
            const qint64 a = get(c, TMemoProperty::Alignment).toLongLong();
            set(c, TMemoProperty::Alignment, (a & ~qint64(3)) | (c.Int(c.Count - 1) & 3));
        });
    memo->AddProperty(
        QStringLiteral("VAlign"), QStringLiteral("TfrxVAlign"), TPropertyAccess::ReadWrite,
        [get](TCall& c) {
            // The bottom bit is tested first, so a number that has both vertical bits reads as
            // vaBottom.
            const qint64 a = get(c, TMemoProperty::Alignment).toLongLong();
            c.Result = TValue::Int(a & qv::rpt::alBottom ? 1 : a & qv::rpt::alMiddle ? 2 : 0);
        },
        [get, set](TCall& c) {
            // Indexed by the ordinal in TfrxVAlign, so the order has to follow that enumeration. A
            // value outside 0 to 2 falls back to top, and the horizontal bits are kept.
            static const qint64 bits[] = {0, qv::rpt::alBottom, qv::rpt::alMiddle};
            const qint64 v = c.Int(c.Count - 1);
            const qint64 a = get(c, TMemoProperty::Alignment).toLongLong() & ~qint64(qv::rpt::alBottom | qv::rpt::alMiddle);
            set(c, TMemoProperty::Alignment, a | (v >= 0 && v <= 2 ? bits[v] : 0));
        });
    // Two names lead to each measure, so a script that sets x moves the same edge as one that sets
    // Left.
    const std::pair<const char*, TMemoProperty> geometry[] = {
        {"Left", TMemoProperty::Left}, {"Top", TMemoProperty::Top}, {"Width", TMemoProperty::Width},
        {"Height", TMemoProperty::Height}, {"x", TMemoProperty::Left}, {"y", TMemoProperty::Top},
        {"dx", TMemoProperty::Width}, {"dy", TMemoProperty::Height}};
    for (const auto& [name, p] : geometry) add(memo, name, "Double", p);
    // The view's named properties "MYCODE", "TAG", "DATAFIELD" and "BANDALIGN" (names without
    // regard to letter case, as every script name).
    add(memo, "MyCode", "string", TMemoProperty::MyCode);
    add(memo, "Tag", "string", TMemoProperty::Tag);
    add(memo, "DataField", "string", TMemoProperty::DataField);
    add(memo, "BandAlign", "Integer", TMemoProperty::BandAlign);
    add(memo, "GapX", "Integer", TMemoProperty::GapX);
    add(memo, "GapY", "Integer", TMemoProperty::GapY);
    add(memo, "LineSpacing", "Integer", TMemoProperty::LineSpacing);
    add(memo, "CharSpacing", "Integer", TMemoProperty::CharSpacing);
    // Suppress and SuppressRepeated share one property; setting either changes what the other
    // reads.
    const std::pair<const char*, TMemoProperty> flags[] = {
        {"Stretched", TMemoProperty::Stretched}, {"WordWrap", TMemoProperty::WordWrap},
        {"WordBreak", TMemoProperty::WordBreak}, {"AutoWidth", TMemoProperty::AutoWidth},
        {"TextOnly", TMemoProperty::TextOnly}, {"Suppress", TMemoProperty::Suppress},
        {"SuppressRepeated", TMemoProperty::Suppress}, {"HideZeros", TMemoProperty::HideZeros},
        {"Underlines", TMemoProperty::Underlines}, {"NoEnterGetRowChar", TMemoProperty::NoEnterGetRowChar},
        {"NoBlankGetRowChar", TMemoProperty::NoBlankGetRowChar},
        {"BillStandardUnitPos", TMemoProperty::BillStandardUnitPos}};
    for (const auto& [name, p] : flags) add(memo, name, "Boolean", p);
    // Adds no members of its own. The page's memos are declared with this class and inherit the
    // rest from TfrxMemoView and TfrxComponent, so they also fit a parameter of type
    // TfrxComponent.
    return eng.AddClass(QStringLiteral("TfrMemoView"), QStringLiteral("TfrxMemoView"));
}

// The run-time procedures of templates, as plain functions and as the engine object's.
void addRunTimeProcedures(qv::pascal::TScriptEngine& eng, TBandScripts::TEntry* entry,
                          qv::pascal::TScriptClass* engineClass) {
    // The argument carries the pointer to the band's name, as Self does for properties. A nil band
    // is passed over without an error.
    auto showBand = [entry](TCall& c) {
        if (c[0].p) entry->Api->ShowBand(*static_cast<const QString*>(c[0].p));
    };
    engineClass->AddMethod(QStringLiteral("procedure ShowBand(Band: TfrBand)"), showBand);
    eng.AddFunction(QStringLiteral("procedure ShowBand(Band: TfrBand)"), showBand);
    eng.AddFunction(QStringLiteral("function freespace: Double"),
                    [entry](TCall& c) { c.Result = TValue::Float(entry->Api->FreeSpace()); });
    const std::pair<const char*, std::function<double(const qv::rpt::TBandScriptApi&)>> numbers[] = {
        {"CurY", [](const qv::rpt::TBandScriptApi& a) { return a.CurY(); }},
        {"PageHeight", [](const qv::rpt::TBandScriptApi& a) { return a.PageHeight(); }},
        {"PageWidth", [](const qv::rpt::TBandScriptApi& a) { return a.PageWidth(); }}};
    for (const auto& [name, fn] : numbers) {
        // The function is copied into the lambda: the array is a local that is gone when this
        // procedure returns, while the script reads the value much later. One lambda serves both
        // the plain function and the engine's property, so the two cannot differ.
        auto read = [entry, fn = fn](TCall& c) { c.Result = TValue::Float(fn(*entry->Api)); };
        eng.AddFunction(QStringLiteral("function %1: Double").arg(QLatin1String(name)), read);
        engineClass->AddProperty(QString::fromLatin1(name), QStringLiteral("Double"), TPropertyAccess::ReadOnly, read);
    }
    auto finalPass = [entry](TCall& c) { c.Result = TValue::Bool(entry->Api->FinalPass()); };
    eng.AddFunction(QStringLiteral("function FinalPass: Boolean"), finalPass);
    engineClass->AddProperty(QStringLiteral("FinalPass"), QStringLiteral("Boolean"), TPropertyAccess::ReadOnly,
                             finalPass);
    // Pages have one column, so a new column is a new page.
    for (const char* name : {"NewPage", "NewColumn"}) {
        auto fn = [entry](TCall&) { entry->Api->NewPage(); };
        eng.AddFunction(QStringLiteral("procedure %1").arg(QLatin1String(name)), fn);
        engineClass->AddMethod(QStringLiteral("procedure %1").arg(QLatin1String(name)), fn);
    }
    // Hands the expression to the report's own evaluator. reportValues relies on this name, since
    // it rewrites the report's angle-bracket values into calls of Calc.
    eng.AddFunction(QStringLiteral("function Calc(Expr: string): Variant"), [entry](TCall& c) {
        c.Result = qv::dataset::ToScriptValue(entry->Api->Evaluate(c.Str(0)));
    });
    auto stop = [entry](TCall&) { entry->Api->StopReport(); };
    eng.AddFunction(QStringLiteral("procedure StopReport"), stop);
    engineClass->AddMethod(QStringLiteral("procedure StopReport"), stop);
}

// The layout functions the templates' own expressions know, with the declarations the
// second path registers them under, for band and memo scripts too.
void addLayoutFunctions(qv::pascal::TScriptEngine& eng, TEditScriptDlg& host) {
    // Registers ten functions, R0 to R4 and Round0 to Round4. The digit is part of the name and is
    // copied into each lambda, so R2 and Round2 both call RoundToDigits with 2.
    for (int digits = 0; digits <= 4; ++digits)
        for (const char* name : {"R", "Round"}) {
            eng.AddFunction(QStringLiteral("function %1%2(f: extended): extended").arg(QLatin1String(name)).arg(digits),
                            [digits](TCall& c) { c.Result = TValue::Float(qv::rtl::RoundToDigits(digits, c.Float(0))); });
        }
    eng.AddFunction(QStringLiteral("function CUpperCase(Value: Real):string"),
                    [](TCall& c) { c.Result = TValue::Wide(CUpperCase(c.Float(0))); });
    eng.AddFunction(QStringLiteral("function Hzsj(Value:Integer):string"),
                    [](TCall& c) { c.Result = TValue::Wide(Hzsj(c.Int(0))); });
    eng.AddFunction(QStringLiteral("function Bfb(Value:Real):string"),
                    [](TCall& c) { c.Result = TValue::Wide(Bfb(c.Float(0))); });
    eng.AddFunction(QStringLiteral("function RC(Value:string;AChar:string):string"),
                    [](TCall& c) { c.Result = TValue::Wide(RightOf(c.Str(0), c.Str(1))); });
    eng.AddFunction(QStringLiteral("function LC(Value:string;AChar:string):string"),
                    [](TCall& c) { c.Result = TValue::Wide(LeftOf(c.Str(0), c.Str(1))); });
    // Asks Callback1 first and turns to Callback2 when the first is absent or returns false. The
    // value starts at 0, which is the result when neither callback supplies one. The host is held
    // by reference, so it has to outlive the engine.
    eng.AddFunction(QStringLiteral("function xmqz(Id: Integer; Code: string): Double"), [&host](TCall& c) {
        double v = 0;
        const QByteArray code = c.Str(1).toUtf8();
        const int32_t id = int32_t(c.Int(0));
        if (!(host.Callback1 && host.Callback1->GetNodeValueByCode(id, code.constData(), &v)) && host.Callback2)
            host.Callback2->GetNodeValueByCode(id, code.constData(), &v);
        c.Result = TValue::Float(v);
    });
}

// The second path's report values in script text: <cdsMaster."A">, <PAGE#>, <Line#>
// become Calc('...'). Only forms that are no Pascal of their own are taken (a quoted
// field, a name ending in "#"), so comparisons stay as they are.
QString reportValues(const QString& line) {
    // Matches either a name, a dot and a quoted field, or a name ending in "#", with no spaces
    // inside the brackets. "if <Line#> > 1 then" becomes "if Calc('Line#') > 1 then", while "a <
    // b" is left alone.
    static const QRegularExpression form(
        QStringLiteral("<((?:[A-Za-z_][A-Za-z0-9_]*\\.\"[^\"<>]*\")|(?:[A-Za-z_][A-Za-z0-9_]*#))>"));
    if (!line.contains(QLatin1Char('<'))) return line;
    QString out;
    qsizetype at = 0;
    for (auto it = form.globalMatch(line); it.hasNext();) {
        const auto m = it.next();
        out += line.mid(at, m.capturedStart() - at);
        // The value ends up inside a Pascal string, where a single quote has to be doubled: a
        // field "A'B" is written as "A''B". The replacement adds no line break, so the rows of
        // error messages still fit.
        out += QStringLiteral("Calc('%1')").arg(m.captured(1).replace(QLatin1Char('\''), QLatin1String("''")));
        at = m.capturedEnd();
    }
    return out + line.mid(at);
}

}  // namespace

// A fresh engine per script, with the page's names and the host's data sets.
std::shared_ptr<TBandScripts::TEntry> TBandScripts::prepare(const qv::rpt::TLayoutPage& page) {
    auto e = std::make_shared<TEntry>();
    e->Engine = std::make_unique<qv::pascal::TScriptEngine>();
    e->Engine->SetStepLimit(1'000'000);
    qv::pascal::TScriptEngine& eng = *e->Engine;
    // The callbacks get a plain pointer because the entry owns the engine that stores them. A
    // shared pointer in there would close a circle, and the entry would never be freed.
    TEntry* entry = e.get();
    auto name = [](TCall& c) { return heldName(c); };
    // Before-print procedures take their object as a component; casts to the memo class work.
    eng.AddClass(QStringLiteral("TfrxComponent"), QStringLiteral("TObject"));
    qv::pascal::TScriptClass* bandClass = eng.AddClass(QStringLiteral("TfrBand"), QStringLiteral("TfrxComponent"));
    bandClass->AddProperty(QStringLiteral("Visible"), QStringLiteral("Boolean"), TPropertyAccess::ReadWrite,
                           [entry, name](TCall& c) { c.Result = TValue::Bool(entry->Api->BandVisible(name(c))); },
                           [entry, name](TCall& c) { entry->Api->SetBandVisible(name(c), c.Bool(c.Count - 1)); });
    qv::pascal::TScriptClass* memoClass = addMemoClasses(eng, entry, profile_);
    qv::pascal::TScriptClass* engineClass = eng.AddClass(QStringLiteral("TfrEngine"), QStringLiteral("TObject"));
    engineClass->AddProperty(QStringLiteral("FreeSpace"), QStringLiteral("Double"), TPropertyAccess::ReadOnly,
                             [entry](TCall& c) { c.Result = TValue::Float(entry->Api->FreeSpace()); });
    addRunTimeProcedures(eng, entry, engineClass);
    // The engine object's members work through the api alone and do not read this name; the string
    // gives the object an address. Being static, it outlives the separate engines, which share it.
    static QString engineName = QStringLiteral("engine");
    eng.AddVariable(QStringLiteral("engine"), QStringLiteral("TfrEngine"), [] { return TValue::Object(&engineName); });
    for (const qv::rpt::TLayoutBand& b : page.Bands) {
        if (b.Name.isEmpty()) continue;
        e->Names.push_back(b.Name);
        const QString* held = &e->Names.back();
        // The value is built whenever the script reads the variable. The cast is needed because
        // the object takes a non-const pointer; the callbacks here read the name and do not write
        // it.
        eng.AddVariable(b.Name, QStringLiteral("TfrBand"),
                        [held, bandClass] { return TValue::Object(const_cast<QString*>(held), bandClass); });
        for (const qv::rpt::TLayoutObject& o : b.Objects) {
            if (o.Name.isEmpty()) continue;
            e->Names.push_back(o.Name);
            const QString* memo = &e->Names.back();
            eng.AddVariable(o.Name, QStringLiteral("TfrMemoView"),
                            [memo, memoClass] { return TValue::Object(const_cast<QString*>(memo), memoClass); });
        }
    }
    addLayoutFunctions(eng, host_);
    e->Import = std::make_unique<qv::dataset::TDataSetImport>(eng);
    // The name is taken once, now, so each index has to have a data set at this point. The set
    // itself is fetched from the host by its index when the getter is called, not stored.
    for (int i = 0; i < kEngineDataSetCount; ++i)
        e->Import->PublishDataSet(host_.DataSet(i)->Name(), [this, i] { return host_.DataSet(i); });
    return e;
}

// Compiles the assembled source and reports the first error alone, under the name of the owner.
// rowOffset turns the engine's row into the template's: with one added line on top, an error in
// row 3 is shown as row 2. On failure Ok stays false, and execute then skips the entry.
bool TBandScripts::finish(TEntry& e, const QString& source, int rowOffset, const QString& owner) {
    e.RowOffset = rowOffset;
    if (!e.Engine->Compile(source)) {
        for (const qv::pascal::TScriptMessage& m : e.Engine->Messages())
            if (m.Kind == qv::pascal::TMessageKind::Error) {
                host_.AddError(ScriptErrorLine(m.Row - rowOffset, m.Col, owner + QStringLiteral(": ") + m.Text));
                break;
            }
        return false;
    }
    e.Ok = true;
    return true;
}

std::shared_ptr<TBandScripts::TEntry> TBandScripts::compile(const qv::rpt::TLayoutPage& page,
                                                            const qv::rpt::TLayoutBand& band) {
    // On the second path a named band's script is its before-print procedure.
    if (profile_ == qv::rpt::TProfile::FastReport4 && !band.Name.isEmpty())
        return compileProcedure(page, band.Name, band.Script);
    auto e = prepare(page);
    // A band script is a statement list or a main block; either way it runs as a program.
    QStringList lines;
    for (const QString& l : band.Script) lines << reportValues(l);
    QString first;
    // The first line that is neither blank nor a "//" comment decides the form. It is compared in
    // lower case because Pascal keywords ignore case.
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty() && !l.trimmed().startsWith(QLatin1String("//"))) {
            first = l.trimmed().toLower();
            break;
        }
    const bool block = first.startsWith(QLatin1String("begin")) || first.startsWith(QLatin1String("var")) ||
                       first.startsWith(QLatin1String("procedure")) || first.startsWith(QLatin1String("function")) ||
                       first.startsWith(QLatin1String("const"));
    // Bare statements such as "Visible := False;" need a main block around them. The added "begin"
    // takes row 1 and pushes the script down by one, hence the offset of 1 below; a script with
    // its own block keeps its rows and has offset 0.
    if (!block) {
        lines.prepend(QStringLiteral("begin"));
        lines.append(QStringLiteral("end."));
    }
    // The result can be ignored because Ok holds it. The entry is returned after a failure too, so
    // that Run caches it and the same error is not reported at each print.
    finish(*e, NormalizeScriptSource(lines), block ? 0 : 1, band.Name);
    return e;
}

std::shared_ptr<TBandScripts::TEntry> TBandScripts::compile(const qv::rpt::TLayoutPage& page,
                                                            const qv::rpt::TLayoutObject& object) {
    return compileProcedure(page, object.Name, object.Script);
}

// Makes the script the body of a procedure and adds a main block that calls it. For a memo Memo1
// the source starts with "procedure Memo1OnBeforePrint(Sender: TfrxComponent);" and ends with
// "begin", "Memo1OnBeforePrint(Memo1);" and "end.". The script has to bring its own begin and end,
// as none are added for the body, and the name has to be one that prepare declared as a variable.
std::shared_ptr<TBandScripts::TEntry> TBandScripts::compileProcedure(const qv::rpt::TLayoutPage& page,
                                                                     const QString& name, const QStringList& script) {
    auto e = prepare(page);
    // The procedure as the report script holds it, called with its object as the sender;
    // rows of errors count from the script's own first line.
    const QString proc = name + QStringLiteral("OnBeforePrint");
    QStringList lines{QStringLiteral("procedure %1(Sender: TfrxComponent);").arg(proc)};
    for (const QString& l : script) lines << reportValues(l.trimmed());
    lines << QStringLiteral("begin") << QStringLiteral("  %1(%2);").arg(proc, name) << QStringLiteral("end.");
    // The heading is the one line above the script, which makes the offset 1.
    finish(*e, lines.join(QLatin1Char('\n')), 1, name);
    return e;
}

// Runs a compiled script against the given api. Each script has its own engine, so a script that
// shows another band can set off that band's script while its own is still running.
void TBandScripts::execute(TEntry& e, const QString& owner, const qv::rpt::TBandScriptApi& api) {
    if (!e.Ok) return;
    if (e.Engine->Running()) return;  // a band that shows itself from its own script
    // The api belongs to the caller and may be gone after this call, so the earlier pointer is put
    // back on success and on failure alike.
    const qv::rpt::TBandScriptApi* saved = e.Api;
    e.Api = &api;
    if (!e.Engine->Execute()) {
        const qv::pascal::TRuntimeError& err = e.Engine->LastError();
        host_.AddError(ScriptErrorLine(err.Row - e.RowOffset, err.Col, owner + QStringLiteral(": ") + err.Message));
        // Stops further runs of this script, so a mistake in a band printed a hundred times gives
        // one error and not a hundred.
        e.Ok = false;
    }
    e.Api = saved;
}

void TBandScripts::Run(const qv::rpt::TLayoutPage& page, const qv::rpt::TLayoutBand& band,
                       const qv::rpt::TBandScriptApi& api) {
    // Compiling waits until the band first runs; later prints of the same band find the entry here
    // and skip that cost.
    auto it = entries_.find(&band);
    if (it == entries_.end()) it = entries_.insert(&band, compile(page, band));
    // Passes the entry itself, not the iterator: a nested run may add to entries_ and make
    // iterators invalid, while the entry stays at its place on the heap.
    execute(**it, band.Name, api);
}

void TBandScripts::RunObject(const qv::rpt::TLayoutPage& page, const qv::rpt::TLayoutObject& object,
                             const qv::rpt::TBandScriptApi& api) {
    // The procedure is named after the object and called with it as an argument, so without a name
    // there is nothing to build.
    if (object.Name.isEmpty()) return;
    auto it = entries_.find(&object);
    if (it == entries_.end()) it = entries_.insert(&object, compile(page, object));
    execute(**it, object.Name, api);
}

}  // namespace qv::report
