#pragma once
// The bridge's install hint: the assistant was not found; two links to its download pages.

#include <QDialog>

class QLabel;
class QPushButton;

namespace qv::kalvex {

class TZuvkHintDlg : public QDialog {
    Q_OBJECT
public:
    explicit TZuvkHintDlg(QWidget* AParent = nullptr);

    QLabel* lbl1;
    QLabel* lbl3;  // "软件下载地址一   ": the first page
    QLabel* lbl2;  // "软件下载地址二": the second page
    QPushButton* btnOk;

    // The page a link opens, read from the host's system.xml when asked.
    QString AddressOfLink(const QLabel* ALink) const;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
};

// The hint shown modally over the host; true when closed with "关闭".
bool ShowZuvkHint(QWidget* AParent);

}  // namespace qv::kalvex
