#pragma once
// The program's node clipboard: the desktop's clipboard, each clipboard format name carried
// as a MIME type of its own, so rows copied in one window (or a second program run) paste
// into another.

#include "model/core/model_document.h"

namespace qv::app {

// The MIME type that carries a clipboard format name.
QString ClipboardMimeType(const QString& AFormat);

class TSystemClipboardBackend : public model::IClipboardBackend {
public:
    bool SetData(const QString& AFormat, const QByteArray& ABytes) override;
    bool HasData(const QString& AFormat) const override;
    bool GetData(const QString& AFormat, QByteArray& ABytes) const override;
};

// Makes the system clipboard the backend of every document that has none of its own.
void InstallSystemClipboard();

}  // namespace qv::app
