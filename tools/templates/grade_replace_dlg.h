#pragma once
// "其他混凝土换算" and "其他砂浆换算": the user picks for each concrete or mortar line of the
// rations a script hands over the material that replaces it; OK replaces them.

#include "app/windows/base_dlg.h"
#include "tools/templates/grade_replace.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace qv::documents {
class TBaseFile;
}

namespace qv::tools::templates {

class TGradeReplaceDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    TGradeReplaceDlg(TGradeKind AKind, const QList<model::TObjectNode*>& ANodes, const QByteArray& AFile,
                     QWidget* parent = nullptr);

    TGradeKind Kind() const { return fKind; }
    QTreeWidget* lst1 = nullptr;  // the materials
    QTreeWidget* lst2 = nullptr;  // the candidates
    QLabel* lblOwner = nullptr;
    QComboBox* cbClass = nullptr;     // class (concrete) or type (mortar)
    QComboBox* cbGrain = nullptr;     // concrete only
    QComboBox* cbStrength = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnReplace = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The rows with the user's choices, as the grid holds them.
    QList<TGradeRow> Rows() const { return fRows; }
    void FilterCandidates();
    void ReplaceFocused();
    void ClearFocused();

private:
    void RowChanged();
    void UpdateButtons();

    TGradeKind fKind;
    QList<TGradeRow> fRows;
    QList<TGradeCandidate> fCandidates;
};

class TothersConcretefrm : public TGradeReplaceDlg {
    Q_OBJECT
public:
    TothersConcretefrm(const QList<model::TObjectNode*>& ANodes, const QByteArray& AFile, QWidget* parent = nullptr)
        : TGradeReplaceDlg(TGradeKind::Concrete, ANodes, AFile, parent) {}
};

class TOtherCementDlg : public TGradeReplaceDlg {
    Q_OBJECT
public:
    TOtherCementDlg(const QList<model::TObjectNode*>& ANodes, const QByteArray& AFile, QWidget* parent = nullptr)
        : TGradeReplaceDlg(TGradeKind::Mortar, ANodes, AFile, parent) {}
};

// The material of a code from the resource libraries of the program's library database.
std::unique_ptr<model::TObjectNode> FindLibraryMaterial(const QString& ACode, documents::TBaseFile* ADocument);

// Shows the dialog modally; on OK replaces and answers true, on Cancel false with no change.
bool ShowConcreteReplaceDlg(const QList<model::TObjectNode*>& ANodes, const QByteArray& AFile,
                            documents::TBaseFile* ADocument);
bool ShowCementReplaceDlg(const QList<model::TObjectNode*>& ANodes, const QByteArray& AFile,
                          documents::TBaseFile* ADocument);

}  // namespace qv::tools::templates
