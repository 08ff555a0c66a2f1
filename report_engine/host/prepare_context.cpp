/*
 * Answers the questions that preparing a report raises, from the report's host object, its custom
 * variables or its callbacks. A name goes to the custom variables first, then to the answers
 * already received, and last to the callbacks, whose answers are kept for as long as this object
 * lives. Layout functions are computed from their arguments, save one that asks the callbacks for
 * a node value. Scripts of bands and objects share one runner, made when the first of them runs.
 */
#include "report_engine/host/prepare_context.h"

#include "platform/dataset/expression.h"
#include "report_engine/host/band_scripts.h"
#include "report_engine/host/engine_host.h"
#include "report_engine/host/report_functions.h"
#include "report_engine/model/memo_view.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QVariant>
#include <cmath>

#include "platform/rtl/rtl.h"

namespace qv::report {

TEnginePrepareContext::TEnginePrepareContext(TEditScriptDlg& host, const TReportVariables& variables,
                                             qv::rpt::TProfile profile)
    : host_(host), variables_(variables), profile_(profile) {}

// Defaulted here and not in the header, where TBandScripts is only declared: deleting it through
// the unique_ptr needs the complete type.
TEnginePrepareContext::~TEnginePrepareContext() = default;

void TEnginePrepareContext::RunBandScript(const qv::rpt::TLayoutPage& page, const qv::rpt::TLayoutBand& band,
                                          const qv::rpt::TBandScriptApi& api) {
    if (!bandScripts_) bandScripts_ = std::make_unique<TBandScripts>(host_, profile_);
    bandScripts_->Run(page, band, api);
}

void TEnginePrepareContext::RunObjectScript(const qv::rpt::TLayoutPage& page, const qv::rpt::TLayoutObject& object,
                                            const qv::rpt::TBandScriptApi& api) {
    if (!bandScripts_) bandScripts_ = std::make_unique<TBandScripts>(host_, profile_);
    bandScripts_->RunObject(page, object, api);
}

bool AsksFirstCallback(const QString& name) {
    return !name.isEmpty() && QStringLiteral("!BFPQTUZ^bfpqtuz~").contains(name[0]);
}

qv::dataset::TClientDataSet* TEnginePrepareContext::DataSet(const QString& name) {
    return host_.DataSetByName(name);
}

QVariant ReportVariableValue(const QString& text) {
    // The variables are kept as text, a number in its own text form (a cost-table total
    // "123890.16"). Such a text is handed on as the number, so that a cell's number format
    // applies to it and it is a number in the workbooks; any other text ("001", "010101001",
    // "1.50") stays text, as it would show differently as a number.
    double number = 0;
    if (qv::rtl::TryStrToFloat(text, number) && qv::rtl::FloatToStr(number) == text) return number;
    return text;
}

bool TEnginePrepareContext::Variable(const QString& name, QVariant& value) {
    QString text;
    if (variables_.Get(name, &text)) {
        value = ReportVariableValue(text);
        return true;
    }
    // A code names one project value, whatever record is printing: it is asked once per
    // preparation (both passes and every cell share the answer).
    const auto known = answers_.constFind(name);
    if (known != answers_.cend()) {
        value = *known;
        return true;
    }
    const bool answered = askCallbacks(name, value);
    // A null answer counts as an answer and is kept too; a name nobody was asked about leaves no
    // entry.
    if (answered) answers_.insert(name, value);
    return answered;
}

// The first callback present, in the order 1, 2, 3, decides alone: when it has no value for the
// code the result is null, still with true, and the later ones are not asked. False means that no
// callback was asked.
bool TEnginePrepareContext::askCallbacks(const QString& name, QVariant& value) {
    const QByteArray code = name.toUtf8();
    double number = 0;
    if (host_.Callback1) {
        if (profile_ == qv::rpt::TProfile::FreeReport && !AsksFirstCallback(name)) return false;
        if (host_.Callback1->GetValueByCode(code.constData(), &number)) value = number;
        else value = QVariant();
        return true;
    }
    if (host_.Callback2) {
        if (host_.Callback2->GetValueByCode(code.constData(), &number)) value = number;
        else value = QVariant();
        return true;
    }
    if (host_.Callback3) {
        // The sink lives only for this call and copies the text it is given, so the callback's
        // buffer need not outlast SetText.
        struct TSink : IValueSink {
            QVariant v;
            void SetNull() override { v = QVariant(); }
            void SetText(const char* utf8, int32_t size) override { v = QString::fromUtf8(utf8, size); }
            void SetNumber(double d) override { v = d; }
            void SetBoolean(bool b) override { v = b; }
        } sink;
        value = host_.Callback3->GetVariantByCode(code.constData(), &sink) ? sink.v : QVariant();
        return true;
    }
    return false;
}

bool TEnginePrepareContext::Function(const QString& name, const QVariantList& args, QVariant& value) {
    const QString f = name.toLower();
    // A missing argument reads as 0 or as empty text, so a short argument list is never indexed
    // past its end.
    auto num = [&](int i) { return i < args.size() ? qv::dataset::NumberOf(args[i]) : 0.0; };
    auto txt = [&](int i) { return i < args.size() ? qv::dataset::TextOf(args[i]) : QString(); };
    for (int d = 0; d <= 4; ++d)
        if (f == QStringLiteral("r%1").arg(d) || f == QStringLiteral("round%1").arg(d)) {
            value = qv::rtl::RoundToDigits(d, num(0));
            return true;
        }
    if (f == u"cuppercase") { value = CUpperCase(num(0)); return true; }
    if (f == u"hzsj") {
        const double v = num(0);
        // The bound keeps the cast inside qint64, which ends near 9.22e18. The cast drops the
        // fraction, so 15.9 is written as 15.
        value = std::isfinite(v) && std::fabs(v) < 9e18 ? Hzsj(qint64(v)) : QString();
        return true;
    }
    if (f == u"bfb") { value = Bfb(num(0)); return true; }
    if (f == u"rc") { value = RightOf(txt(0), txt(1)); return true; }
    if (f == u"lc") { value = LeftOf(txt(0), txt(1)); return true; }
    if (f == u"xmqz") {
        // The name is known from here on, so unfit arguments give empty text and not a false
        // return.
        value = QString();
        if (args.size() != 2 || txt(0).isEmpty() || txt(1).isEmpty()) return true;
        if (!qv::dataset::IsNumberValue(args[0]) && !qv::rtl::IsFloatStr(txt(0))) return true;
        const int32_t id = int32_t(num(0));
        const QByteArray code = txt(1).toUtf8();
        double v = 0;
        // Here a first callback without a value does pass the question on to the second, unlike in
        // askCallbacks.
        if (host_.Callback1 && host_.Callback1->GetNodeValueByCode(id, code.constData(), &v)) value = v;
        else if (host_.Callback2 && host_.Callback2->GetNodeValueByCode(id, code.constData(), &v)) value = v;
        return true;
    }
    return false;
}

bool TEnginePrepareContext::FormatByUnit(double value, const QString& unit, QString& text) {
    QString format;
    return FormatByBillUnit(value, unit, &text, &format);
}

QStringList TEnginePrepareContext::LayoutLines(const QString& text, uint32_t flags,
                                               const std::function<bool(const QString&)>& fits) {
    return LayoutMemoLines(text, uint16_t(flags), fits);
}

void TEnginePrepareContext::Progress(int page) {
    if (host_.PageProgress) host_.PageProgress(page);
    else if (host_.Callback2) host_.Callback2->ShowProgress(page);
    else if (host_.ShowWait) host_.ShowWait(QStringLiteral("生成第%1页").arg(page), 0);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // lastPump_ starts at 0, so the first call pumps. It is set before the events run, so a nested
    // call within the interval does not pump again. User input stays queued, so that no click can
    // start other work in the middle of a preparation.
    if (now - lastPump_ >= PumpInterval) {
        lastPump_ = now;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void TEnginePrepareContext::Error(const QString& text) {
    host_.AddError(text);
}

}  // namespace qv::report
