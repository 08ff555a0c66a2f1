#include "app/windows/about_dlg.h"

#include "app/system/client_system.h"
#include "app/system/skin_source.h"
#include "app/system/web_address.h"
#include "app/windows/message_boxes.h"
#include "platform/rtl/rtl.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace qv::app {

namespace {

// Versions the program itself speaks.
constexpr int kSkinPackageVersion = 5;
constexpr int kDataVersion = 139;
constexpr int kScriptEngineVersion = 1;
constexpr int kLibraryDatabaseVersion = 8;
constexpr int kPluginInterfaceVersion = 56;
constexpr int kCoopProtocolVersion = 36;

QString versionText(const TClientSystem& s) {
    return rtl::Format(QStringLiteral("%d.%d.%d-%d"), {s.FMajor, s.FMinor, s.FRelease, s.FBuild});
}

QString readCpuInfo() {
    QFile f(QStringLiteral("/proc/cpuinfo"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

QStringList AboutProgramLines(const TClientSystem& s) {
    auto line = [](const char* format, const QVariantList& args) {
        return rtl::Format(QString::fromUtf8(format), args);
    };
    return {
        QStringLiteral("软件版本      :") + versionText(s),
        line("组名(GID)     :%s(%d)", {s.FGroupName, s.FGroupId}),
        line("资源下载地址    :%s", {s.FWebAddress}),
        line("服务器地址      :%s", {s.FServerHost}),
        line("换肤版本        :%d", {kSkinPackageVersion}),
        line("文件存储版本    :%d", {kDataVersion}),
        line("脚本引擎版本    :%d", {kScriptEngineVersion}),
        line("支持中间库版本  :%d", {kLibraryDatabaseVersion}),
        line("插件接口版本    :%d", {kPluginInterfaceVersion}),
        line("Tesmor云工作命令版本:%d", {kCoopProtocolVersion}),
    };
}

QStringList AboutEditionLines() {
    QStringList out;
    for (int number = 3; number <= 6; ++number)
        out << (SkinSource() ? SkinSource()->GetResString(number) : QString());
    return out;
}

TCpuFacts ParseCpuInfo(const QString& cpuinfo) {
    TCpuFacts out;
    QString vendor, maker;
    for (const QString& raw : cpuinfo.split(QLatin1Char('\n'))) {
        if (raw.trimmed().isEmpty() && !out.Brand.isEmpty())
            break;  // the first processor's block ends
        const qsizetype colon = raw.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString key = raw.left(colon).trimmed();
        const QString value = raw.mid(colon + 1).trimmed();
        if (key == QLatin1String("model name") && out.Brand.isEmpty())
            out.Brand = value.left(48);
        else if (key == QLatin1String("vendor_id") && vendor.isEmpty())
            vendor = value;
        else if (key == QLatin1String("CPU implementer") && vendor.isEmpty())
            vendor = value;
    }
    if (vendor == QLatin1String("GenuineIntel"))
        maker = QStringLiteral("Intel");
    else if (vendor == QLatin1String("AuthenticAMD"))
        maker = QStringLiteral("AMD");
    else if (vendor == QLatin1String("HygonGenuine"))
        maker = QStringLiteral("Hygon");
    out.Vendor = maker.isEmpty() ? vendor : maker + QLatin1Char(' ') + vendor;
    return out;
}

QStringList AboutSystemLines(const QString& cpuinfo) {
    const TCpuFacts cpu = ParseCpuInfo(cpuinfo);
    return {
        rtl::Format(QStringLiteral("操作系统:%s %s"), {QSysInfo::prettyProductName(), QSysInfo::kernelVersion()}),
        rtl::Format(QStringLiteral("CPU 频率:%s"), {cpu.Brand}),
        rtl::Format(QStringLiteral("CPU 厂商:%s"), {cpu.Vendor}),
    };
}

TAboutDlg::TAboutDlg(QWidget* parent) : TBaseDlg(parent) {
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(QStringLiteral("关于"));
    auto* layout = new QVBoxLayout(this);
    img1 = new QLabel(this);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setAlignment(Qt::AlignCenter);
    layout->addWidget(img1);
    lbl2 = new QLabel(this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    layout->addWidget(lbl2);
    mmoFilever = new QPlainTextEdit(this);
    mmoFilever->setObjectName(QStringLiteral("mmoFilever"));
    mmoFilever->setReadOnly(true);
    layout->addWidget(mmoFilever);
    mmoOS = new QPlainTextEdit(this);
    mmoOS->setObjectName(QStringLiteral("mmoOS"));
    mmoOS->setReadOnly(true);
    mmoOS->setMaximumHeight(80);
    layout->addWidget(mmoOS);
    auto line = [this, layout](QLabel*& label, const char* name) {
        label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setWordWrap(true);
        layout->addWidget(label);
    };
    line(lblOwner, "lblOwner");
    line(lblRights, "lblRights");
    line(lblWarning, "lblWarning");
    line(lblHotline, "lblHotline");
    lblSite = new QLabel(QStringLiteral("<a href=\"site\">公司网站</a>"), this);
    lblSite->setObjectName(QStringLiteral("lblSite"));
    connect(lblSite, &QLabel::linkActivated, this, [] {
        if (const TClientSystem* s = ClientSystem())
            OpenWebAddress(s->FWebAddress);
    });
    layout->addWidget(lblSite);
    auto* buttons = new QHBoxLayout;
    btnSystemInfo = new QPushButton(QStringLiteral("系统信息"), this);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setDefault(true);
    buttons->addWidget(btnSystemInfo);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnSystemInfo, &QPushButton::clicked, this, [this] {
        mmoFilever->setVisible(!mmoFilever->isVisibleTo(this));
        mmoOS->setVisible(!mmoOS->isVisibleTo(this));
    });
    resize(460, 520);
}

void TAboutDlg::Fill(const TClientSystem& system, const QString& cpuinfo) {
    QImage picture;
    if (SkinSource() && SkinSource()->GetResPicture(picture, QStringLiteral("about4")))
        img1->setPixmap(QPixmap::fromImage(picture));
    lbl2->setText(QStringLiteral("版本号 :") + versionText(system));
    const QStringList edition = AboutEditionLines();
    QLabel* lines[] = {lblOwner, lblRights, lblWarning, lblHotline};
    for (int i = 0; i < 4; ++i)
        lines[i]->setText(edition.value(i));
    mmoFilever->setPlainText(AboutProgramLines(system).join(QLatin1Char('\n')));
    mmoOS->setPlainText(AboutSystemLines(cpuinfo).join(QLatin1Char('\n')));
}

void ShowAbout() {
    const TClientSystem* system = ClientSystem();
    if (!system)
        return;
    TAboutDlg dlg;
    dlg.Fill(*system, readCpuInfo());
    ExecDialog(&dlg);
}

}  // namespace qv::app
