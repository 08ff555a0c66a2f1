#pragma once
// The resource library document: a document of kind ftBasic with three pages (labour,
// material, machine), the annual discount rate and the machine-detail formula lines.

#include "documents/files/base_file.h"

#include <QStringList>

namespace qv::documents {

class TBasicFile : public TBaseFile, public virtual IBasicFile {
public:
    static constexpr double DefaultDiscountRate = 0.0586;

    TBasicFile();

    double DiscountRate = DefaultDiscountRate;  // 年折现率
    QStringList JxScript;                       // "name=expression" lines, in order

    bool LoadSelfFromReader(filer::TReader& Reader, int AVersion) override;
    void SaveSelfToWriter(filer::TWriter& Writer, int AVersion) override;
    void Calculate() override;
    // The base answer first, then "年折现率" (letter case ignored).
    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    QStringList MachineDetailFormulas() const override { return JxScript; }

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;
};

}  // namespace qv::documents
