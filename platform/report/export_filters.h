#pragma once
// The registry of export filters by kind. A save command looks up the first filter of the
// kind it wants; with none registered it does nothing.

#include "platform/report/prepared.h"

#include <QString>
#include <functional>

class QWidget;

namespace qv::rpt {

enum class TExportKind { XmlSpreadsheet, Xls, Pdf, Html, Picture, DotMatrix };

struct TExportFilter {
    TExportKind Kind;
    QString Name;
    // Asks for its file and options itself; false when cancelled or failed.
    std::function<bool(const TPreparedReport&, QWidget* parent)> Run;
};

class TExportFilters {
public:
    void Register(TExportFilter filter);
    void Unregister(TExportKind kind);
    // The first filter of the kind, dot-matrix entries skipped; null when none.
    const TExportFilter* Find(TExportKind kind) const;
    const std::vector<TExportFilter>& All() const { return filters_; }

private:
    std::vector<TExportFilter> filters_;
};

}  // namespace qv::rpt
