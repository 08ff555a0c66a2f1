#include "report_engine/host/band_scripts.h"

#include "platform/dataset/client_data_set.h"
#include "platform/dataset/script/dataset_import.h"
#include "platform/pascal/script_engine.h"
#include "report_engine/host/engine_host.h"

#include <deque>

namespace qv::report {

using qv::pascal::TCall;
using qv::pascal::TPropertyAccess;
using qv::pascal::TValue;

struct TBandScripts::TEntry {
    std::unique_ptr<qv::pascal::TScriptEngine> Engine;
    std::unique_ptr<qv::dataset::TDataSetImport> Import;
    std::deque<QString> Names;  // the objects scripts hold: a band's or memo's name
    const qv::rpt::TBandScriptApi* Api = nullptr;
    int RowOffset = 0;  // lines the engine's source has above the template's first line
    bool Ok = false;
};

TBandScripts::TBandScripts(TEditScriptDlg& host, qv::rpt::TProfile profile) : host_(host), profile_(profile) {}
TBandScripts::~TBandScripts() = default;

// A fresh engine per script, with the page's names and the host's data sets.
std::shared_ptr<TBandScripts::TEntry> TBandScripts::prepare(const qv::rpt::TLayoutPage& page) {
    auto e = std::make_shared<TEntry>();
    e->Engine = std::make_unique<qv::pascal::TScriptEngine>();
    e->Engine->SetStepLimit(1'000'000);
    qv::pascal::TScriptEngine& eng = *e->Engine;
    TEntry* entry = e.get();
    auto name = [](TCall& c) { return *static_cast<const QString*>(c.Self); };
    // Before-print procedures take their object as a component; casts to the memo class work.
    eng.AddClass(QStringLiteral("TfrxComponent"), QStringLiteral("TObject"));
    qv::pascal::TScriptClass* bandClass = eng.AddClass(QStringLiteral("TfrBand"), QStringLiteral("TfrxComponent"));
    bandClass->AddProperty(QStringLiteral("Visible"), QStringLiteral("Boolean"), TPropertyAccess::ReadWrite,
                           [entry, name](TCall& c) { c.Result = TValue::Bool(entry->Api->BandVisible(name(c))); },
                           [entry, name](TCall& c) { entry->Api->SetBandVisible(name(c), c.Bool(c.Count - 1)); });
    qv::pascal::TScriptClass* frxMemo = eng.AddClass(QStringLiteral("TfrxMemoView"), QStringLiteral("TfrxComponent"));
    frxMemo->AddProperty(QStringLiteral("Visible"), QStringLiteral("Boolean"), TPropertyAccess::WriteOnly, {},
                         [entry, name](TCall& c) { entry->Api->SetMemoVisible(name(c), c.Bool(c.Count - 1)); });
    for (const char* prop : {"Text", "Memo"})
        frxMemo->AddProperty(QString::fromLatin1(prop), QStringLiteral("string"), TPropertyAccess::WriteOnly, {},
                             [entry, name](TCall& c) { entry->Api->SetMemoText(name(c), c.Str(c.Count - 1)); });
    qv::pascal::TScriptClass* memoClass = eng.AddClass(QStringLiteral("TfrMemoView"), QStringLiteral("TfrxMemoView"));
    qv::pascal::TScriptClass* engineClass = eng.AddClass(QStringLiteral("TfrEngine"), QStringLiteral("TObject"));
    engineClass->AddProperty(QStringLiteral("FreeSpace"), QStringLiteral("Double"), TPropertyAccess::ReadOnly,
                             [entry](TCall& c) { c.Result = TValue::Float(entry->Api->FreeSpace()); });
    engineClass->AddMethod(QStringLiteral("procedure ShowBand(Band: TfrBand)"), [entry](TCall& c) {
        if (c[0].p) entry->Api->ShowBand(*static_cast<const QString*>(c[0].p));
    });
    eng.AddFunction(QStringLiteral("function freespace: Double"),
                    [entry](TCall& c) { c.Result = TValue::Float(entry->Api->FreeSpace()); });
    eng.AddFunction(QStringLiteral("procedure ShowBand(Band: TfrBand)"), [entry](TCall& c) {
        if (c[0].p) entry->Api->ShowBand(*static_cast<const QString*>(c[0].p));
    });
    static QString engineName = QStringLiteral("engine");
    eng.AddVariable(QStringLiteral("engine"), QStringLiteral("TfrEngine"), [] { return TValue::Object(&engineName); });
    for (const qv::rpt::TLayoutBand& b : page.Bands) {
        if (b.Name.isEmpty()) continue;
        e->Names.push_back(b.Name);
        const QString* held = &e->Names.back();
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
    e->Import = std::make_unique<qv::dataset::TDataSetImport>(eng);
    for (int i = 0; i < kEngineDataSetCount; ++i)
        e->Import->PublishDataSet(host_.DataSet(i)->Name(), [this, i] { return host_.DataSet(i); });
    return e;
}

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
    QStringList lines = band.Script;
    QString first;
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty() && !l.trimmed().startsWith(QLatin1String("//"))) {
            first = l.trimmed().toLower();
            break;
        }
    const bool block = first.startsWith(QLatin1String("begin")) || first.startsWith(QLatin1String("var")) ||
                       first.startsWith(QLatin1String("procedure")) || first.startsWith(QLatin1String("function")) ||
                       first.startsWith(QLatin1String("const"));
    if (!block) {
        lines.prepend(QStringLiteral("begin"));
        lines.append(QStringLiteral("end."));
    }
    finish(*e, NormalizeScriptSource(lines), block ? 0 : 1, band.Name);
    return e;
}

