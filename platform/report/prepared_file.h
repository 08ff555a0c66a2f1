#pragma once
// The prepared-report file (".nrfr"): our own versioned, compressed form of prepared pages.
// Files travel, so the reader bounds every length and count, checks the checksum, and
// refuses damaged or newer files with a message.

#include "platform/report/prepared.h"

#include <QByteArray>
#include <QString>

namespace qv::rpt {

constexpr int kPreparedFileVersion = 2;  // 2: character spacing

QByteArray SavePreparedReport(const TPreparedReport& report);
// keepWatermark false drops the watermark objects ("WaterView...") on loading.
bool LoadPreparedReport(const QByteArray& bytes, TPreparedReport& report, bool keepWatermark,
                        QString* error = nullptr);

// Through a temporary file beside the target.
bool SavePreparedFile(const TPreparedReport& report, const QString& fileName, QString* error = nullptr);
bool LoadPreparedFile(const QString& fileName, TPreparedReport& report, bool keepWatermark,
                      QString* error = nullptr);

bool IsWatermarkObject(const QString& name);

}  // namespace qv::rpt
