#pragma once
// "材料换算": the user assigns a rule to each mortar line of the rations a script hands over;
// OK adds each rule as a conversion item of its ration. TOtherCementDlgEx takes one rule
// text, TOtherCementDlgEx2 a second one for materials of the "s" libraries.

#include "app/windows/base_dlg.h"
#include "tools/templates/rule_replace.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace qv::tools::templates {

class TRuleReplaceDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TRuleReplaceDlg(bool ASecond, const QList<model::TObjectNode*>& ANodes, const QByteArray& AFile,
                    const QByteArray& ASzFile, const QString& ATitle, QWidget* parent = nullptr);

    QTreeWidget* lst1 = nullptr;  // 编号, 名称, 替换材料
    QTreeWidget* lst2 = nullptr;  // 材料, 换算脚本
    QLabel* lblOwner = nullptr;
    QLabel* lblHelp = nullptr;    // "换算脚本说明", administrators only
    QComboBox* cbType = nullptr;
    QComboBox* cbStrength = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnReplace = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    QList<TGradeRow> Rows() const { return fRows; }
    const TRuleText& Main() const { return fMain; }
    const TRuleText* Second() const { return fSecondDialog ? &fSz : nullptr; }
    bool IsSecondDialog() const { return fSecondDialog; }
    void ReplaceFocused();
    void ClearFocused();
    void FilterCandidates();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void RowChanged();
    void FillRules(const QList<TRuleCandidate>& ARules);
    const TRuleText& FocusedText() const;

    bool fSecondDialog;
    TRuleText fMain, fSz;
    QList<TGradeRow> fRows;
};

class TOtherCementDlgEx : public TRuleReplaceDlg {
    Q_OBJECT
public:
    TOtherCementDlgEx(const QList<model::TObjectNode*>& ANodes, const QByteArray& AFile, const QString& ATitle)
        : TRuleReplaceDlg(false, ANodes, AFile, QByteArray(), ATitle) {}
};

class TOtherCementDlgEx2 : public TRuleReplaceDlg {
    Q_OBJECT
public:
    TOtherCementDlgEx2(const QList<model::TObjectNode*>& ANodes, const QByteArray& AFile, const QByteArray& ASzFile,
                       const QString& ATitle)
        : TRuleReplaceDlg(true, ANodes, AFile, ASzFile, ATitle) {}
};

bool ShowCementReplaceDlgEx(const QList<model::TObjectNode*>& ANodes, const QByteArray& AFile, const QString& ATitle);
bool ShowCementReplaceDlgEx2(const QList<model::TObjectNode*>& ANodes, const QByteArray& AFile,
                             const QByteArray& ASzFile, const QString& ATitle);

}  // namespace qv::tools::templates
