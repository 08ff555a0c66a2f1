#pragma once
// The own scripts of layout bands, run in the script engine before a band prints, and the
// before-print procedures of memos on the second path, run before the memo prints (there a
// band's script is its procedure too, with its band or memo as the sender): the
// page's bands (Visible) and memos (text, visibility, font, fill, frame, alignment,
// position and size, gaps, spacing and the memo flags) by name, the run-time procedures
// (ShowBand, FreeSpace, CurY, PageHeight, PageWidth, FinalPass, NewPage, NewColumn,
// StopReport, also as members of the engine object), the layout functions (R0 .. R4,
// Round0 .. Round4, CUpperCase, Hzsj, Bfb, RC, LC, xmqz) and the engine host's data sets. Each script is compiled once per preparation; a script
// that fails is reported once in the error list and not run again. No file, process,
// registry or network function is registered, and a step limit ends endless loops.

#include "platform/report/preparer.h"

#include <QHash>
#include <memory>

namespace qv::report {

class TEditScriptDlg;

class TBandScripts {
public:
    TBandScripts(TEditScriptDlg& host, qv::rpt::TProfile profile);
    ~TBandScripts();
    void Run(const qv::rpt::TLayoutPage& page, const qv::rpt::TLayoutBand& band, const qv::rpt::TBandScriptApi& api);
    void RunObject(const qv::rpt::TLayoutPage& page, const qv::rpt::TLayoutObject& object,
                   const qv::rpt::TBandScriptApi& api);

    struct TEntry;

private:
    std::shared_ptr<TEntry> prepare(const qv::rpt::TLayoutPage& page);
    std::shared_ptr<TEntry> compile(const qv::rpt::TLayoutPage& page, const qv::rpt::TLayoutBand& band);
    std::shared_ptr<TEntry> compile(const qv::rpt::TLayoutPage& page, const qv::rpt::TLayoutObject& object);
    std::shared_ptr<TEntry> compileProcedure(const qv::rpt::TLayoutPage& page, const QString& name,
                                             const QStringList& script);
    bool finish(TEntry& e, const QString& source, int rowOffset, const QString& owner);
    void execute(TEntry& e, const QString& owner, const qv::rpt::TBandScriptApi& api);
    TEditScriptDlg& host_;
    qv::rpt::TProfile profile_;
    QHash<const void*, std::shared_ptr<TEntry>> entries_;  // by band or memo
};

}  // namespace qv::report
