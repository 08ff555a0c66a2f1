#pragma once
// The base of the program's dialogs (one look, position and the state of the active
// document window) and the one-line input dialog.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QWidget;

namespace qv::app {

// Gives the configured font size to the tree-list grids and tree views below root; grids
// rescale their columns from the old size (9 when initial).
void ApplyFontSizeTo(QWidget* root, bool initial);
// Every column width becomes width × b ÷ a, where a and b are the widths of "测" at the old
// size and in the grid's present font.
void ScaleColumns(QTreeView* grid, int oldSize);
// Input methods are the desktop's on this platform; a named one cannot be given to a single
// control, so this only accepts the call.
void SetControlIme(QWidget* control, const QString& name);

class TBaseDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBaseDlg(QWidget* parent = nullptr);

    virtual bool IsReadOnly() const;
    virtual void ApplyResourceTexts() {}
    bool IsAdminMode() const;
    QWidget* GetActiveChildwin() const;
    void ApplyFontSize(bool initial);
    void ScaleColumns(QTreeView* grid, int oldSize);
    void SetControlIme(QWidget* control, const QString& name);

protected:
    void showEvent(QShowEvent* e) override;
};

class TInputQuery : public QDialog {
    Q_OBJECT
public:
    explicit TInputQuery(QWidget* parent = nullptr);
    void SetIntegerMode(bool on);

    QLabel* lblPrompt;
    QLineEdit* edValue;
    QLabel* lblCode;
    QLineEdit* edtCode;
    QPushButton* btnOK;
    QPushButton* btnClose;
};

bool ShowInputQuery(const QString& caption, const QString& prompt, QString& text);
bool ShowInputQueryInt(const QString& caption, const QString& prompt, qint32& value);
bool ShowInputQueryPassword(const QString& caption, const QString& prompt, QString& text);
bool ShowInputQueryCode(const QString& caption, const QString& prompt, QString& text,
                        QString& code);

}  // namespace qv::app
