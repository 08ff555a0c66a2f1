/*
 * Uploads selected materials with their prices to the cloud platform. ShowCoopAddMateria filters
 * the items and opens the dialog, which copies them into editable rows. On confirmation
 * UploadMaterials reads the rows back, BuildMaterialUploadJson turns the checked ones into JSON,
 * and CoopAddMaterials sends it and interprets the two reply lines. Edits live in the tree alone;
 * the source items are not changed. The dialog closes with OK only after the server reports
 * success.
 */
#include "cloud/extras/material_upload.h"

#include "app/system/hooks.h"
#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/budget_tcp_client.h"
#include "cloud/cloud_web_api.h"
#include "cloud/coop_account.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"
#include "cloud/projects/cloud_main_actions.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/summary/basic_item.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"
#include "platform/text/json_writer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::cloud {

namespace {

// Positions in the header labels and in the texts of a new tree item; Rows reads by these values,
// so a change of order has to be made in all of these places.
enum { tcCheck, tcOrder, tcName, tcSpec, tcUnit, tcPrice, tcMarketPrice, tcBrand, tcMakein, tcSupplier };

// Characters outside the ANSI code page would be lost in its conversion: \u escapes instead.
QString escapeOutsideCp936(const QString& AText) {
    QString out;
    out.reserve(AText.size());
    for (QChar c : AText) {
        bool lossless = true;
        if (c.unicode() >= 0x80)
            text::toCp936(QString(c), &lossless);
        if (lossless && !c.isSurrogate())
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

QString priceText(const QString& ACell) { return rtl::FormatFloat(QStringLiteral("0.##"), rtl::StrToFloatDef(ACell.trimmed(), 0)); }

}  // namespace

TMaterialRow MaterialRowOf(const model::TBasicItem& AItem) {
    TMaterialRow r;
    r.Name = AItem.Name;
    r.Spec = AItem.SpecName;
    r.Unit = AItem.Units;
    // Limited to two decimals here already, while the market price is rounded only by priceText
    // during the upload.
    r.RealPrice = rtl::FormatFloat(QStringLiteral("0.##"), AItem.RealPrice);
    r.MarketPrice = rtl::FloatToStr(AItem.NewPrice);
    r.Brand = AItem.Brand;
    r.Makein = AItem.Makein;
    r.Supplier = AItem.Supplier;
    return r;
}

QString BuildMaterialUploadJson(const QList<TMaterialRow>& ARows, const QString& ALoginName, const QString& AGroupId,
                                int ATableIndex, int APriceSource, const QString& ALinkGuid, const QDateTime& ANow) {
    bool any = false;
    for (const TMaterialRow& r : ARows)
        any = any || r.Checked;
    // An empty result means nothing is checked; CoopAddMaterials answers it with a warning instead
    // of a request.
    if (!any)
        return QString();
    const QString now = ANow.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    text::TJsonWriter w;
    w.BeginObject();
    w.Add(u"userid", ALoginName);
    // The dialog's personal cloud entry carries an empty group id; the login name then stands in
    // for the group.
    w.Add(u"groupid", AGroupId.isEmpty() ? ALoginName : AGroupId);
    w.AddNumber(u"tableindex", QString::number(ATableIndex));
    w.BeginArray(u"data");
    for (const TMaterialRow& r : ARows) {
        if (!r.Checked)
            continue;
        w.BeginObject();
        w.Add(u"name", UrlEncodeReserved(r.Name));
        w.Add(u"spec", UrlEncodeReserved(r.Spec));
        w.Add(u"unit", r.Unit);
        // Source 1 is the market price; any other value falls back to the real price.
        w.AddNumber(u"price", priceText(APriceSource == 1 ? r.MarketPrice : r.RealPrice));
        // The brand goes as "makein" and the place of origin as "place", as the platform reads them.
        w.Add(u"makein", r.Brand);
        w.Add(u"place", r.Makein);
        w.Add(u"linkguid", ALinkGuid);
        w.Add(u"supplier", r.Supplier);
        w.Add(u"inquirydate", now);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    // Runs on the finished text, because escapes put into the values earlier would have their
    // backslashes escaped again by the writer.
    return escapeOutsideCp936(w.Text());
}

bool CoopAddMaterials(const QString& AJson) {
    if (AJson.isEmpty()) {
        app::ShowWarning(QStringLiteral("请选择材料，再上传"));
        return false;
    }
    TCoopConnection c;
    try {
        ConnectToJointHost(c);
    } catch (...) {
        return false;
    }
    // The request has a fixed order: command, protocol version, JSON.
    c.SendCommand(QStringLiteral("[plataddmateria]"));
    c.SendLine(QString::number(CoopProtocolVersion));
    // Nothing is lost in this conversion, because BuildMaterialUploadJson has escaped what the
    // code page lacks. The line break is added by hand, since SendBuf is given raw bytes.
    const QByteArray line = text::toCp936(AJson) + "\r\n";
    c.client()->SendBuf(line.constData(), int(line.size()));
    if (!c.WaitReply(CoopReplyTimeout)) {
        app::ShowWarning(QStringLiteral("连接超时"));
        return false;
    }
    QString allowed, answer;
    try {
        // The first reply line tells whether the user may upload: 0, false in any letter case or
        // an empty line refuses. The JSON answer is the second line, so the order of the two reads
        // matters.
        allowed = c.ReadWholeLine().trimmed();
        if (allowed == QLatin1String("0") || allowed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
            allowed.isEmpty()) {
            app::ShowWarning(QStringLiteral("Tesmor云平台工作群没有设置您可以上传工料机权限"));
            return false;
        }
        answer = c.ReadWholeLine();
    } catch (const ECoopReplyError&) {
        // A broken reply is treated like an empty answer and ends in the warning for a missing
        // result below; this also covers a failure while reading the first line.
        answer.clear();
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8(), &error);
    if (answer.trimmed().isEmpty() || error.error != QJsonParseError::NoError || !document.isObject() ||
        !document.object().contains(QStringLiteral("success"))) {
        app::ShowWarning(QStringLiteral("Tesmor云平台没有返回值"));
        return false;
    }
    const QJsonObject reply = document.object();
    const QJsonValue s = reply.value(QStringLiteral("success"));
    // Accepts 1 as a number or as text; other kinds, a JSON true among them, give 0 and count as
    // failure.
    const bool ok = (s.isString() ? s.toString().trimmed().toInt() : s.toInt()) == 1;
    const QString message = reply.value(QStringLiteral("msg")).toString();
    if (ok)
        app::ShowInfo(message.isEmpty() ? QStringLiteral("上传成功！") : message);
    else
        app::ShowError(message);
    return ok;
}

TCoopAddMateriaDlg::TCoopAddMateriaDlg(model::TStructNode* ANode, const std::vector<model::TBasicItem*>& AItems,
                                       QWidget* AParent)
    : QDialog(AParent), FNode(ANode) {
    setObjectName(QStringLiteral("CoopAddMateriaDlg"));
    setWindowTitle(QStringLiteral("上传材料至Tesmor云"));
    resize(860, 460);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("上传位置："), this));
    cbbWorkGroup = new QComboBox(this);
    cbbWorkGroup->setObjectName(QStringLiteral("cbbWorkGroup"));
    top->addWidget(cbbWorkGroup);
    top->addWidget(new QLabel(QStringLiteral("价格来源："), this));
    cbbPriceSource = new QComboBox(this);
    cbbPriceSource->setObjectName(QStringLiteral("cbbPriceSource"));
    cbbPriceSource->addItems({QStringLiteral("实际价"), QStringLiteral("市场价")});
    top->addWidget(cbbPriceSource);
    top->addStretch();
    v->addLayout(top);
    lstMateria = new QTreeWidget(this);
    lstMateria->setObjectName(QStringLiteral("lstMateria"));
    lstMateria->setRootIsDecorated(false);
    lstMateria->setHeaderLabels({QStringLiteral("口勾选"), QStringLiteral("序号"), QStringLiteral("名称"),
                                 QStringLiteral("规格型号"), QStringLiteral("单位"), QStringLiteral("实际价"),
                                 QStringLiteral("市场价"), QStringLiteral("品牌"), QStringLiteral("产地"),
                                 QStringLiteral("供应商")});
    v->addWidget(lstMateria, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnOk = new QPushButton(QStringLiteral("确认上传"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("取消上传"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    v->addLayout(bottom);

    cbbWorkGroup->addItem(QStringLiteral("个人云"), QString());
    for (const TWorkGroupInfo& g : CoopWorkGroups())
        cbbWorkGroup->addItem(g.Name, g.ID);
    cbbWorkGroup->setCurrentIndex(0);
    cbbPriceSource->setCurrentIndex(0);
    int order = 0;
    for (const model::TBasicItem* item : AItems) {
        if (!item)
            continue;
        const TMaterialRow r = MaterialRowOf(*item);
        // order counts the rows shown, so null items leave no gap: a, null, b are numbered 1 and
        // 2.
        auto* row = new QTreeWidgetItem(lstMateria, {QString(), QString::number(++order), r.Name, r.Spec, r.Unit,
                                                     r.RealPrice, r.MarketPrice, r.Brand, r.Makein, r.Supplier});
        row->setFlags(row->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        row->setCheckState(tcCheck, Qt::Checked);
    }
    // The check column's header checks every row unless all are checked, then unchecks them.
    lstMateria->header()->setSectionsClickable(true);
    connect(lstMateria->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section != tcCheck)
            return;
        // With two of three rows checked a click checks all three, and the next click clears them.
        bool all = true;
        for (int i = 0; i < lstMateria->topLevelItemCount(); ++i)
            all = all && lstMateria->topLevelItem(i)->checkState(tcCheck) == Qt::Checked;
        for (int i = 0; i < lstMateria->topLevelItemCount(); ++i)
            lstMateria->topLevelItem(i)->setCheckState(tcCheck, all ? Qt::Unchecked : Qt::Checked);
    });
    // The order column stays as it is; the other cells open for typing.
    connect(lstMateria, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column != tcOrder && column != tcCheck)
            lstMateria->editItem(item, column);
    });
    // The default triggers would open the check and order cells on a double click too; now a cell
    // opens only through the editItem call above, which still needs the item's editable flag.
    lstMateria->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // On failure the dialog stays open with the edits, so the upload can be tried again.
        if (UploadMaterials())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the cells rather than the source items, so what the user typed is what goes out. Unchecked
// rows are included and left for BuildMaterialUploadJson to skip.
QList<TMaterialRow> TCoopAddMateriaDlg::Rows() const {
    QList<TMaterialRow> rows;
    for (int i = 0; i < lstMateria->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = lstMateria->topLevelItem(i);
        TMaterialRow r;
        r.Checked = it->checkState(tcCheck) == Qt::Checked;
        r.Name = it->text(tcName);
        r.Spec = it->text(tcSpec);
        r.Unit = it->text(tcUnit);
        r.RealPrice = it->text(tcPrice);
        r.MarketPrice = it->text(tcMarketPrice);
        r.Brand = it->text(tcBrand);
        r.Makein = it->text(tcMakein);
        r.Supplier = it->text(tcSupplier);
        rows.append(r);
    }
    return rows;
}

bool TCoopAddMateriaDlg::UploadMaterials() {
    const app::TUserClass* user = CoopUser();
    const TCoopAccount account = user ? ReadCoopAccount(*user) : TCoopAccount();
    const model::TJointClass* record = FNode ? FNode->GetJointClass() : nullptr;
    // The index of cbbPriceSource serves directly as the price source, so the market price must
    // stay its second entry. Without a user the login name goes in empty, and without a record the
    // link id does.
    const QString json = BuildMaterialUploadJson(Rows(), user ? user->JointLoginName : QString(),
                                                 cbbWorkGroup->currentData().toString(), account.JointTableIndex,
                                                 cbbPriceSource->currentIndex(), record ? record->ProjectKey : QString(),
                                                 QDateTime::currentDateTime());
    bool ok = false;
    GuardCloudRequest([&] { ok = CoopAddMaterials(json); });
    return ok;
}

bool ShowCoopAddMateria(model::TStructNode* ANode, const std::vector<model::TBasicItem*>& AItems, int AMode) {
    std::vector<model::TBasicItem*> items;
    // Mode 0 takes all items, any other mode those marked Primary; null entries are dropped in
    // both cases.
    for (model::TBasicItem* i : AItems)
        if (i && (AMode == 0 || i->Primary))
            items.push_back(i);
    TCoopAddMateriaDlg dlg(ANode, items, app::MainWindow());
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::cloud
