#pragma once
// The version record "版本说明": its header version is the format version of the whole file.

#include "exchange/edition2003/reader/field_factory.h"

namespace qv::edition2003 {

class TOrvikVersion : public TOrvikFieldFactory {
public:
    explicit TOrvikVersion(TOrvikFieldFactory* owner = nullptr) : TOrvikFieldFactory(owner) {
        fFactoryName = QStringLiteral("版本说明");
        fFactoryType = 5;
    }
    qint32 CopyRight = 0;
    qint32 model = 0;

    void Clear() override {
        CopyRight = 0;
        model = 0;
    }

    bool ReadFields(TOrvikReader& reader, qint32& version, bool skipIdentity) override {
        if (!TOrvikFieldFactory::ReadFields(reader, version, skipIdentity)) return false;
        CopyRight = reader.ReadInteger();
        if (version >= 39) model = reader.ReadInteger();
        return true;
    }
};

}  // namespace qv::edition2003
