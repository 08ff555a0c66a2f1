#include "model/core/shared_texts.h"

#include <QSet>

namespace qv::model {

namespace {
// Expressions, remarks and contents seldom repeat; short texts do.
constexpr qsizetype MaxSharedLength = 64;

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

QString SharedText(QString&& AText) {
    if (gPool.Depth == 0 || AText.isEmpty() || AText.size() > MaxSharedLength)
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
