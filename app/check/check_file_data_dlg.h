#pragma once
// The file check window "文件检查": the document's check scheme as a list to edit, the run
// with its progress list, the score with its stars and verdict, and the findings of each
// failed item, which locate their rows and export to workbooks. One window, hidden on close.

#include "app/windows/base_dlg.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TBaseFile;
class TCheckItem;
struct TCheckItemResult;
}  // namespace qv::documents

namespace qv::app {

class TBaseChildwin;

// The five stars of the score.
class TScoreStars : public QWidget {
public:
    explicit TScoreStars(QWidget* parent = nullptr);
    int Score = -1;  // -1: no document, nothing drawn
    QSize sizeHint() const override { return {5 * 24, 24}; }

protected:
    void paintEvent(QPaintEvent*) override;
};

class TCheckFileDataDlg : public TBaseDlg {
    Q_OBJECT
public:
    explicit TCheckFileDataDlg(QWidget* parent = nullptr);
    ~TCheckFileDataDlg() override;

    // Stores the document and mode, shows the tab (0 progress, 1 items, 2 results), refills.
    void ShowCheckFileData(documents::TBaseFile* AFile, bool AAdmin, int ATab);
    documents::TBaseFile* File() const { return FFile; }
    bool Running() const { return FRunning; }

    // ---- tab 检查进度 ----
    QTabWidget* pgcMain;
    QPushButton* btnRun;
    QProgressBar* pbProgress;
    QLabel* lblProgress;
    QTreeWidget* lstCheckProgress;
    QWidget* pnlSocre;
    QLabel* lblScore;
    TScoreStars* pbStart;
    QLabel* lblErrorMsg;
    QLabel* lblLastTime;
    QWidget* pnlHint;
    QLabel* lblHint;
    // ---- tab 检查项目 ----
    QTreeWidget* lstCheckList;
    QPlainTextEdit* mmoremark;
    QCheckBox* chkSelectAll;
    QAction* actCheckList_Add;
    QAction* actCheckList_New;
    QAction* actCheckList_Del;
    QAction* actCheckList_Save;
    QAction* actCheckList_OpenFile;
    QAction* actCheckList_SaveToFile;
    // ---- tab 检查结果 ----
    QComboBox* cbbErrorCheckItem;
    QTreeWidget* lstResultData;
    QPushButton* btnExportCurrent;
    QPushButton* btnExportAll;
    // ---- bottom ----
    QPushButton* btnRun2;
    QPushButton* BtnClose;
    QCheckBox* chkCancelReadOnly;
    QPushButton* btnSetWarnHint;

    void actCheck_RunExecute();
    void actCheck_CancelRunExecute();
    void actCheckList_AddExecute();
    void actCheckList_NewExecute();
    void actCheckList_DelExecute();
    void actCheckList_SaveExecute();
    void actCheckList_SaveToFileExecute();
    void actCheckList_OpenFileExecute();
    void actCheckList_SetWarnHintExecute();
    // Sends the focused result to the active document window; true when it was located.
    bool lstResultDataDblClick();
    void lstCheckProgressDblClick(QTreeWidgetItem* ARow);
    // The two exports; false (with the reason shown) when nothing was written.
    bool ExportCurrent(const QString& AFileName);
    bool ExportAll(const QString& AFileName);

    documents::TCheckItem* ItemOfRow(QTreeWidgetItem* ARow) const;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void refill();
    void fillCheckList();
    void fillResults();
    void refreshScore();
    void clearRunLists();
    void setModified();
    void setRunCaption(const QString& ACaption, bool ARunning);
    void keepAlive();
    void checkListEdited(QTreeWidgetItem* ARow, int AColumn);
    QString askFile(bool ASave, const QString& AFilter, const QString& AExt, const QString& AName);

    documents::TBaseFile* FFile = nullptr;
    QPointer<QWidget> FChildwin;
    bool FAdmin = false;
    bool FTender = false;
    bool FFilling = false;
    bool FCancel = false;
    bool FRunning = false;
    qint64 FLastEvents = 0;
};

// The one window (created on first use).
TCheckFileDataDlg* CheckFileDataDlg();
bool ShowCheckFileData(documents::TBaseFile* AFile, bool AAdmin, int ATab);
bool IsCheckFileDataShowing();

}  // namespace qv::app
