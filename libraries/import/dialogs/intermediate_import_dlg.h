#pragma once
// The three dialogs that read an intermediate library database into a library of their own:
// bill (TinportBilldlg), ration (TImportDataToRationFileDlg) and resource
// (TImportDataToBasicFile), and the two that read another costing product's database the same
// way: bill (TimportSJBilldlg) and ration (TImportSJDataToRationFileDlg). While an import or a
// recalculation runs the buttons are disabled and a close waits for its end; OK hands over the library only after an import that ended
// without an error.

#include "app/windows/base_dlg.h"

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace qv::db {
class TJetDatabase;
}
namespace qv::documents {
class TBaseFile;
}
namespace qv::model {
class TStructRoot;
}

namespace qv::libraries {

enum class TIntermediateKind { Bill, Ration, Resource };

class TIntermediateImportDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    // AOtherProduct: the database is another product's (bill and ration kinds only).
    TIntermediateImportDlg(TIntermediateKind AKind, QWidget* parent = nullptr, bool AOtherProduct = false);
    ~TIntermediateImportDlg() override;

    // Opens the database (the chosen file); false, with the reader's message shown, keeps
    // the connection the dialog had.
    bool OpenFile(const QString& APath);
    // The import of the dialog's kind; true when it ended without an error.
    bool RunImport();
    // Prices the dialog's library with automatic calculation switched on.
    void Recalculate();

    documents::TBaseFile* Library() const { return FLibrary.get(); }
    bool HasResult() const { return FImported; }
    bool IsBusy() const { return FBusy; }

    QLabel* lblName = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnImport = nullptr;
    QProgressBar* pb1 = nullptr;
    QPushButton* BtnCalc = nullptr;  // ration and resource dialogs
    QPlainTextEdit* mmo1 = nullptr;  // ration dialog
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    void done(int r) override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void chooseFile();
    void setBusy(bool busy);

    TIntermediateKind FKind;
    bool FOtherProduct = false;
    std::unique_ptr<db::TJetDatabase> FDatabase;
    std::unique_ptr<documents::TBaseFile> FLibrary;
    bool FBusy = false;
    bool FImported = false;
    bool FCancel = false;
};

// Shows the dialog of the kind modally; after OK with a result ATakeOver receives the
// imported tree, which the window copies into its root (its own fields and all its pages).
// True when it was handed over.
bool RunIntermediateImport(TIntermediateKind AKind, QWidget* parent,
                           const std::function<void(const model::TStructRoot&)>& ATakeOver,
                           bool AOtherProduct = false);

}  // namespace qv::libraries
