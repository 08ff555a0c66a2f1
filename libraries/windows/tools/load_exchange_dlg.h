#pragma once
// Conversion items of a ration library read from a worksheet, one item a row.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace qv::model {
class TObjectNode;
}

namespace qv::libraries {

class TLoadRationExChangeDlg : public QDialog {
    Q_OBJECT
public:
    // ARoot: the library's root, changed by an import at once.
    explicit TLoadRationExChangeDlg(model::TObjectNode& ARoot, QWidget* parent = nullptr);

    QLineEdit* edtFileName;
    QPushButton* btnOpen;
    QComboBox* cbbCode;
    QComboBox* cbbExchange;
    QComboBox* cbbXParam;
    QComboBox* cbbYParam;
    QComboBox* cbbZParam;
    QComboBox* cbbName;
    QComboBox* cbbXParamName;
    QComboBox* cbbYParamName;
    QComboBox* cbbZParamName;
    QPushButton* btninmport;
    QProgressBar* ProgressBar1;
    QPlainTextEdit* mmoError;
    QPushButton* btnCancel;
    QPushButton* btnOk;

    void btninmportClick();

private:
    model::TObjectNode& FRoot;
};

// Shows the dialog; true when it closes with "确定(&O)".
bool ShowLoadRationExChange(model::TObjectNode& ARoot, QWidget* parent = nullptr);

}  // namespace qv::libraries
