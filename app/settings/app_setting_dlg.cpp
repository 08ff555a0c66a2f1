/*
 * Builds the five-page options dialog and moves values between its controls and the TClientSystem
 * object. The constructor creates the pages and then calls fill; on OK, accept calls
 * ApplySettings, which collects the controls through Input, has them checked and applied, and
 * saves. The colour boxes and the unit table are matched by position, so their order must agree in
 * the build functions, fill and Input. The server buttons work differently: TestConnection and
 * ChangeWebHost put the typed address into the system at once, without waiting for OK.
 */
#include "app/settings/app_setting_dlg.h"

#include "app/settings/color_box.h"
#include "app/system/budget_error.h"
#include "app/system/client_utils.h"
#include "app/system/settings_xml.h"
#include "app/system/skin.h"
#include "app/windows/edit_button.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/windows/share_data.h"
#include "documents/library/library_database.h"
#include "model/core/shared_tables.h"
#include "platform/inet/inet.h"
#include "platform/rtl/rtl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv::app {

namespace {
// Goes through the error log when there is one, and otherwise falls back to a plain message, so
// the user gets a message either way.
void reportError(const QString& text) {
    if (TBudgetError* log = BudgetError())
        log->LogAndShowError(text);
    else
        ShowError(text);
}
}  // namespace

namespace {

// Stands without a dot: fill builds the filter "*.nrvface" from it, and ShowSkinPreview adds the
// dot itself when it turns a list name back into a path.
const char* const kSkinExt = "nrvface";

QLineEdit* lineEdit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QCheckBox* checkBox(const char* name, const QString& caption, QWidget* parent) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// Port 80 is left out of the text. A host "srv" with port 80 gives "srv", with port 8080 it gives
// "srv:8080".
QString serverTarget(const TClientSystem& s) {
    return s.FServerPort == 80 ? s.FServerHost : QStringLiteral("%1:%2").arg(s.FServerHost).arg(s.FServerPort);
}

// Hides the wait window on every way out.
struct TWaitShown {
    explicit TWaitShown(const QString& title) { ShowWaitForm(title, 0); }
    ~TWaitShown() { HideWaitForm(); }
};

}  // namespace

// Hands out the static picker by reference, so that replacing it affects every dialog opened
// afterwards as well as those already open.
TAppSettingDlg::TFolderPicker& TAppSettingDlg::FolderPicker() {
    static TFolderPicker picker = [](QWidget* parent, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, title, start);
    };
    return picker;
}

TAppSettingDlg::TAppSettingDlg(TClientSystem& system, QWidget* parent) : TBaseDlg(parent), FSystem(system) {
    setObjectName(QStringLiteral("AppSettingDlg"));
    setWindowTitle(QStringLiteral("系统选项"));
    auto* root = new QVBoxLayout(this);
    pcSetting = new QTabWidget(this);
    pcSetting->setObjectName(QStringLiteral("pcSetting"));
    // The tabs must be added in the order of TPage, because pgUnits, pgSkin and the others are
    // used directly as tab indexes. The pages are made without a parent; addTab gives them to the
    // tab widget.
    pcSetting->addTab(buildGeneralPage(), QStringLiteral("常规设置"));
    pcSetting->addTab(buildNetworkPage(), QStringLiteral("网络设置"));
    pcSetting->addTab(buildUnitPage(), QStringLiteral("单位换算"));
    pcSetting->addTab(buildColorPage(), QStringLiteral("界面颜色"));
    pcSetting->addTab(buildSkinPage(), QStringLiteral("界面皮肤"));
    root->addWidget(pcSetting, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TAppSettingDlg::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TAppSettingDlg::reject);
    // Must come last: fill writes into controls of all five pages, and the member pointers have no
    // value until the build functions have run.
    fill();
}

