#pragma once
// "批注内容": the note of one review comment of a cloud project, changed by the author and
// sent to the server. The comment is an "Item" below a "structnode" element of the project's
// comment document; a bill or norm item line has an integer key, a resource line a text key.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qv::app {
class TXmlElement;
}

namespace qv::cloud {

// The first "Item" below AParent (depth first, names without letter case) whose
// "buco_localkey" equals AKey ignoring letter case; null when none.
app::TXmlElement* FindCommentItem(app::TXmlElement* AParent, const QString& AKey);
// The first "structnode" element below ARoot (or ARoot itself) whose "id" is AId.
app::TXmlElement* FindCommentStructNode(app::TXmlElement* ARoot, const QString& AId);

class TCoopSubmitCommentDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCoopSubmitCommentDlg(QWidget* AParent = nullptr);
    // The note of AParent's item of AKey in the memo (empty when there is none).
    void InitCommentDlg(app::TXmlElement* AParent, const QString& AKey);
    // "修改完成": the change sent; on success the item's state is "2", its note the memo's.
    void act_okExecute();

    QPlainTextEdit* mmosubmitcomment;
    QPushButton* btnok;
    QPushButton* btnCancel;

private:
    app::TXmlElement* FItem = nullptr;
};

// Mode 1 (an integer line key) and mode 2 (a resource key): true when the server took the
// changed note.
bool ShowCoopSubmitComment(app::TXmlElement* AParent, int AKey);
bool ShowCoopSubmitCommentByKey(app::TXmlElement* AParent, const QString& AKey);

}  // namespace qv::cloud
