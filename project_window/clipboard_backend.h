#pragma once
// Node copies cross windows through the system clipboard: one MIME type per format name.

#include "model/model_document.h"

namespace qv::project_window {

class TQtClipboardBackend : public model::IClipboardBackend {
public:
    bool SetData(const QString& AFormat, const QByteArray& ABytes) override;
    bool HasData(const QString& AFormat) const override;
    bool GetData(const QString& AFormat, QByteArray& ABytes) const override;
    static QString MimeType(const QString& AFormat);
};

// The one backend of the program's windows.
model::IClipboardBackend* SystemClipboardBackend();

}  // namespace qv::project_window
