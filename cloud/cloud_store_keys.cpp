// The names both file stores share: the bucket of each kind and the rule for keys.

#include "cloud/cloud_file_store.h"

namespace qv::cloud {

QString BucketOfKind(int kind) {
    switch (kind) {
    case 1: return QStringLiteral("yolv-sharedir");
    case 2: return QStringLiteral("yolv-web");
    case 3: return QStringLiteral("yolv-zj");
    default: return QStringLiteral("yolv");
    }
}

bool IsPlainStoreKey(const QString& key) {
    // The program's own keys are GUID texts; keys from server replies are held to the same
    // small alphabet so that none can change what a URL, a signature or a query names.
    if (key.isEmpty() || key.size() > 255)
        return false;
    for (QChar c : key) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                        u == u'-' || u == u'_' || u == u'.';
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace qv::cloud