QWidget* TAppSettingDlg::buildGeneralPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    // Makes one folder row. All six boxes share a single click handler, which is told the box it
    // was called for. The inner lambda copies the pointer because the local variable is gone by
    // the time of a click.
    auto folder = [&](const char* name, const QString& label) {
        auto* box = new TBudgetEditButton(page);
        box->setObjectName(QLatin1String(name));
        box->SetButtonCaption(QStringLiteral("..."));
        connect(box, &TBudgetEditButton::OnButtonClick, this, [this, box] { btnDataBaseDirButtonClick(box); });
        form->addRow(label, box);
        return box;
    };
    btnProject = folder("btnProject", QStringLiteral("工程文件："));
    btnDownload = folder("btnDownload", QStringLiteral("下载文件："));
    btnDataBaseDir = folder("btnDataBaseDir", QStringLiteral("数据库文件："));
    btnMarketDir = folder("btnMarketDir", QStringLiteral("信息价格包文件："));
    btnBackupDir = folder("btnBackupDir", QStringLiteral("备份目录："));
    btnFormula = folder("btnFormula", QStringLiteral("方案目录："));
    auto* interval = new QHBoxLayout;
    edtAutoSaveTime = lineEdit("edtAutoSaveTime", page);
    interval->addWidget(edtAutoSaveTime);
    interval->addWidget(new QLabel(QStringLiteral("(分钟)"), page));
    form->addRow(QStringLiteral("自动保存间隔时间："), interval);
    edtpricepackareaname = lineEdit("edtpricepackareaname", page);
    // Display only: fill shows the area name here, and Input does not read it back.
    edtpricepackareaname->setReadOnly(true);
    form->addRow(QStringLiteral("默认价格包地区："), edtpricepackareaname);
    cbbIme = new QComboBox(page);
    cbbIme->setObjectName(QStringLiteral("cbbIme"));
    cbbIme->setEditable(true);
    form->addRow(QStringLiteral("默认输入法："), cbbIme);
    cbbFontSizeSet = new QComboBox(page);
    cbbFontSizeSet->setObjectName(QStringLiteral("cbbFontSizeSet"));
    // The position in this list is the stored font size, 0 to 2, so entries cannot be reordered
    // without changing what saved settings mean.
    cbbFontSizeSet->addItems({QStringLiteral("小字体"), QStringLiteral("中字体"), QStringLiteral("大字体")});
    form->addRow(QStringLiteral("字体大小："), cbbFontSizeSet);
    return page;
}

QWidget* TAppSettingDlg::buildNetworkPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    chkCloseNet = checkBox("chkCloseNet", QStringLiteral("关闭网络功能"), page);
    chkAutoLogin = checkBox("chkAutoLogin", QStringLiteral("网络账号自动登录"), page);
    form->addRow(chkCloseNet);
    form->addRow(chkAutoLogin);
    edtSoftbackAdminid = lineEdit("edtSoftbackAdminid", page);
    form->addRow(QStringLiteral("后台管理地区号："), edtSoftbackAdminid);
    edtWebHost = lineEdit("edtWebHost", page);
    // The user names the server here; nothing is connected while it is empty.
    edtWebHost->setPlaceholderText(QStringLiteral("未设置（不连接网络）"));
    form->addRow(QStringLiteral("1、登录服务器："), edtWebHost);
    btnChangeWebHost = new QPushButton(QStringLiteral("更换"), page);
    btnChangeWebHost->setObjectName(QStringLiteral("btnChangeWebHost"));
    form->addRow(QStringLiteral("更换服务器地址："), btnChangeWebHost);
    form->addRow(new QLabel(QStringLiteral("2、下载升级服务器："), page));
    // The proxy fields stay editable whatever the state of this box. TestConnection and
    // ChangeWebHost look at the box itself to decide whether the proxy is used.
    chUseProxy = checkBox("chUseProxy", QStringLiteral("采用代理上网"), page);
    form->addRow(chUseProxy);
    edtProxyHost = lineEdit("edtProxyHost", page);
    edtProxyPort = lineEdit("edtProxyPort", page);
    edtProxyUserName = lineEdit("edtProxyUserName", page);
    edtProxyPasswd = lineEdit("edtProxyPasswd", page);
    edtProxyPasswd->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("代理地址："), edtProxyHost);
    form->addRow(QStringLiteral("端口："), edtProxyPort);
    form->addRow(QStringLiteral("用户名："), edtProxyUserName);
    form->addRow(QStringLiteral("密码："), edtProxyPasswd);
    BtnTestConnection = new QPushButton(QStringLiteral("测试连接"), page);
    BtnTestConnection->setObjectName(QStringLiteral("BtnTestConnection"));
    form->addRow(BtnTestConnection);
    connect(BtnTestConnection, &QPushButton::clicked, this, &TAppSettingDlg::TestConnection);
    connect(btnChangeWebHost, &QPushButton::clicked, this, &TAppSettingDlg::ChangeWebHost);
    return page;
}

