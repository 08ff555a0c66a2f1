#pragma once
// The data designer "数据设计器": the window in which an administrator edits, compiles and
// runs a template's data script, browses the engine host's data sets and the registered
// script classes. The find dialog and the field viewer are its small helpers.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QsciScintilla;
class QRadioButton;
class QPlainTextEdit;
class QTextEdit;

namespace qv::dataset {
class TClientDataSet;
}

namespace qv::report {

class TEditScriptDlg;

// The find dialog "查找". Options follow the designer's bits: 1 match case, 2 whole words,
// 4 backwards (the second direction button), 16 selection only, 8 entire scope.
class TfrmFind : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFind(QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const;
    int Options() const;
    QStringList History() const;
    QComboBox* TextBox() const { return text_; }

private:
    QComboBox* text_;
    QCheckBox* matchCase_;
    QCheckBox* wholeWords_;
    QRadioButton* down_;
    QRadioButton* selection_;
    QRadioButton* entire_;
};

// The field viewer "浏览": one field of a data set as plain or rich text.
class TReportDBMemoViewDlg : public QDialog {
    Q_OBJECT
public:
    TReportDBMemoViewDlg(qv::dataset::TClientDataSet& set, const QString& field, QWidget* parent = nullptr);
    void ShowField(const QString& field);
    QComboBox* Fields() const { return fields_; }
    QString PlainText() const;

private:
    qv::dataset::TClientDataSet& set_;
    QComboBox* fields_;
    QPlainTextEdit* memo_;
    QTextEdit* rich_;
};
void ShowFieldViewer(qv::dataset::TClientDataSet& set, const QString& field, QWidget* parent);

class TDataDesigner : public QDialog {
    Q_OBJECT
public:
    TDataDesigner(TEditScriptDlg& host, QWidget* parent = nullptr);
    ~TDataDesigner() override;

    void SetScript(const QStringList& lines, bool execute);
    QStringList Script() const;
    bool ExecuteScript() const;

    // The commands of the code page.
    void Run();
    void Compile();
    void Find();
    void FindAgain();
    void ReadObjects();
    void OpenFile();
    void SaveFile();
    // The data sets of the browse page: the upper or lower grid shows the named set.
    void BrowseDataSet(int grid, const QString& name);
    // The field list page: shows the list as the chosen name filters it; adds a record.
    void ShowFields();
    void AddField();
    int FieldRows() const;
    QComboBox* FieldSet() const { return fieldSet_; }

    QsciScintilla* Editor() const { return editor_; }
    QListWidget* Messages() const { return messages_; }
    QTreeWidget* ObjectTree() const { return tree_; }
    QLineEdit* ObjectName() const { return nameBox_; }
    QTabWidget* Tabs() const { return tabs_; }
    QTabWidget* NoteTabs() const { return noteTabs_; }
    QTableWidget* Grid(int i) const { return grids_[i]; }
    TfrmFind* FindDialog() const { return find_; }

private:
    void run(bool compileOnly);
    void showMessage(int row);
    TEditScriptDlg& host_;
    QTabWidget* tabs_;
    QsciScintilla* editor_;
    QListWidget* messages_;
    QCheckBox* execute_;
    QTreeWidget* tree_;
    QLineEdit* nameBox_;
    QTabWidget* noteTabs_ = nullptr;
    QTableWidget* grids_[2];
    QComboBox* sets_[2];
    TfrmFind* find_;
    int findOptions_ = 0;
    QComboBox* fieldSet_;
    QTableWidget* fieldGrid_;
    bool showingFields_ = false;
};

}  // namespace qv::report
