#pragma once
// The own scripts of layout bands, run in the script engine before a band prints: the
// page's bands and memos by name (Visible, Text), ShowBand, freespace and the engine object,
// and the engine host's data sets. Each script is compiled once per preparation; a script
// that fails is reported once in the error list and not run again.

#include "platform/report/preparer.h"

#include <QHash>
#include <memory>

namespace qv::report {

class TEditScriptDlg;

class TBandScripts {
public:
    explicit TBandScripts(TEditScriptDlg& host);
    ~TBandScripts();
    void Run(const qv::rpt::TLayoutPage& page, const qv::rpt::TLayoutBand& band, const qv::rpt::TBandScriptApi& api);

    struct TEntry;

private:
    std::shared_ptr<TEntry> compile(const qv::rpt::TLayoutPage& page, const qv::rpt::TLayoutBand& band);
    TEditScriptDlg& host_;
    QHash<const qv::rpt::TLayoutBand*, std::shared_ptr<TEntry>> entries_;
};

}  // namespace qv::report