QWidget* TAppSettingDlg::buildUnitPage() {
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    // The five columns follow the order unita, unitb, rate, posa, posb, in which setUnitRow writes
    // and Input reads them. A changed column order has to be made in all three places.
    lstUnitChangeRate = new QTableWidget(0, 5, page);
    lstUnitChangeRate->setObjectName(QStringLiteral("lstUnitChangeRate"));
    lstUnitChangeRate->setHorizontalHeaderLabels({QStringLiteral("单位1"), QStringLiteral("单位2"), QStringLiteral("系数"),
                                                  QStringLiteral("单位1小数位"), QStringLiteral("单位2小数位")});
    lstUnitChangeRate->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected together, which is why DeleteUnitRows works on a list of rows
    // and not on the current one.
    lstUnitChangeRate->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstUnitChangeRate->horizontalHeader()->setStretchLastSection(true);
    box->addWidget(lstUnitChangeRate, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("说明：单位1=单位2*系数"), page), 1);
    btnAddUnit = new QPushButton(QStringLiteral("新增"), page);
    btnAddUnit->setObjectName(QStringLiteral("btnAddUnit"));
    btnDeleteUnit = new QPushButton(QStringLiteral("删除"), page);
    btnDeleteUnit->setObjectName(QStringLiteral("btnDeleteUnit"));
    row->addWidget(btnAddUnit);
    row->addWidget(btnDeleteUnit);
    box->addLayout(row);
    connect(btnAddUnit, &QPushButton::clicked, this, &TAppSettingDlg::AddUnitRow);
    connect(btnDeleteUnit, &QPushButton::clicked, this, &TAppSettingDlg::DeleteUnitRows);
    return page;
}

