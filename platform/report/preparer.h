#pragma once
// Preparation: a layout report laid out over data sets into prepared pages. Data bands
// repeat over their data set (details over the detail set of each master record, which
// its master link keeps in step), groups break on their condition, headers and footers
// frame pages and data, page numbers count over the whole report, and a second pass gives
// [TOTALPAGES]. Every text is parsed once per object, never per record.

#include "platform/report/layout.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace qv::dataset {
class TClientDataSet;
}

namespace qv::rpt {

// The memo properties band and memo scripts read and set. A value a script sets applies to
// the memo's next print (a text is expanded for its [expressions] as the layout's own); the
// flags are the memo flags of the same names (TMemoFlags).
enum class TMemoProperty {
    Text, Visible,
    FontName, FontSize, FontColor, FontStyle,           // style: 1 bold, 2 italic, 4 underline, 8 strike-out
    FillColor, FrameBits, FrameWidth, FrameColor, FrameStyle,
    Alignment,                                          // TAlignBits
    Left, Top, Width, Height,                           // path units; Top from the band's top
    GapX, GapY, LineSpacing, CharSpacing,
    Stretched, WordWrap, WordBreak, AutoWidth, TextOnly, Suppress, HideZeros, Underlines,
    NoEnterGetRowChar, NoBlankGetRowChar, BillStandardUnitPos,
    MyCode, Tag, DataField, BandAlign,                  // kept for scripts, no print effect
};

// What a band's own script may do while the band is about to print.
struct TBandScriptApi {
    std::function<double()> FreeSpace;                      // units left above the page foot
    std::function<void(const QString& band)> ShowBand;      // prints a band now
    std::function<bool(const QString& band)> BandVisible;
    std::function<void(const QString& band, bool)> SetBandVisible;
    std::function<void(const QString& memo, const QString& text)> SetMemoText;
    std::function<void(const QString& memo, bool)> SetMemoVisible;
    // Any memo property: the value set for its next print, else the layout's own; an
    // invalid value for a memo the page does not have.
    std::function<QVariant(const QString& memo, TMemoProperty)> MemoProperty;
    std::function<void(const QString& memo, TMemoProperty, const QVariant&)> SetMemoProperty;
    // Where the next band prints, from the page's top, and the page's printable size (units).
    std::function<double()> CurY;
    std::function<double()> PageWidth;
    std::function<double()> PageHeight;
    // Whether this is the last pass (the second of a two-pass report).
    std::function<bool()> FinalPass;
    // Ends the current page; the next band starts a new one.
    std::function<void()> NewPage;
    // Ends the report: no further band prints in this pass.
    std::function<void()> StopReport;
    // A report expression ("cdsMaster.\"A\"", "[PAGE#]+1", a variable) in the context of
    // the band that prints; invalid when it does not parse (reported once).
    std::function<QVariant(const QString& expression)> Evaluate;
};

// Whether a band script holds more than the forms page building writes (the blank-row
// fill and the hiding line), which the engine runs itself.
bool HasOwnScript(const TLayoutBand& band);
// Whether a memo's script holds a statement: on the second path such a script is the
// memo's before-print procedure.
bool HasOwnScript(const TLayoutObject& object);

// What the host answers during one preparation.
class TPrepareContext {
public:
    virtual ~TPrepareContext() = default;
    // A data set by any of its names (fdsTable, cdsTable, ...); null when unknown.
    virtual qv::dataset::TClientDataSet* DataSet(const QString& name) = 0;
    // Names the engine does not know: custom variables, then the host's callbacks.
    virtual bool Variable(const QString& name, QVariant& value) { (void)name; (void)value; return false; }
    // Functions of templates (R2, CUpperCase, xmqz, ...).
    virtual bool Function(const QString& name, const QVariantList& args, QVariant& value) {
        (void)name; (void)args; (void)value; return false;
    }
    // Unit-dependent decimals of a number; false leaves the memo's own format.
    virtual bool FormatByUnit(double value, const QString& unit, QString& text) {
        (void)value; (void)unit; (void)text; return false;
    }
    // The lines a memo text is laid out in (fits tells whether a line fits the width).
    virtual QStringList LayoutLines(const QString& text, uint32_t flags,
                                    const std::function<bool(const QString&)>& fits);
    // Runs a band's own script before the band prints (compiled once per preparation).
    virtual void RunBandScript(const TLayoutPage& page, const TLayoutBand& band, const TBandScriptApi& api) {
        (void)page; (void)band; (void)api;
    }
    // Runs a memo's before-print procedure (the second path) before the memo prints; the
    // api's memo calls on the memo itself apply to this print.
    virtual void RunObjectScript(const TLayoutPage& page, const TLayoutObject& object, const TBandScriptApi& api) {
        (void)page; (void)object; (void)api;
    }
    // Page progress; the host may pump events here at a bounded rate.
    virtual void Progress(int page) { (void)page; }
    // Errors of expressions are reported once per text and leave the value empty.
    virtual void Error(const QString& text) { (void)text; }
};

class TReportPreparer {
public:
    TReportPreparer(const TLayoutReport& layout, TPrepareContext& context);
    ~TReportPreparer();
    // False with a message when the layout cannot be prepared.
    bool Prepare(TPreparedReport& out, QString* error = nullptr);

private:
    struct TImpl;
    std::unique_ptr<TImpl> d;
};

// The lines of a text broken to fit a width: a line breaks at its last blank that fits, or
// where the width runs out; CR LF, CR and LF start new lines.
QStringList BreakLines(const QString& text, bool breakAtBlanks,
                       const std::function<bool(const QString&)>& fits);

}  // namespace qv::rpt
