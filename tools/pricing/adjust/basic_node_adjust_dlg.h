#pragma once
// "人材机系数调整" and "人材机单价调整": one value per resource kind, global options, a list
// of the project's structure nodes (trades chosen by a check), the preview tree, and the
// buttons "预览", "调整", "关闭" and "锁定材料".

#include "app/windows/base_dlg.h"
#include "tools/pricing/adjust/basic_adjust.h"

#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qv::documents {
class TProjectFile;
}

namespace qv::tools::pricing {

class TBasicNodeAdjustDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    std::array<QLineEdit*, 5> edtKinds;  // 人工, 材料, 机械, 主材, 设备
    std::array<QCheckBox*, 4> chkOptions;
    QTreeWidget* tvStruct;
    QTreeWidget* tvPreview;
    QPushButton* btnPreview;
    QPushButton* btnAdjust;
    QPushButton* btnClose;
    QPushButton* btnLock;

protected:
    TBasicNodeAdjustDlg(documents::TProjectFile& AFile, bool APriceMode, QWidget* parent);
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;
    // False (with the message shown) when every edit is blank.
    bool checkEdits(const QString& AMessage);
    TKindValues values(double ADefault) const;
    void setRunning(bool ARunning);

    documents::TProjectFile& FFile;
};

class TBasicNodeRateProjectDlg : public TBasicNodeAdjustDlg {
    Q_OBJECT
public:
    explicit TBasicNodeRateProjectDlg(documents::TProjectFile& AFile, QWidget* parent = nullptr);
    void btnPreviewClick();
    TRateAdjustOptions Options() const;
};

class TBasicNodePriceProjectDlg : public TBasicNodeAdjustDlg {
    Q_OBJECT
public:
    TBasicNodePriceProjectDlg(documents::TProjectFile& AFile, const QString& APath, QWidget* parent = nullptr);
    ~TBasicNodePriceProjectDlg() override;
    void btnPreviewClick();
    // "调整": the settings once on the open project, then OK.
    void btnAdjustClick();
    TPriceFloatOptions Options() const;
    documents::TProjectFile* PreviewCopy() const { return FCopy.get(); }

private:
    bool run(documents::TProjectFile& AProject);
    bool loadCopy();

    QString FPath;
    std::unique_ptr<documents::TProjectFile> FCopy;
};

// 0 closed with "调整", 1 otherwise.
int ShowBasicNodeRateProjectDlg(documents::TProjectFile& AFile);
int ShowBasicNodePriceProjectDlg(documents::TProjectFile& AFile, const QString& APath);

}  // namespace qv::tools::pricing