QWidget* TAppSettingDlg::buildColorPage() {
    // Twenty-one boxes whose position carries the meaning: 0 to 7 are text colours, 8 to 11
    // backgrounds by level, 12 to 19 backgrounds by type, and 20 the read-only colour. Box i
    // belongs to kViewColorEntries[i], so inserting a name in the middle shifts the colours of all
    // later boxes.
    static const char* const kBoxNames[] = {
        "clrbxPart",      "clrbxBill",      "clrbxRation",      "clrbxRg",      "clrbxCl",      "clrbxJx",
        "clrbxZc",        "clrbxSb",        "clrbxLevel1",      "clrbxLevel2",  "clrbxLevel3",  "clrbxLevel4",
        "clrbxType_Part", "clrbxType_Bill", "clrbxType_Ration", "clrbxType_RG", "clrbxType_CL", "clrbxType_JX",
        "clrbxType_ZC",   "clrbxType_SB",   "clrbxOnlyRead"};
    const QStringList kinds = {QStringLiteral("分部:"), QStringLiteral("清单:"), QStringLiteral("定额:"),
                               QStringLiteral("人工:"), QStringLiteral("材料:"), QStringLiteral("机械:"),
                               QStringLiteral("主材:"), QStringLiteral("设备:")};
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    // All boxes have to exist before the first group call, which picks them out of the list by
    // index.
    for (const char* name : kBoxNames)
        FColorBoxes.append(new TColorBox(QLatin1String(name), page));
    // Lays out consecutive boxes from index first on, four label and box pairs to a row. With i =
    // 5 the label lands in row 1, column 2 and its box in column 3. Adding the box to the grid
    // also moves it from the page into the group box.
    auto group = [&](const QString& title, int first, const QStringList& labels) {
        auto* g = new QGroupBox(title, page);
        auto* grid = new QGridLayout(g);
        for (int i = 0; i < labels.size(); ++i) {
            grid->addWidget(new QLabel(labels[i], g), i / 4, (i % 4) * 2);
            grid->addWidget(FColorBoxes[first + i], i / 4, (i % 4) * 2 + 1);
        }
        return g;
    };
    box->addWidget(group(QStringLiteral("字体色："), 0, kinds));
    auto* back = new QGroupBox(QStringLiteral("背景色："), page);
    auto* backBox = new QVBoxLayout(back);
    // Both radio buttons have the same parent, which makes them exclude each other. Putting one
    // into another group box would end that.
    rbColor_Level = new QRadioButton(QStringLiteral("按层次"), back);
    rbColor_Level->setObjectName(QStringLiteral("rbColor_Level"));
    rbType = new QRadioButton(QStringLiteral("按类型"), back);
    rbType->setObjectName(QStringLiteral("rbType"));
    backBox->addWidget(rbColor_Level);
    backBox->addWidget(group(QString(), 8,
                             {QStringLiteral("第一层:"), QStringLiteral("第二层:"), QStringLiteral("第三层:"),
                              QStringLiteral("第四层:")}));
    backBox->addWidget(rbType);
    backBox->addWidget(group(QString(), 12, kinds));
    box->addWidget(back);
    auto* onlyRead = new QHBoxLayout;
    onlyRead->addWidget(new QLabel(QStringLiteral("只读:"), page));
    onlyRead->addWidget(FColorBoxes[20]);
    onlyRead->addStretch(1);
    box->addLayout(onlyRead);
    box->addStretch(1);
    return page;
}

QWidget* TAppSettingDlg::buildSkinPage() {
    auto* page = new QWidget;
    auto* box = new QHBoxLayout(page);
    lstSkinList = new QListWidget(page);
    lstSkinList->setObjectName(QStringLiteral("lstSkinList"));
    box->addWidget(lstSkinList);
    auto* right = new QVBoxLayout;
    pnlPngPrive = new QLabel(page);
    pnlPngPrive->setObjectName(QStringLiteral("pnlPngPrive"));
    pnlPngPrive->setAlignment(Qt::AlignCenter);
    pnlPngPrive->setMinimumSize(320, 200);
    pnlPngPrive->setWordWrap(true);
    // The picture label lies inside the panel label. ShowSkinPreview uses this to switch between
    // the two: it hides the picture and lets the panel's own text show, or clears that text and
    // shows the picture.
    imgSkinPerview = new QLabel(pnlPngPrive);
    imgSkinPerview->setObjectName(QStringLiteral("imgSkinPerview"));
    imgSkinPerview->setAlignment(Qt::AlignCenter);
    auto* inPanel = new QVBoxLayout(pnlPngPrive);
    inPanel->addWidget(imgSkinPerview);
    right->addWidget(pnlPngPrive, 1);
    lblNote = new QLabel(page);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblVersion = new QLabel(page);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    right->addWidget(lblNote);
    right->addWidget(lblVersion);
    chkUseSkin = checkBox("chkUseSkin", QStringLiteral("启用界面皮肤(重新启动软件才生效)"), page);
    right->addWidget(chkUseSkin);
    box->addLayout(right, 1);
    // itemClicked comes from the mouse only. Selecting a row in code does not raise it, so fill
    // has to ask for the preview itself.
    connect(lstSkinList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowSkinPreview(item->text()); });
    return page;
}

