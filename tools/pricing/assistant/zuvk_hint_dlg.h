#pragma once
// The hint shown when the price assistant is not installed: its two pictures with their
// texts, the install notice and the two download links; shown modally ("助手下载") or
// embedded in the resource page's download panel.

#include "app/windows/base_dlg.h"

class QLabel;
class QPushButton;

namespace qv::tools::pricing {

class TZuvkHintDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TZuvkHintDlg(QWidget* AParent = nullptr);

    QLabel* lblTitle1;
    QLabel* lblTitle2;
    QLabel* lblHint;
    QLabel* lblLink1;  // "下载地址一   ": the maker's page (the second address)
    QLabel* lblLink2;  // "下载地址二": the assistant firm's portal (the first address)
    QPushButton* btnClose;

    // The address a link opens, read from system.xml when asked.
    QString AddressOfLink(const QLabel* ALink) const;

private:
    void OpenLink(const QLabel* ALink);
};

// A new hint run modally; true when closed with "关闭".
bool ShowZuvkHint(QWidget* AParent = nullptr);
// The one shared hint put into AParent (created on first use): no border, no button, the
// window's colours; FreeZuvkHint frees it.
TZuvkHintDlg* EmbedZuvkHint(QWidget* AParent);
void FreeZuvkHint();

}  // namespace qv::tools::pricing
