#pragma once
// A layout report as a text of its own: the stored layout of a report in advanced format,
// which the layout designer edits and preparation reads in place of the layout the report
// model would build. Every page, band and object keeps all it carries, styles included.

#include "platform/report/layout.h"

#include <QByteArray>
#include <QString>

namespace qv::rpt {

// The root element's name: a stored layout of another kind is not this text.
constexpr const char* kLayoutXmlRoot = "qvlayout";

QByteArray WriteLayoutXml(const TLayoutReport& report);
// False, with the reason, when the bytes are no layout text of this program; the report is
// then left as it was.
bool ReadLayoutXml(const QByteArray& bytes, TLayoutReport& report, QString* error = nullptr);
// Whether the bytes begin as a layout text of this program (no full read).
bool IsLayoutXml(const QByteArray& bytes);

}  // namespace qv::rpt