void TAppSettingDlg::fill() {
    const TAppSettingInput in = ReadAppSettings(FSystem);
    btnProject->setText(in.project);
    btnDownload->setText(in.download);
    btnDataBaseDir->setText(in.database);
    btnMarketDir->setText(in.market);
    btnBackupDir->setText(in.backup);
    btnFormula->setText(in.formula);
    edtAutoSaveTime->setText(in.autoSaveTime);
    // Taken straight from the system object, as this name is not part of the TAppSettingInput used
    // for the other fields.
    edtpricepackareaname->setText(FSystem.FPricePackAreaName);
    // Input methods belong to the desktop here: the list offers the configured one and the
    // empty entry.
    if (!in.imeName.isEmpty())
        cbbIme->addItem(in.imeName);
    cbbIme->addItem(QString());
    // Index 0 is the configured input method when there is one, and otherwise the empty entry.
    cbbIme->setCurrentIndex(0);
    // A stored size outside 0 to 2 selects nothing; currentIndex is then -1, and Input passes that
    // value on.
    cbbFontSizeSet->setCurrentIndex(in.fontSize >= 0 && in.fontSize <= 2 ? in.fontSize : -1);

    chkCloseNet->setChecked(in.closeNet);
    chkAutoLogin->setChecked(in.autoLogin);
    edtSoftbackAdminid->setText(in.softBackAdminId);
    chUseProxy->setChecked(in.useProxy);
    edtProxyHost->setText(in.proxyHost);
    edtProxyPort->setText(in.proxyPort);
    edtProxyUserName->setText(in.proxyUserName);
    edtProxyPasswd->setText(in.proxyPassword);

    // The loop goes over the boxes and looks up the colour slot through kViewColorEntries, since
    // position in the list and index in the colour array need not be equal. Input uses the same
    // mapping in the other direction.
    for (int i = 0; i < FColorBoxes.size(); ++i)
        FColorBoxes[i]->SetColor(in.colors[kViewColorEntries[i].index]);
    (in.colors[vcUserColorType] != 0 ? rbType : rbColor_Level)->setChecked(true);

    chkUseSkin->setChecked(in.skinAction);
    // Starts with the configured package, so OK keeps it when no other one is previewed, even if
    // its file is not in the skins folder.
    FSkinFileName = in.skinFileName;
    const QStringList skins =
        QDir(FSystem.GetSkinsDir()).entryList({QStringLiteral("*.") + QLatin1String(kSkinExt)}, QDir::Files, QDir::Name);
    // completeBaseName removes only the last suffix: "a.b.nrvface" becomes "a.b", to which
    // ShowSkinPreview can add the extension again. The names are compared without regard to case.
    const QString configured = QFileInfo(in.skinFileName).completeBaseName();
    for (const QString& file : skins) {
        const QString name = QFileInfo(file).completeBaseName();
        lstSkinList->addItem(name);
        if (!in.skinFileName.isEmpty() && name.compare(configured, Qt::CaseInsensitive) == 0) {
            lstSkinList->setCurrentRow(lstSkinList->count() - 1);
            ShowSkinPreview(name);
        }
    }

    // The rows must exist first, because setItem has no effect on a row outside the table.
    lstUnitChangeRate->setRowCount(in.units.size());
    for (int i = 0; i < in.units.size(); ++i)
        setUnitRow(i, in.units[i]);
    ApplyFontSize(true);
    edtWebHost->setText(in.serverAddress);
}

// Replaces all five cells with new items, which the table then owns. The row must already exist.
void TAppSettingDlg::setUnitRow(int row, const TUnitRateRow& r) {
    const QString texts[] = {r.unita, r.unitb, r.rate, r.posa, r.posb};
    for (int c = 0; c < 5; ++c)
        lstUnitChangeRate->setItem(row, c, new QTableWidgetItem(texts[c]));
}

