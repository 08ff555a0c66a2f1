#pragma once
// "取费定额拷贝到": the structure pick tree, every row unchecked and only nodes with fee data of
// their own checkable; "确定(&O)" copies the source's fee data, whole or the listed rows.

#include "tools/pricing/fees/struct_pick_tree.h"

#include <QStringList>

namespace qv::tools::pricing {

class TCopyDynamicDataToStructNodeDlg : public TStructPickDlg {
    Q_OBJECT
public:
    // AWhole: the whole data, else the rows whose keys are in ARowKeys.
    TCopyDynamicDataToStructNodeDlg(model::TStructNode* ASource, bool AWhole, const QStringList& ARowKeys,
                                    QWidget* parent = nullptr);
    void Apply() override;

private:
    bool FWhole;
    QStringList FRowKeys;
};

// True when closed with "确定(&O)".
bool CopyDynamicDataToStructNodes(model::TStructNode* ASource);
bool CopyDynamicDataRowsToStructNodes(model::TStructNode* ASource, const QStringList& ARowKeys);

}  // namespace qv::tools::pricing
