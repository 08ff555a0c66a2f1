#pragma once
// The about box "关于": the program's versions, the addresses in use and a few facts about the
// computer. The lines are made without the window, so that tests read them directly.

#include "app/windows/base_dlg.h"

#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qv::app {

class TClientSystem;

// The program facts (mmoFilever), in their order.
QStringList AboutProgramLines(const TClientSystem& system);

struct TCpuFacts {
    QString Brand;   // the processor's brand text, which names its clock
    QString Vendor;  // the manufacturer name, a blank and the vendor identification
};
// The facts of the first processor of a /proc/cpuinfo text.
TCpuFacts ParseCpuInfo(const QString& cpuinfo);
// The computer facts (mmoOS): the system by QSysInfo, the processor from the cpuinfo text.
QStringList AboutSystemLines(const QString& cpuinfo);

class TAboutDlg : public TBaseDlg {
    Q_OBJECT
public:
    explicit TAboutDlg(QWidget* parent = nullptr);
    void Fill(const TClientSystem& system, const QString& cpuinfo);

    QLabel* img1;
    QLabel* lbl2;
    QPlainTextEdit* mmoFilever;
    QPlainTextEdit* mmoOS;
    QPushButton* btnOk;
    QPushButton* btnSystemInfo;
    QLabel* lblOwner;
    QLabel* lblRights;
    QLabel* lblWarning;
    QLabel* lblHotline;
    QLabel* lblSite;
};

// The edition texts of the static lines: owner, rights, legal warning and service hotline
// (edition texts 3 to 6; an edition bundle beside the program may replace each).
QStringList AboutEditionLines();

// Creates, fills and shows the box modally.
void ShowAbout();

}  // namespace qv::app
