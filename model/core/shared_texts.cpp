#include "model/core/shared_texts.h"

#include <QSet>

namespace qv::model {

namespace {
// Expressions, remarks and contents seldom repeat; short texts do.
constexpr qsizetype MaxSharedLength = 64;

struct TTextPool {
    int Depth = 0;
    QSet<QString> Texts;
};
thread_local TTextPool gPool;
}  // namespace

TSharedTextsScope::TSharedTextsScope() { ++gPool.Depth; }

TSharedTextsScope::~TSharedTextsScope() {
    if (--gPool.Depth == 0)
        gPool.Texts = QSet<QString>();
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

}  // namespace qv::model
