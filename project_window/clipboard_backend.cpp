/*
 * Stores and fetches byte blocks on the system clipboard through Qt, with the MIME type derived
 * from the format name as the shared key for writing, testing and reading.
 */
#include "project_window/clipboard_backend.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace qv::project_window {

// Lower-casing makes names that differ only in case share one type: "Node" and "NODE" both give
// "application/x-quantiva-node".
QString TQtClipboardBackend::MimeType(const QString& AFormat) {
    return QStringLiteral("application/x-quantiva-") + AFormat.toLower();
}

bool TQtClipboardBackend::SetData(const QString& AFormat, const QByteArray& ABytes) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto* data = new QMimeData;
    data->setData(MimeType(AFormat), ABytes);
    // The clipboard takes ownership of the data object and drops its former content, so one call
    // leaves one format there.
    clipboard->setMimeData(data);
    return true;
}

bool TQtClipboardBackend::HasData(const QString& AFormat) const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasFormat(MimeType(AFormat));
}

bool TQtClipboardBackend::GetData(const QString& AFormat, QByteArray& ABytes) const {
    // On false ABytes keeps its old value.
    if (!HasData(AFormat))
        return false;
    ABytes = QGuiApplication::clipboard()->mimeData()->data(MimeType(AFormat));
    return true;
}

model::IClipboardBackend* SystemClipboardBackend() {
    static TQtClipboardBackend backend;
    return &backend;
}

}  // namespace qv::project_window
