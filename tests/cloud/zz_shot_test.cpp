/*
 * Shows two cloud dialogs with sample data for three seconds each, for looking at them; it checks
 * nothing and is skipped unless QV_SHOT is set.
 */
#include "cloud/projects/coop_cloud_project_info_dlg.h"
#include "cloud/projects/coop_upload_project_dlg.h"
#include "cloud_fixture.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QProgressBar>
#include <QLineEdit>
#include <QComboBox>
#include <QPlainTextEdit>
using namespace qv::cloud;
using namespace qv::cloud::test;
class ShotTest : public CloudTest {};
// Processes events while waiting, since a plain sleep would leave the window unpainted.
static void spin(int ms) { QElapsedTimer t; t.start(); while (t.elapsed() < ms) QApplication::processEvents(); }
TEST_F(ShotTest, Shots) {
    if (qgetenv("QV_SHOT").isEmpty()) GTEST_SKIP();
    CoopWorkGroups() = {{QStringLiteral("0123456789abcdef0123456789abcdef0123"), QStringLiteral("造价一组"), 1}};
    {
        TCoopCloudProjectInfoDlg d;
        d.edtPrjName->setText(QStringLiteral("住宅楼"));
        d.mmoRemark->setPlainText(QStringLiteral("第一版"));
        d.show(); d.move(100, 100);
        spin(3000);
    }
    {
        TCoopUploadProjectDlg d;
        d.lblProjectName->setText(QStringLiteral("住宅楼"));
        d.g1->setRange(0, 76); d.g1->setValue(30);
        // The timer is stopped right after showing, so it cannot fire while the window is on
        // display.
        d.QWidget::show(); d.tmr1->stop(); d.move(100, 100);
        spin(3000);
    }
}
