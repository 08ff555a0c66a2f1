#include "model/core/shared_texts.h"

#include <QSet>

namespace qv::model {

namespace {
// Expressions seldom repeat; short texts do, and so do the few lines of a remark or a feature
// text that a trade's lines of one kind carry alike.
constexpr qsizetype MaxSharedLength = 64;
constexpr qsizetype MaxSharedProseLength = 512;

struct TTextPool {
    int Depth = 0;
    QSet<QString> Texts;
    QSet<QList<QString>> Lines;
};
thread_local TTextPool gPool;
}  // namespace

TSharedTextsScope::TSharedTextsScope() { ++gPool.Depth; }

TSharedTextsScope::~TSharedTextsScope() {
    if (--gPool.Depth == 0) {
        gPool.Texts = QSet<QString>();
        gPool.Lines = QSet<QList<QString>>();
    }
}

namespace {

QString Shared(QString&& AText, qsizetype AMaxLength) {
    if (gPool.Depth == 0 || AText.isEmpty() || AText.size() > AMaxLength)
        return std::move(AText);
    // A page shares hundreds of texts: room for them at once, not grown step by step.
    if (gPool.Texts.isEmpty())
        gPool.Texts.reserve(512);
    // One look-up: an insert of a known text keeps the pooled one and finds it.
    const qsizetype known = gPool.Texts.size();
    const auto pooled = gPool.Texts.insert(AText);
    if (gPool.Texts.size() == known)
        return *pooled;
    return std::move(AText);
}

}  // namespace

QString SharedText(QString&& AText) { return Shared(std::move(AText), MaxSharedLength); }

QString SharedProse(QString&& AText) { return Shared(std::move(AText), MaxSharedProseLength); }

QList<QString> SharedLines(QList<QString>&& ALines) {
    if (gPool.Depth == 0 || ALines.isEmpty())
        return std::move(ALines);
    const qsizetype known = gPool.Lines.size();
    const auto pooled = gPool.Lines.insert(ALines);
    if (gPool.Lines.size() == known)
        return *pooled;
    return std::move(ALines);
}

}  // namespace qv::model
