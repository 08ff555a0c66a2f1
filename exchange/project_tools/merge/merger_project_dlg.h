#pragma once
// "合并工程": a base project and a project to merge, their structure trees side by side, and
// the merge commands over the pair selected in them.

#include "app/windows/base_dlg.h"

#include <functional>
#include <memory>

class QCheckBox;
class QMimeData;
class QPoint;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TStructNode;
}

namespace qv::exchange {

class TProjectMerge;

class TMergerProjectDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TMergerProjectDlg(QWidget* parent = nullptr);
    ~TMergerProjectDlg() override;

    // The file dialogs (an empty answer cancels); tests answer them.
    std::function<QString()> AskOpenProject;
    std::function<QString()> AskSaveProject;

    bool LoadBaseFile(const QString& APath);
    bool LoadMergedFile(const QString& APath);
    // The merged file's path; refused when it names either open file.
    bool SetNewFile(const QString& APath);
    void actCheck();
    void actMergerStruct();
    void actAppend();
    void actReplace();
    void actPBMerger();
    void actUnDo();
    void actReSet();
    void UpdateActions();
    // After OK with a merge: the merged file written; false (reported) otherwise.
    bool WriteMergedFile();
    bool Merged() const;
    QString NewFile() const;

    QLineEdit* edtBaseFile;
    QLineEdit* edtIncFile;
    QLineEdit* edtNewFile;
    QPushButton* btnOpenFile;
    QPushButton* btnOpenIncFile;
    QPushButton* btnnewFile;
    QTreeWidget* tvProStruct;
    QTreeWidget* tvLoadStruct;
    QPushButton* btnCopy;
    QPushButton* btnBatuh;
    QPushButton* btncheck;
    QPushButton* btnReSet;
    QPushButton* btnUnDo;
    QPushButton* BitBtnAppend;
    QPushButton* btnreplace;
    QCheckBox* chkGuid;
    QCheckBox* chkOpenFile;
    QProgressBar* pb1;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    bool CheckPassed = false;

protected:
    // Drops of the tree of the file to merge onto the base tree.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    // The base node under APos that the dragged node may be dropped on; null when refused.
    model::TStructNode* DropTarget(const QMimeData* AData, const QPoint& APos) const;
    void fillTree(QTreeWidget* ATree, model::TStructNode* ARoot, bool ABase);
    model::TStructNode* selected(QTreeWidget* ATree) const;
    void mergePair();
    bool sameAsOpen(const QString& APath) const;

    std::unique_ptr<documents::TProjectFile> budproBaseFile;
    std::unique_ptr<documents::TProjectFile> budproIncFile;
    std::unique_ptr<TProjectMerge> FMerge;
};

// Runs the dialog; true with the path to open (empty unless "完成后打开文件") after a merge.
bool MergeProjects(QString& APath);

}  // namespace qv::exchange
