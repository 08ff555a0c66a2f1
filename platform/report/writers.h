#pragma once
// Writers of prepared reports: PDF, page pictures and HTML. Every file is written to a
// temporary file beside the target and renamed over it, so a failed write keeps the
// previous file.

#include "platform/report/prepared.h"

#include <QString>
#include <functional>

class QIODevice;

namespace qv::rpt {

struct TPdfOptions {
    TPdfOptions(QString title = QString()) : Title(std::move(title)) {}  // NOLINT: {title} reads well
    QString Title;
    QString Author = QStringLiteral("nrvsoft");
    int Resolution = 600;
    // Called before each page is written (page from 1, page count).
    std::function<void(int page, int count)> Progress;
};

bool WritePdf(const TPreparedReport& report, QIODevice* device, const TPdfOptions& options,
              QString* error = nullptr);
bool WritePdfFile(const TPreparedReport& report, const QString& fileName,
                  const TPdfOptions& options, QString* error = nullptr);

// Pictures of the pages: the first page at fileName, page n (from 2) at "<base>_<n>.<ext>".
// The format follows the extension (png, jpg/jpeg, bmp).
bool WritePageImages(const TPreparedReport& report, const QString& fileName, double dpi = 150,
                     QString* error = nullptr);

// One HTML file of absolutely placed boxes; pictures go beside it as PNG files in
// "<base>_files".
bool WriteHtml(const TPreparedReport& report, const QString& fileName, QString* error = nullptr);

}  // namespace qv::rpt
