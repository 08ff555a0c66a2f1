#include "app/system/system_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace qv::app {

namespace {
QClipboard* systemClipboard() {
    // Without a GUI application there is no desktop clipboard to talk to.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}
}  // namespace

QString ClipboardMimeType(const QString& AFormat) {
    return QStringLiteral("application/x-quantiva-") + AFormat;
}

bool TSystemClipboardBackend::SetData(const QString& AFormat, const QByteArray& ABytes) {
    QClipboard* clipboard = systemClipboard();
    if (!clipboard || AFormat.isEmpty())
        return false;
    auto* data = new QMimeData;
    data->setData(ClipboardMimeType(AFormat), ABytes);
    clipboard->setMimeData(data);  // the clipboard owns it and drops what it held
    return true;
}

bool TSystemClipboardBackend::HasData(const QString& AFormat) const {
    QClipboard* clipboard = systemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && !AFormat.isEmpty() && data->hasFormat(ClipboardMimeType(AFormat));
}

bool TSystemClipboardBackend::GetData(const QString& AFormat, QByteArray& ABytes) const {
    if (!HasData(AFormat))
        return false;
    ABytes = systemClipboard()->mimeData()->data(ClipboardMimeType(AFormat));
    return true;
}

void InstallSystemClipboard() {
    static TSystemClipboardBackend backend;
    model::TModelDocument::SetDefaultClipboardBackend(&backend);
}

}  // namespace qv::app
