#pragma once
// Figures of a run compared with those an earlier build gave, kept as the first 16 hexadecimal
// digits of the SHA-1 of each run's text. With QV_FIGURES naming a file, the figures are
// appended to it in full, so that a difference can be read against a run of the earlier build.

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <cstdio>
#include <gtest/gtest.h>
#include <span>

namespace qv::documents::testing {

// Every bit of a figure, so that texts of figures differ wherever the figures do.
inline QString Hex(double AValue) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", AValue);
    return QString::fromLatin1(text);
}

struct TRecorded {
    const char* Run;
    const char* Digest;
};

inline void CompareWithRecorded(std::span<const TRecorded> ARecorded, const QString& ARun,
                                const QString& AFigures) {
    const QByteArray text = AFigures.toUtf8();
    if (const QByteArray path = qgetenv("QV_FIGURES"); !path.isEmpty())
        if (FILE* f = std::fopen(path.constData(), "a")) {
            std::fprintf(f, "@@%s\n%s\n", ARun.toUtf8().constData(), text.constData());
            std::fclose(f);
        }
    const QByteArray digest =
        QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(16);
    for (const TRecorded& r : ARecorded)
        if (ARun == QLatin1String(r.Run)) {
            EXPECT_EQ(digest.toStdString(), r.Digest) << ARun.toStdString();
            return;
        }
    ADD_FAILURE() << "no recorded figures for " << ARun.toStdString() << ": " << digest.toStdString();
}

}  // namespace qv::documents::testing
