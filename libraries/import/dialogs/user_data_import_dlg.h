#pragma once
// The dialogs that bring the user data of the two older editions into a ration page or a
// resource library. Nothing reaches the library before a dialog closes with OK.
#include "platform/db/jet_database.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qv::documents {
class TBasicFile;
}
namespace qv::model {
class TSheetNode;
class TStructRoot;
}  // namespace qv::model

namespace qv::libraries {

class TImportRationDataFrom03FileDlg : public QDialog {
    Q_OBJECT
public:
    explicit TImportRationDataFrom03FileDlg(QWidget* parent = nullptr);
    ~TImportRationDataFrom03FileDlg() override;

    // Opens the database at APath and shows the path; false, with the error shown, when the
    // file cannot be read.
    bool OpenFile(const QString& APath);
    // The rations imported so far.
    model::TSheetNode& Holder() const { return *FHolder; }

    QLabel* txtpath;
    QPushButton* btnOpen;
    QPushButton* btnImport;
    QPushButton* btnCalc;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QProgressBar* ProgressBar1;

protected:
    TImportRationDataFrom03FileDlg(const QString& ACaption, const QString& AOpenCaption, QWidget* parent);
    virtual void importRations();
    virtual QString fileFilter() const;
    db::TJetDatabase FDataBase;

private:
    void build(const QString& ACaption, const QString& AOpenCaption);
    std::unique_ptr<model::TSheetNode> FHolder;
};

class TImportRationDataFrom07FileDlg : public TImportRationDataFrom03FileDlg {
    Q_OBJECT
public:
    explicit TImportRationDataFrom07FileDlg(QWidget* parent = nullptr);

protected:
    void importRations() override;
    QString fileFilter() const override;
};

class TImportBasicFrom03FileDlg : public QDialog {
    Q_OBJECT
public:
    explicit TImportBasicFrom03FileDlg(QWidget* parent = nullptr);
    ~TImportBasicFrom03FileDlg() override;

    bool OpenFile(const QString& APath);
    documents::TBasicFile& BasicFileImport() const { return *FImport; }

    QLabel* lbl2;
    QPushButton* btnOpen;
    QPushButton* btnImport;
    QPushButton* btnCancel;
    QPushButton* btnOk;
    QPushButton* btnCalc;
    QProgressBar* ProgressBar1;

protected:
    TImportBasicFrom03FileDlg(const QString& ACaption, QWidget* parent);
    virtual void importBasics();
    virtual QString fileFilter() const;
    db::TJetDatabase FDataBase;

private:
    void build(const QString& ACaption);
    std::unique_ptr<documents::TBasicFile> FImport;
};

class TImportBasicForm07FileDlg : public TImportBasicFrom03FileDlg {
    Q_OBJECT
public:
    explicit TImportBasicForm07FileDlg(QWidget* parent = nullptr);

protected:
    void importBasics() override;
    QString fileFilter() const override;
};

// Show the ration dialog on APath; on OK ATarget receives copies of the imported rations after
// its own. True on OK.
bool ShowImportRation03Dialog(const QString& APath, model::TSheetNode& ATarget, QWidget* parent = nullptr);
bool ShowImportRation07Dialog(const QString& APath, model::TSheetNode& ATarget, QWidget* parent = nullptr);
// Show the resource dialog; on OK AMerge receives the import library's root. True on OK.
bool ShowImportBasic03Dialog(const std::function<void(const model::TStructRoot&)>& AMerge, QWidget* parent = nullptr);
bool ShowImportBasic07Dialog(const std::function<void(const model::TStructRoot&)>& AMerge, QWidget* parent = nullptr);

// The shared open dialog for other files with the filter; empty on Cancel.
QString AskOtherFileName(const QString& AFilter);

}  // namespace qv::libraries
