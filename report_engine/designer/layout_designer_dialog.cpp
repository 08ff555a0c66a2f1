/*
 * Shows a layout as a tree of pages, bands and objects and edits the selected entry through one
 * set of property boxes. Each tree item carries its index path into layout_, which SelectedObject
 * and SelectedBand resolve anew at each call. A selection change runs showSelected to fill the
 * boxes, and a change in a box runs storeObject or storeBand to write them back at once. updating_
 * is raised while boxes or tree are filled, so that filling is not mistaken for editing. Adding or
 * deleting an object shifts indexes and therefore rebuilds the tree.
 */
#include "report_engine/designer/layout_designer_dialog.h"

#include "report_engine/ui/library_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::report::designer {

using qv::rpt::TLayoutBand;
using qv::rpt::TLayoutObject;
using qv::rpt::TTextStyle;

namespace {

// The length tells the kind: {0} is a page, {0, 2} its third band, {0, 2, 5} that band's sixth
// object. The variable tree keeps its reference text under the same role.
constexpr int kPathRole = Qt::UserRole + 1;  // page, band and object index of an item

QString bandKindName(int kind) {
    switch (kind) {
    case qv::rpt::bkTitle: return QStringLiteral("报表标题");
    case qv::rpt::bkSummary: return QStringLiteral("报表合计");
    case qv::rpt::bkPageHeader: return QStringLiteral("页头");
    case qv::rpt::bkPageFooter: return QStringLiteral("页脚");
    case qv::rpt::bkMasterHeader: return QStringLiteral("主项头");
    case qv::rpt::bkMasterData: return QStringLiteral("主项数据");
    case qv::rpt::bkMasterFooter: return QStringLiteral("主项脚");
    case qv::rpt::bkDetailHeader: return QStringLiteral("明细头");
    case qv::rpt::bkDetailData: return QStringLiteral("明细数据");
    case qv::rpt::bkDetailFooter: return QStringLiteral("明细脚");
    case qv::rpt::bkOverlay: return QStringLiteral("覆盖层");
    case qv::rpt::bkColumnHeader: return QStringLiteral("栏头");
    case qv::rpt::bkColumnFooter: return QStringLiteral("栏脚");
    case qv::rpt::bkGroupHeader: return QStringLiteral("分组头");
    case qv::rpt::bkGroupFooter: return QStringLiteral("分组脚");
    case qv::rpt::bkChild: return QStringLiteral("子带");
    default: return QStringLiteral("数据带");
    }
}

// Coordinates are held to one decimal between 0 and 100000.
QDoubleSpinBox* coordinateBox(QWidget* parent) {
    auto* b = new QDoubleSpinBox(parent);
    b->setRange(0, 100000);
    b->setDecimals(1);
    return b;
}

}  // namespace