TAppSettingInput TAppSettingDlg::Input() const {
    TAppSettingInput in;
    in.project = btnProject->text();
    in.download = btnDownload->text();
    in.database = btnDataBaseDir->text();
    in.market = btnMarketDir->text();
    in.backup = btnBackupDir->text();
    in.formula = btnFormula->text();
    in.autoSaveTime = edtAutoSaveTime->text();
    in.imeName = cbbIme->currentText();
    in.fontSize = cbbFontSizeSet->currentIndex();
    in.closeNet = chkCloseNet->isChecked();
    in.autoLogin = chkAutoLogin->isChecked();
    in.softBackAdminId = edtSoftbackAdminid->text();
    in.serverAddress = edtWebHost->text();
    in.useProxy = chUseProxy->isChecked();
    in.proxyHost = edtProxyHost->text();
    in.proxyPort = edtProxyPort->text();
    in.proxyUserName = edtProxyUserName->text();
    in.proxyPassword = edtProxyPasswd->text();
    // Begins with the current colours, so that slots without a box on the page keep their value
    // when the whole array is handed over.
    in.colors = FSystem.FColors;
    for (int i = 0; i < FColorBoxes.size(); ++i)
        in.colors[kViewColorEntries[i].index] = FColorBoxes[i]->Color();
    in.colors[vcUserColorType] = rbType->isChecked() ? 1 : 0;
    in.skinAction = chkUseSkin->isChecked();
    in.skinFileName = FSkinFileName;
    for (int r = 0; r < lstUnitChangeRate->rowCount(); ++r) {
        auto text = [&](int c) {
            // A cell that was never given an item yields a null pointer and counts as empty text.
            // The texts are passed on as typed; they are checked later, in ApplyAppSettings.
            const QTableWidgetItem* item = lstUnitChangeRate->item(r, c);
            return item ? item->text() : QString();
        };
        in.units.append({text(0), text(1), text(2), text(3), text(4)});
    }
    return in;
}

