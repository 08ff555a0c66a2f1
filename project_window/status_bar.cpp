#include "project_window/status_bar.h"

#include "app/windows/animate.h"
#include "app/windows/base_dlg.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/structure/struct_root.h"
#include "project_window/project_childwin.h"
#include "project_window/window_rules.h"

#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>

namespace qv::project_window {

namespace {
// AFont at the point size (from AStart down to 6) at which AText is at most ALimit wide.
QFont fitted(QFont font, int start, const QString& text, int limit) {
    font.setPointSize(ShrinkFontToFit(
        std::max(start, 1), 6,
        [&](int pt) {
            QFont ff = font;
            ff.setPointSize(pt);
            return QFontMetrics(ff).horizontalAdvance(text);
        },
        limit));
    return font;
}
}  // namespace

void TProjectStatusBar::Build() {
    auto* bar = W.statProject = new QStatusBar(&W);
    bar->setObjectName(QStringLiteral("statProject"));
    bar->setSizeGripEnabled(false);
    W.lblStatusLamp = new QLabel(bar);
    W.lblStatusLamp->setObjectName(QStringLiteral("imgStatusFeeButton"));
    W.lblStatusLamp->setMinimumWidth(75);
    W.lblStatusText = new QLabel(bar);
    W.lblStatusText->setObjectName(QStringLiteral("lblStatusText"));
    W.lblStatusTemplate = new QLabel(bar);
    W.lblStatusTemplate->setObjectName(QStringLiteral("imgtemplate"));
    W.lblStatusTemplate->setFixedWidth(300);
    W.lblStatusFileStatus = new QLabel(bar);
    W.lblStatusFileStatus->setObjectName(QStringLiteral("imgStatusFileStauts"));
    W.lblStatusFileStatus->setFixedWidth(90);
    W.lblStatusFileStatus->setAlignment(Qt::AlignCenter);
    W.lblStatusFontSize = new QLabel(bar);
    W.lblStatusFontSize->setObjectName(QStringLiteral("imgStatusFontSize"));
    W.lblStatusFontSize->setFixedWidth(50);
    W.lblStatusFontSize->setAlignment(Qt::AlignCenter);
    W.aniStatusCalc = new app::TAnimate(bar);
    W.aniStatusCalc->setObjectName(QStringLiteral("aniStatusCalc"));
    W.aniStatusCalc->hide();
    bar->addWidget(W.lblStatusLamp);
    bar->addWidget(W.aniStatusCalc);
    bar->addWidget(W.lblStatusText, 1);
    bar->addPermanentWidget(W.lblStatusTemplate);
    bar->addPermanentWidget(W.lblStatusFileStatus);
    bar->addPermanentWidget(W.lblStatusFontSize);
    // The window's event filter turns clicks on these three into their commands.
    W.lblStatusFileStatus->installEventFilter(&W);
    W.lblStatusTemplate->installEventFilter(&W);
    W.lblStatusFontSize->installEventFilter(&W);
    W.ClientLayout()->addWidget(bar);
}

void TProjectStatusBar::Refresh() {
    documents::TProjectFile* f = W.ProFile();
    if (!f)
        return;
    const bool autoCalc = f->FileRule->HasAutoCalc;
    // Without auto-calculation an edit turns the lamp red until 计算 has run.
    const bool stale = !autoCalc && W.FiguresStale();
    W.lblStatusLamp->setText(QStringLiteral("<span style=\"background:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span> 费用跟踪")
                                 .arg(autoCalc ? QStringLiteral("lime") : stale ? QStringLiteral("red") : QStringLiteral("yellow")));
    W.lblStatusLamp->setToolTip(autoCalc ? QStringLiteral("自动计算")
                                : stale  ? QStringLiteral("手动计算：数据已修改，需要[计算]")
                                         : QStringLiteral("手动计算"));
    const QString name = TemplateStatusText(f->TemplateName);
    const QFont font = W.lblStatusTemplate->font();
    W.lblStatusTemplate->setFont(fitted(font, font.pointSize(), name, 290));
    W.lblStatusTemplate->setText(name);
    W.lblStatusFileStatus->setText(BillLockStatusText(f->StructRoot()->IsTender, f->FileCalcOption->LockBill));
    const app::TClientSystem* system = app::ClientSystem();
    W.lblStatusFontSize->setText(FontSizeStatusText(system ? system->FFontSizeIndex : 0));
}

void TProjectStatusBar::SetText(const QString& text) {
    const int limit = int(W.lblStatusText->width() * 1.3);
    W.lblStatusText->setFont(fitted(W.lblStatusText->font(), W.statProject->font().pointSize(), text, limit));
    W.lblStatusText->setText(text);
}

void TProjectStatusBar::FitToWidth() {
    const QScreen* s = W.screen();
    const bool narrow = s && W.width() < s->geometry().width() / 2;
    for (QLabel* panel :
         {W.lblStatusLamp, W.lblStatusText, W.lblStatusTemplate, W.lblStatusFileStatus, W.lblStatusFontSize})
        panel->setVisible(!narrow);
}

void TProjectStatusBar::ChangeTemplateName() {
    documents::TProjectFile* f = W.ProFile();
    if (!f)
        return;
    QString name = f->TemplateName;
    if (!app::ShowInputQuery(QStringLiteral("修改模板名称"), QStringLiteral("名称："), name))
        return;
    f->TemplateName = name;
    Refresh();
    W.SetModified(true);
}

void TProjectStatusBar::ToggleLock() {
    documents::TProjectFile* f = W.ProFile();
    if (!f)
        return;
    if (f->StructRoot()->IsTender) {
        if (f->FileRule->LockTenderProject &&
            !app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"),
                              QStringLiteral("注意：\n\r招标人要求内容是不能修改，\r\n一但解锁后自行修改可能会影响投标，"
                                             "请谨慎使用。 \r\n（确定清单是否能写还有一个选项为锁定清单）")))
            return;
        f->FileRule->LockTenderProject = !f->FileRule->LockTenderProject;
        f->FileCalcOption->LockBill = f->FileRule->LockTenderProject;
    } else {
        const QString question = f->FileCalcOption->LockBill ? QStringLiteral("是否要切换为清单编辑")
                                                             : QStringLiteral("是否要切换为锁清单");
        if (!app::ConfirmYesNo(question))
            return;
        f->FileCalcOption->LockBill = !f->FileCalcOption->LockBill;
    }
    Refresh();
}

}  // namespace qv::project_window