// The layout is moved in and edited as the dialog's own, so a rejected dialog leaves nothing to
// undo; the caller reads Layout() after acceptance.
TLayoutDesignerDlg::TLayoutDesignerDlg(qv::rpt::TLayoutReport layout, const TReportfields& fields, QWidget* parent)
    : QDialog(parent), layout_(std::move(layout)) {
    setObjectName(QStringLiteral("LayoutDesignerDlg"));
    setWindowTitle(QStringLiteral("报表设计器"));
    auto* root = new QVBoxLayout(this);
    auto* split = new QSplitter(this);
    root->addWidget(split, 1);

    tvLayout = new QTreeWidget(split);
    tvLayout->setHeaderLabels({QStringLiteral("页面、带与对象")});

    auto* props = new QGroupBox(QStringLiteral("属性"), split);
    auto* form = new QFormLayout(props);
    edtName = new QLineEdit(props);
    form->addRow(QStringLiteral("名称："), edtName);
    mmoText = new QPlainTextEdit(props);
    form->addRow(QStringLiteral("内容："), mmoText);
    spnLeft = coordinateBox(props);
    spnTop = coordinateBox(props);
    spnWidth = coordinateBox(props);
    spnHeight = coordinateBox(props);
    auto* place = new QHBoxLayout;
    place->addWidget(spnLeft);
    place->addWidget(spnTop);
    form->addRow(QStringLiteral("左、上："), place);
    auto* size = new QHBoxLayout;
    size->addWidget(spnWidth);
    size->addWidget(spnHeight);
    form->addRow(QStringLiteral("宽、高："), size);
    cbbFont = new QComboBox(props);
    cbbFont->addItems(QFontDatabase::families());
    cbbFont->setEditable(true);
    form->addRow(QStringLiteral("字体："), cbbFont);
    spnFontSize = new QDoubleSpinBox(props);
    spnFontSize->setRange(1, 200);
    spnFontSize->setDecimals(1);
    form->addRow(QStringLiteral("大小："), spnFontSize);
    auto* styles = new QHBoxLayout;
    chkBold = new QCheckBox(QStringLiteral("粗体"), props);
    chkItalic = new QCheckBox(QStringLiteral("斜体"), props);
    styles->addWidget(chkBold);
    styles->addWidget(chkItalic);
    styles->addStretch(1);
    form->addRow(QStringLiteral("样式："), styles);
    cbbAlign = new QComboBox(props);
    cbbAlign->addItems({QStringLiteral("居左"), QStringLiteral("居右"), QStringLiteral("居中")});
    form->addRow(QStringLiteral("水平位置："), cbbAlign);

    tvVariables = new QTreeWidget(split);
    tvVariables->setHeaderLabels({QStringLiteral("变量")});
    auto* data = new QTreeWidgetItem(tvVariables, {QStringLiteral("数据字段")});
    // The leading blank marks a category, as the second engine's variable lists do.
    auto* custom = new QTreeWidgetItem(tvVariables, {QStringLiteral(" 自定义变量")});
    for (const TReportfield& f : fields) {
        auto* item = new QTreeWidgetItem(f.Kind == 1 ? custom : data, {f.Description});
        // The item shows the description but carries the name to insert: field Qty of cdsTable
        // becomes "cdsTable.Qty", while a variable or a field without a data set is its bare name.
        item->setData(0, kPathRole, f.Kind == 1 || f.DataSet.isEmpty() ? f.Name : f.DataSet + QLatin1Char('.') + f.Name);
    }
    tvVariables->expandAll();
    split->setSizes({300, 520, 200});

    auto* buttons = new QHBoxLayout;
    btnAddText = new QPushButton(QStringLiteral("增加文本"), this);
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnOk->setDefault(true);
    buttons->addWidget(btnAddText);
    buttons->addWidget(btnDelete);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    resize(1000, 640);

    connect(tvLayout, &QTreeWidget::currentItemChanged, this, [this] { showSelected(); });
    connect(tvVariables, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString name = item->data(0, kPathRole).toString();
        // The two category items carry no name, so a double click on them inserts nothing. Without
        // a selected object there is no text to insert into.
        if (name.isEmpty() || !SelectedObject())
            return;
        // The insertion raises textChanged, which stores the object; no separate store is needed
        // here.
        mmoText->insertPlainText(QLatin1Char('[') + name + QLatin1Char(']'));
    });
    // Shared by the boxes that apply to objects only. The name and height boxes also serve bands
    // and have handlers of their own.
    auto objectEdited = [this] {
        if (!updating_)
            storeObject();
    };
    connect(edtName, &QLineEdit::textEdited, this, [this] {
        if (updating_)
            return;
        // The object must be asked for first: with an object selected SelectedBand is not null
        // either, and the edit would land on its band.
        if (SelectedObject())
            storeObject();
        else if (SelectedBand())
            storeBand();
    });
    connect(mmoText, &QPlainTextEdit::textChanged, this, objectEdited);
    for (QDoubleSpinBox* b : {spnLeft, spnTop, spnWidth, spnFontSize})
        connect(b, &QDoubleSpinBox::valueChanged, this, objectEdited);
    connect(spnHeight, &QDoubleSpinBox::valueChanged, this, [this] {
        if (updating_)
            return;
        // Same order as for the name: an object's height goes before that of the band around it.
        if (SelectedObject())
            storeObject();
        else if (SelectedBand())
            storeBand();
    });
    connect(cbbFont, &QComboBox::currentTextChanged, this, objectEdited);
    for (QCheckBox* c : {chkBold, chkItalic})
        connect(c, &QCheckBox::toggled, this, objectEdited);
    connect(cbbAlign, &QComboBox::currentIndexChanged, this, objectEdited);
    connect(btnAddText, &QPushButton::clicked, this, &TLayoutDesignerDlg::addText);
    connect(btnDelete, &QPushButton::clicked, this, &TLayoutDesignerDlg::deleteObject);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    for (auto [w, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {tvLayout, "tvLayout"}, {tvVariables, "tvVariables"}, {edtName, "edtName"}, {mmoText, "mmoText"},
             {spnLeft, "spnLeft"}, {spnTop, "spnTop"}, {spnWidth, "spnWidth"}, {spnHeight, "spnHeight"},
             {cbbFont, "cbbFont"}, {spnFontSize, "spnFontSize"}, {chkBold, "chkBold"}, {chkItalic, "chkItalic"},
             {cbbAlign, "cbbAlign"}, {btnAddText, "btnAddText"}, {btnDelete, "btnDelete"}, {btnOk, "btnOk"},
             {btnCancel, "btnCancel"}})
        w->setObjectName(QLatin1String(name));
    fillTree();
    // With no item selected yet, this leaves the property boxes disabled.
    showSelected();
}

