#pragma once
// The document open and save dialogs: the file dialog with a file-property panel on the
// right (what the selected document's version record says) and a list of folder shortcuts
// at the bottom that jumps to the program's folders.

#include <QFileDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace qv::app {

// "desc|pattern;pattern|desc|pattern" filters as the document commands write them, as the
// name filters of a file dialog ("desc (pattern pattern)"). A trailing "(...)" of a
// description is replaced by the filter's own patterns, so the dialog shows and applies the
// same patterns. A filter without "|" is taken as the dialog's own form ("desc (patterns)"
// joined by ";;").
QStringList FilterToNameFilters(const QString& filter);

// A proposed file name the dialog takes: not empty and free of \ / : ; " < > |.
bool IsAcceptableFileName(const QString& name);

class TBudgetOpenDialog : public QFileDialog {
    Q_OBJECT
public:
    using TPreviewEvent = std::function<void(QObject* sender, const QString& fileName, QStringList& lines)>;

    explicit TBudgetOpenDialog(QWidget* parent = nullptr);

    // True when the user confirmed a file.
    virtual bool Execute();

    QString GetFileName() const;
    // A proposal with a folder opens that folder and proposes the name; the name is taken
    // only when it differs from the current one and IsAcceptableFileName holds.
    void SetFileName(const QString& name);
    void SetFilter(const QString& filter);
    void SetDefaultExt(const QString& ext);
    void SetInitialDir(const QString& dir);

    // Fields in declaration order.
    bool FPreview = true;
    QStringList FShortcutPaths;
    QStringList FShortcutCaptions;
    bool FIsSave = false;
    bool FKeepName = false;
    // The next open may choose several files (selectedFiles); callers reset it afterwards.
    bool FMultiSelect = false;
    QStringList FOtherPaths;
    QStringList FOtherCaptions;
    TPreviewEvent onPreview;

    QWidget* TextPanel = nullptr;
    QLabel* lblProperty = nullptr;
    QPlainTextEdit* MemoText = nullptr;
    QWidget* PanelBottom = nullptr;
    QLabel* lblFolder = nullptr;
    QComboBox* cmbFolder = nullptr;

    // The selection changed to path (the dialog calls it; tests may too).
    void SelectionChanged(const QString& path);
    // The shortcut at index was chosen.
    void ShortcutChosen(int index);

protected:
    void showEvent(QShowEvent* e) override;
    int run();

private:
    QString FProposedName;
    bool FAccepted = false;
};

class TBudgetSaveDialog : public TBudgetOpenDialog {
    Q_OBJECT
public:
    explicit TBudgetSaveDialog(QWidget* parent = nullptr);
    bool Execute() override;
};

}  // namespace qv::app