std::shared_ptr<TBandScripts::TEntry> TBandScripts::compile(const qv::rpt::TLayoutPage& page,
                                                            const qv::rpt::TLayoutObject& object) {
    return compileProcedure(page, object.Name, object.Script);
}

std::shared_ptr<TBandScripts::TEntry> TBandScripts::compileProcedure(const qv::rpt::TLayoutPage& page,
                                                                     const QString& name, const QStringList& script) {
    auto e = prepare(page);
    // The procedure as the report script holds it, called with its object as the sender;
    // rows of errors count from the script's own first line.
    const QString proc = name + QStringLiteral("OnBeforePrint");
    QStringList lines{QStringLiteral("procedure %1(Sender: TfrxComponent);").arg(proc)};
    for (const QString& l : script) lines << l.trimmed();
    lines << QStringLiteral("begin") << QStringLiteral("  %1(%2);").arg(proc, name) << QStringLiteral("end.");
    finish(*e, lines.join(QLatin1Char('\n')), 1, name);
    return e;
}

void TBandScripts::execute(TEntry& e, const QString& owner, const qv::rpt::TBandScriptApi& api) {
    if (!e.Ok) return;
    if (e.Engine->Running()) return;  // a band that shows itself from its own script
    const qv::rpt::TBandScriptApi* saved = e.Api;
    e.Api = &api;
    if (!e.Engine->Execute()) {
        const qv::pascal::TRuntimeError& err = e.Engine->LastError();
        host_.AddError(ScriptErrorLine(err.Row - e.RowOffset, err.Col, owner + QStringLiteral(": ") + err.Message));
        e.Ok = false;
    }
    e.Api = saved;
}

void TBandScripts::Run(const qv::rpt::TLayoutPage& page, const qv::rpt::TLayoutBand& band,
                       const qv::rpt::TBandScriptApi& api) {
    auto it = entries_.find(&band);
    if (it == entries_.end()) it = entries_.insert(&band, compile(page, band));
    execute(**it, band.Name, api);
}

void TBandScripts::RunObject(const qv::rpt::TLayoutPage& page, const qv::rpt::TLayoutObject& object,
                             const qv::rpt::TBandScriptApi& api) {
    if (object.Name.isEmpty()) return;
    auto it = entries_.find(&object);
    if (it == entries_.end()) it = entries_.insert(&object, compile(page, object));
    execute(**it, object.Name, api);
}

}  // namespace qv::report