// Uses the first 24 characters on a single line: an object Memo1 with the text "a\r\nb" is listed
// as "Memo1：a b". Without a name the text stands alone.
QString TLayoutDesignerDlg::objectCaption(const TLayoutObject& o) {
    const QString text = o.Text.left(24).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QString());
    return o.Name.isEmpty() ? text : o.Name + QStringLiteral("：") + text;
}

// The paths in the items are right only as long as layout_ keeps its shape, so this must run after
// each insertion or removal. All earlier item pointers are gone afterwards.
void TLayoutDesignerDlg::fillTree() {
    // The old value is restored at the end instead of false, so a caller that already raised the
    // flag keeps its protection.
    const bool was = updating_;
    updating_ = true;
    tvLayout->clear();
    for (int p = 0; p < int(layout_.Pages.size()); ++p) {
        const qv::rpt::TLayoutPage& page = layout_.Pages[size_t(p)];
        auto* pageItem = new QTreeWidgetItem(tvLayout, {QStringLiteral("页面 ") + page.Name});
        pageItem->setData(0, kPathRole, QVariantList{p});
        for (int b = 0; b < int(page.Bands.size()); ++b) {
            const TLayoutBand& band = page.Bands[size_t(b)];
            auto* bandItem = new QTreeWidgetItem(pageItem, {bandKindName(band.Kind) + QStringLiteral(" ") + band.Name});
            bandItem->setData(0, kPathRole, QVariantList{p, b});
            for (int o = 0; o < int(band.Objects.size()); ++o) {
                auto* objectItem = new QTreeWidgetItem(bandItem, {objectCaption(band.Objects[size_t(o)])});
                objectItem->setData(0, kPathRole, QVariantList{p, b, o});
            }
        }
    }
    // Opens the pages down to their bands and leaves the objects folded.
    tvLayout->expandToDepth(0);
    updating_ = was;
}

// Null unless the current item is an object whose path still fits the layout. The pointer goes
// into the band's Objects and holds only until an object is added to or removed from that band.
TLayoutObject* TLayoutDesignerDlg::SelectedObject() {
    QTreeWidgetItem* item = tvLayout->currentItem();
    const QVariantList path = item ? item->data(0, kPathRole).toList() : QVariantList();
    if (path.size() != 3)
        return nullptr;
    const size_t p = size_t(path[0].toInt()), b = size_t(path[1].toInt()), o = size_t(path[2].toInt());
    if (p >= layout_.Pages.size() || b >= layout_.Pages[p].Bands.size() || o >= layout_.Pages[p].Bands[b].Objects.size())
        return nullptr;
    return &layout_.Pages[p].Bands[b].Objects[o];
}

// For an object item this is the band that contains it, which is how addText works from either
// kind of item. A page item has a path of one entry and gives null.
TLayoutBand* TLayoutDesignerDlg::SelectedBand() {
    QTreeWidgetItem* item = tvLayout->currentItem();
    const QVariantList path = item ? item->data(0, kPathRole).toList() : QVariantList();
    if (path.size() < 2)
        return nullptr;
    const size_t p = size_t(path[0].toInt()), b = size_t(path[1].toInt());
    if (p >= layout_.Pages.size() || b >= layout_.Pages[p].Bands.size())
        return nullptr;
    return &layout_.Pages[p].Bands[b];
}

// Fills the boxes from the selection. The signals this raises would otherwise store half-filled
// boxes into the newly selected object.
void TLayoutDesignerDlg::showSelected() {
    const bool was = updating_;
    updating_ = true;
    TLayoutObject* o = SelectedObject();
    TLayoutBand* band = SelectedBand();
    const bool isBand = band && !o;
    for (QWidget* w : std::initializer_list<QWidget*>{mmoText, spnLeft, spnTop, spnWidth, cbbFont, spnFontSize, chkBold,
                                                      chkItalic, cbbAlign, btnDelete})
        w->setEnabled(o != nullptr);
    edtName->setEnabled(o || isBand);
    spnHeight->setEnabled(o || isBand);
    btnAddText->setEnabled(band != nullptr);
    if (o) {
        // An object without a style is shown with the default one; storeObject gives it a style of
        // its own at the first edit.
        const TTextStyle style = o->Style ? *o->Style : TTextStyle();
        edtName->setText(o->Name);
        mmoText->setPlainText(o->Text);
        spnLeft->setValue(o->Rect.x());
        spnTop->setValue(o->Rect.y());
        spnWidth->setValue(o->Rect.width());
        spnHeight->setValue(o->Rect.height());
        cbbFont->setCurrentText(style.FontName);
        spnFontSize->setValue(style.FontSize);
        chkBold->setChecked(style.FontStyle & 1);
        chkItalic->setChecked(style.FontStyle & 2);
        // The index equals the alignment code in the low two bits: 0 left, 1 right, 2 centred. The
        // remaining code 3 is shown as centred.
        cbbAlign->setCurrentIndex(std::clamp(style.Alignment & 3, 0, 2));
    } else if (isBand) {
        // A band has only a name and a height to edit. The other boxes are disabled, so whatever
        // values they still show cannot be stored.
        edtName->setText(band->Name);
        spnHeight->setValue(band->Height);
        mmoText->clear();
    } else {
        edtName->clear();
        mmoText->clear();
    }
    updating_ = was;
}

