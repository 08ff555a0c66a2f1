#pragma once
// "编辑过滤条件": one filter of the resource summary page, new or edited.

#include "app/windows/base_dlg.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qv::documents {
struct TBasicListFilter;
}

namespace qv::tools::editing {

class TEditBasicListFilterDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TEditBasicListFilterDlg(QWidget* AParent = nullptr);
    // Every control from the record's field.
    void LoadFilter(const documents::TBasicListFilter& AFilter);
    // Every field from the controls: the kinds rebuilt from the five boxes, texts as typed.
    void SaveFilter(documents::TBasicListFilter& AFilter) const;

    QLineEdit* edtName;
    QCheckBox* chkRg;
    QCheckBox* chkCl;
    QCheckBox* chkJx;
    QCheckBox* chkZc;
    QCheckBox* chkSb;
    QCheckBox* chkPart;
    QCheckBox* chkA_xz;
    QCheckBox* chkB_xz;
    QCheckBox* chkC_xz;
    QLineEdit* edtClassName;
    QLineEdit* edtIndstr;
    QLineEdit* edtdcCode;
    QCheckBox* chkPrint;
    QCheckBox* chkRepones;
    QCheckBox* chkZG;
    QCheckBox* chkJG;
    QCheckBox* chkSplter;
    std::array<QCheckBox*, 5> chkPrices;  // chkA_dj .. chkE_dj
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// "增加过滤": the dialog on a new record; true on OK with AFilter filled from it, false on
// Cancel with AFilter untouched.
bool NewBasicListFilter(documents::TBasicListFilter& AFilter);
// "编辑过滤": the dialog on the record; true on OK with the record rewritten, false on Cancel
// with it unchanged.
bool EditBasicListFilter(documents::TBasicListFilter& AFilter);

}  // namespace qv::tools::editing
