#pragma once
// "费用表拷贝到专业（单位）" and "单位格拷贝到专业（单位）": the structure pick tree over the project,
// and on "确定(&O)" the table or the cell copied into the checked nodes (cost_table_copy.h).

#include "tools/pricing/fees/struct_pick_tree.h"

#include <QStringList>

namespace qv::tools::pricing {

class TCopyCostTableToStructNodeDlg : public TStructPickDlg {
    Q_OBJECT
public:
    TCopyCostTableToStructNodeDlg(model::TStructNode* ASource, const QString& ACode, QWidget* parent = nullptr);
    void Apply() override;

private:
    QString FCode;
};

class TCopyCostTableDataToStructNodeDlg : public TStructPickDlg {
    Q_OBJECT
public:
    TCopyCostTableDataToStructNodeDlg(model::TStructNode* ASource, const QStringList& AKeys,
                                      QWidget* parent = nullptr);
    void Apply() override;

private:
    QStringList FKeys;
};

// True when closed with "确定(&O)".
bool CopyCostTableToStructNodes(model::TStructNode* ASource, const QString& ACode);
bool CopyCostTableCellToStructNodes(model::TStructNode* ASource, const QStringList& AKeys);

}  // namespace qv::tools::pricing