// Writes all the boxes into the object at each edit, not only the one that changed, so
// showSelected must have filled all of them before.
void TLayoutDesignerDlg::storeObject() {
    TLayoutObject* o = SelectedObject();
    if (!o)
        return;
    o->Name = edtName->text();
    // The text box separates lines with "\n", the layout with "\r\n": "a\nb" is stored as
    // "a\r\nb".
    o->Text = mmoText->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    o->Rect = QRectF(spnLeft->value(), spnTop->value(), spnWidth->value(), spnHeight->value());
    // Styles are shared between objects: the edited one gets its own.
    auto style = std::make_shared<TTextStyle>(o->Style ? *o->Style : TTextStyle());
    style->FontName = cbbFont->currentText();
    style->FontSize = spnFontSize->value();
    // Only the two low bits belong to the check boxes, the others are kept: style 6 with bold
    // ticked and italic cleared becomes 4 + 1 = 5.
    style->FontStyle = (style->FontStyle & ~3) | (chkBold->isChecked() ? 1 : 0) | (chkItalic->isChecked() ? 2 : 0);
    // Likewise for the alignment: 9 changed to 居中 gives 8 + 2 = 10, so the bits above the
    // horizontal code survive.
    style->Alignment = (style->Alignment & ~3) | cbbAlign->currentIndex();
    o->Style = style;
    if (QTreeWidgetItem* item = tvLayout->currentItem())
        item->setText(0, objectCaption(*o));
}

// Changes only the name and the height. Objects and neighbouring bands stay where they are.
void TLayoutDesignerDlg::storeBand() {
    TLayoutBand* band = SelectedBand();
    if (!band)
        return;
    band->Name = edtName->text();
    band->Height = spnHeight->value();
    if (QTreeWidgetItem* item = tvLayout->currentItem())
        item->setText(0, bandKindName(band->Kind) + QStringLiteral(" ") + band->Name);
}

// Puts a new text object at the end of the selected band, or of the band around the selected
// object. Its height follows the band within 1 to 20: a band of 12 gives 12, one of 50 gives 20.
void TLayoutDesignerDlg::addText() {
    TLayoutBand* band = SelectedBand();
    if (!band)
        return;
    QTreeWidgetItem* item = tvLayout->currentItem();
    // Taken before fillTree deletes the item. The first two entries name the band even when an
    // object is selected.
    QVariantList path = item->data(0, kPathRole).toList().mid(0, 2);
    TLayoutObject o;
    o.Name = QStringLiteral("Memo%1").arg(band->Objects.size() + 1);
    o.Text = QStringLiteral("文本");
    // Objects are placed in page coordinates: the band's top is the new one's top.
    o.Rect = QRectF(0, band->Top, 100, std::max(1.0, std::min(20.0, band->Height)));
    o.Style = std::make_shared<TTextStyle>();
    band->Objects.push_back(std::move(o));
    // Completes the path with the index of the object just appended.
    path << int(band->Objects.size()) - 1;
    fillTree();
    // The tree holds new items now, so the added object is found by its path. Making it current
    // shows it in the boxes.
    for (QTreeWidgetItemIterator it(tvLayout); *it; ++it)
        if ((*it)->data(0, kPathRole).toList() == path)
            tvLayout->setCurrentItem(*it);
}

// Asks first, then removes the object and rebuilds the tree, because the objects behind it move
// down by one index.
void TLayoutDesignerDlg::deleteObject() {
    TLayoutObject* o = SelectedObject();
    TLayoutBand* band = SelectedBand();
    if (!o || !band)
        return;
    if (LibraryMessage(this, QMessageBox::Question, QStringLiteral("删除"), QStringLiteral("删除选中的对象吗?"),
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // o points into the vector, so its distance from data() is its index. Neither o nor other
    // pointers to later objects may be used after this.
    band->Objects.erase(band->Objects.begin() + (o - band->Objects.data()));
    fillTree();
    showSelected();
}

}  // namespace qv::report::designer