bool TAppSettingDlg::ApplySettings() {
    // Remembered before the call below changes the system object, as the comparison further down
    // needs the old folder.
    const QString oldDataBase = FSystem.FDataBaseSetting;
    QString error;
    // A refused entry shows its reason and brings up the unit page. Returning here skips both the
    // library change and the saving.
    if (!ApplyAppSettings(Input(), FSystem, error)) {
        ShowError(error);
        pcSetting->setCurrentIndex(pgUnits);
        return false;
    }
    // The open library database follows a new folder only now that the change is taken.
    TShareData* data = ShareData();
    // The library is switched only when the setting really differs and shared data exists, so an
    // ordinary OK does not reload the index.
    if (data && FSystem.FDataBaseSetting != oldDataBase) {
        data->FDataBaseSetting = FSystem.FDataBaseSetting;
        data->BudgetDataBase->SetDataBaseDir(FSystem.FDataBaseSetting);
        try {
            data->LoadLibraryIndex(false);
        } catch (const std::exception& e) {
            // A failed index load is reported but does not end the method; the settings are still
            // saved below.
            reportError(QString::fromUtf8(e.what()));
        }
    }
    // The rates are read back from system.xml at the next start, so both files are written.
    try {
        FSystem.SaveSetting();
        FSystem.SaveSystemXml(false);
    } catch (const ESettingsError& e) {
        // The new values are already in the system object at this point. The false result keeps
        // the dialog open, so the user can press OK again. When SaveSetting throws, SaveSystemXml
        // is not reached.
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// The base class closes the dialog, so it is called only after success.
void TAppSettingDlg::accept() {
    if (ApplySettings())
        TBaseDlg::accept();
}

void TAppSettingDlg::btnDataBaseDirButtonClick(TBudgetEditButton* box) {
    const QString text = box->text().trimmed();
    // The picker opens at the folder in the box, expanded from its stored form, or at the program
    // folder when the box is blank.
    const QString start = text.isEmpty() ? FSystem.GetProgramDir() : FSystem.ExpandProgramPath(text);
    const QString chosen = FolderPicker()(this, QStringLiteral("选择目录"), start);
    // An empty answer means the picker was cancelled, and the box keeps its text.
    if (!chosen.isEmpty())
        box->setText(FSystem.MakeProgramRelativePath(chosen));
}

// Loads the package's header and shows its picture, note and version. FSkinFileName changes only
// when a picture could be decoded, so clicking a package without a usable one leaves the earlier
// choice in force for OK. A missing file changes nothing at all.
void TAppSettingDlg::ShowSkinPreview(const QString& name) {
    const QString path = FSystem.GetSkinsDir() + QLatin1Char('/') + name + QLatin1Char('.') + QLatin1String(kSkinExt);
    if (!QFileInfo::exists(path))
        return;
    TzpSkin skin;
    QImage picture;
    // Preview is asked for only after LoadHeader has succeeded. Data that is not a JPEG leaves the
    // image null, which leads to the message below.
    if (skin.LoadHeader(path) && !skin.Preview().isEmpty())
        picture = QImage::fromData(skin.Preview(), "JPEG");
    if (!picture.isNull()) {
        pnlPngPrive->setText(QString());
        // Fits the picture into the panel's minimum size of 320 by 200, which is known even when
        // fill calls this before the dialog has a layout. An 800 by 400 picture becomes 320 by
        // 160; a smaller one is enlarged.
        imgSkinPerview->setPixmap(QPixmap::fromImage(picture).scaled(pnlPngPrive->minimumSize(), Qt::KeepAspectRatio));
        imgSkinPerview->show();
        lblNote->setText(skin.Note());
        lblVersion->setText(QStringLiteral("ver=") + rtl::IntToStr(skin.Version()));
        FSkinFileName = path;
    } else {
        imgSkinPerview->hide();
        pnlPngPrive->setText(QStringLiteral("你的系统不支持换肤文件，请升级你的系统。"));
    }
}

void TAppSettingDlg::AddUnitRow() {
    const int focused = lstUnitChangeRate->currentRow();
    // The new row goes below the current one, or to the end when there is no current row or it is
    // the last. With five rows, current row 1 gives 2, while 4 or -1 gives 5.
    const int row = focused < 0 || focused >= lstUnitChangeRate->rowCount() - 1 ? lstUnitChangeRate->rowCount()
                                                                                 : focused + 1;
    lstUnitChangeRate->insertRow(row);
    // The factor starts at 1 and the other cells empty; the cursor then moves to the first unit,
    // ready for typing.
    setUnitRow(row, {QString(), QString(), QStringLiteral("1"), QString(), QString()});
    lstUnitChangeRate->setCurrentCell(row, 0);
}

void TAppSettingDlg::DeleteUnitRows() {
    QList<int> rows;
    for (const QModelIndex& i : lstUnitChangeRate->selectionModel()->selectedRows())
        rows.append(i.row());
    // With nothing selected the question is not asked.
    if (rows.isEmpty() || !ConfirmYesNo(QStringLiteral("确认删除所选中的数据？")))
        return;
    // Rows are removed from the bottom up, because each removal moves the rows below it. For rows
    // 1 and 3, removing 1 first would turn row 3 into row 2 and the second call would hit the
    // wrong one.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        lstUnitChangeRate->removeRow(r);
}

bool TAppSettingDlg::serverNamed() {
    // The test and the change work on the address typed in the box, taken over here.
    const QList<model::TServerRecord> servers = ParseServerSetting(edtWebHost->text());
    // An address that yields no server ends here with a warning, and both callers stop without
    // connecting.
    if (servers.isEmpty()) {
        ShowWarning(QStringLiteral("未设置登录服务器地址，请先在“登录服务器”中填写。"));
        return false;
    }
    // The system is updated only for a list that differs from the present one, so repeated tests
    // of the same address do not set it again.
    if (servers != model::InternetServerList())
        FSystem.SetServerSetting(servers);
    return true;
}

void TAppSettingDlg::TestConnection() {
    if (!serverNamed())
        return;
    // Read after serverNamed, which may just have replaced the server in the system object.
    const QString target = serverTarget(FSystem);
    bool ok = false;
    if (chUseProxy->isChecked()) {
        inet::TInet_Proxyinfo proxy;
        proxy.host = edtProxyHost->text();
        // A port that is not a number becomes 0. The proxy values come from the controls as typed,
        // so they can be tried before they are saved.
        proxy.port = rtl::StrToIntDef(edtProxyPort->text().trimmed(), 0);
        proxy.username = edtProxyUserName->text();
        proxy.password = edtProxyPasswd->text();
        // Lives until the end of this branch, so the wait window is gone before the result message
        // appears. The direct test below runs without one.
        TWaitShown wait(QStringLiteral("代理连接中..."));
        ok = inet::CreateInetEx(0, target, proxy)->TestServerByProxy(target, FSystem.FServerPort, proxy);
    } else {
        ok = inet::CreateInet(0, target)->TestServer(target, FSystem.FServerPort);
    }
    if (ok)
        ShowInfo(QStringLiteral("服务器连接成功！"));
    else
        ShowWarning(QStringLiteral("无法连接到服务器！"));
}

void TAppSettingDlg::ChangeWebHost() {
    if (!serverNamed())
        return;
    {
        // The inner block ends the wait window as soon as the probe is over, before the list is
        // put in order.
        TWaitShown wait(QStringLiteral("更换服务器地址中..."));
        std::unique_ptr<inet::IInet> client = inet::CreateInet(0, serverTarget(FSystem));
        ProbeServerAddresses(FSystem, *client, chUseProxy->isChecked());
    }
    // The reachable server first: the next start uses it.
    QList<model::TServerRecord> servers = model::InternetServerList();
    // Looks for the server the system holds after the probe and moves it to the front; the others
    // keep their order, so A, B, C with C in use becomes C, A, B. Without a match the list stays
    // as it is.
    for (qsizetype i = 0; i < servers.size(); ++i) {
        QString host = servers.at(i).Host;
        for (const char* scheme : {"http://", "https://"})
            if (host.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
                host = host.mid(int(qstrlen(scheme)));
        if (host == FSystem.FServerHost && servers.at(i).Port == FSystem.FServerPort) {
            servers.move(i, 0);
            break;
        }
    }
    // The new order goes to the shared list and to the text box as well, because Input takes the
    // server address from the box when OK is pressed.
    model::SetInternetServerList(servers);
    edtWebHost->setText(ServerSettingText(servers));
}

namespace {
// Runs the dialog modally over the active window and tells whether it was accepted. Without a
// system object there is nothing to edit, and the result is false as for Cancel.
bool runSettings(int page, bool onlyThatPage) {
    TClientSystem* system = ClientSystem();
    if (!system)
        return false;
    TAppSettingDlg dlg(*system, QApplication::activeWindow());
    // The page is selected before the other tabs are hidden, so the current tab is not among those
    // that disappear.
    dlg.pcSetting->setCurrentIndex(page);
    if (onlyThatPage)
        for (int i = 0; i < dlg.pcSetting->count(); ++i)
            dlg.pcSetting->setTabVisible(i, i == page);
    return ExecDialog(&dlg) == QDialog::Accepted;
}
}  // namespace

bool ShowAppSetting(bool skinPage) {
    return runSettings(skinPage ? TAppSettingDlg::pgSkin : TAppSettingDlg::pgGeneral, false);
}

bool ShowAppSettingPage(int page) {
    // A number outside the pages, such as 5 or -1, returns false without opening a dialog.
    if (page < TAppSettingDlg::pgGeneral || page > TAppSettingDlg::pgSkin)
        return false;
    return runSettings(page, true);
}

}  // namespace qv::app
