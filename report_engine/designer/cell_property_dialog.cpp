/*
 * Lets the user edit one report cell in a dialog of four tabs and writes the result back on
 * acceptance. EditCellProperty drives it: the constructor builds the controls and loads them from
 * the form that FillCellForm makes of the cell, Form reads them back, and StoreCellForm writes
 * that form to the cell. Many check boxes and radio buttons have no member of their own and are
 * found again by caption, so captions serve as lookup keys, with object name prefixes keeping
 * equal ones apart. The conditional entries live in entries_ and are edited in place, one at a
 * time. While code fills controls, updating_ keeps the handlers from treating the new values as
 * edits.
 */
#include "report_engine/designer/cell_property_dialog.h"

#include "report_engine/designer/color_box.h"
#include "report_engine/designer/design_grid_ops.h"
#include "report_engine/designer/field_picker.h"
#include "report_engine/ui/library_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv::report::designer {

namespace {
// The order is that of the form's Lines, which show and Form index with the same i: 0 is the left
// line, 4 the right diagonal. Each text is also the key that Box searches for, so it must stay
// unlike the captions of the other boxes without an object name.
const char* const kLineCaptions[6] = {"左线", "上线", "右线", "下线", "右对角线", "左对角线"};
// Runs parallel to the flags arrays in show and Form: entry 3, 自动宽度, pairs with AutoWidth.
// Reordering one of the three alone would load or store flags under the wrong box.
const char* const kFlagCaptions[7] = {"隐藏零值", "自动伸缩", "自动折行", "自动宽度", "文本显示", "压缩重复值", "下划线"};

// Steps by 1 from 8 to 20 and by 2 from 22 to 72, so 21 and 23 are absent. show looks a size up as
// text; one that is not listed leaves the box without a selection, and Form then returns an empty
// FontSize.
QStringList fontSizes() {
    QStringList sizes;
    for (int s = 8; s <= 20; ++s) sizes << QString::number(s);
    for (int s = 22; s <= 72; s += 2) sizes << QString::number(s);
    return sizes;
}

// The entry's style boxes in the engine's encoding, its line boxes as frame bits, and its
// alignment choices (empty keeps the cell's).
const std::pair<const char*, uint16_t> kHighlightStyles[] = {{"粗体", 2}, {"下划线", 4}, {"斜体", 1}, {"删除线", 8}};
// The bits add up in FrameTyp: 10 is 8 + 2 and ticks 上线 and 下线. The captions complete the object
// names HighlightBox looks up, so they must equal the texts of the boxes built in the constructor.
const std::pair<const char*, int32_t> kHighlightLines[] = {{"上线", 8}, {"下线", 2}, {"左线", 4},
                                                           {"右线", 1}, {"右角线", 16}, {"左角线", 32}};
// Indexed by the row of highlightAlign_: row 2, 居中, stores 10. The order must follow the items put
// into that box.
const int32_t kHighlightAligns[] = {-1, 8, 10, 9};

QIcon selectedMark(bool selected) {
    QPixmap mark(12, 12);
    // The pixels of a new QPixmap are undefined; without this fill the corners around the circle
    // could show anything.
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(selected ? QColor(0, 160, 0) : QColor(190, 190, 190));
    p.setPen(Qt::NoPen);
    p.drawEllipse(mark.rect().adjusted(1, 1, -1, -1));
    // The painter has to let go of the pixmap before QIcon takes its copy.
    p.end();
    return QIcon(mark);
}
QStringList screenFontsLastToFirst() {
    QStringList families = QFontDatabase::families();
    std::reverse(families.begin(), families.end());
    return families;
}
}  // namespace

// Builds the tabs, then loads the controls, then connects the signals. Loading needs the controls
// to exist, as show finds many of them by caption, and it comes before the wiring so that the
// loaded values set off none of the handlers connected below.
TRepMemoPropertyDlg::TRepMemoPropertyDlg(const TzpReportMemoView& cell, const TReportfields& fields, QWidget* parent)
    : QDialog(parent), fields_(fields) {
    setWindowTitle(QStringLiteral("单元格属性设置"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);

    // 选项
    auto* options = new QWidget;
    auto* ol = new QGridLayout(options);
    // Four boxes to a row: i = 5 lands in row 1, column 1. The seven flags take rows 0 and 1, so
    // the boxes that follow start at row 2.
    for (int i = 0; i < 7; ++i) ol->addWidget(new QCheckBox(QString::fromUtf8(kFlagCaptions[i]), options), i / 4, i % 4);
    ol->addWidget(new QCheckBox(QStringLiteral("回车换行"), options), 2, 0);
    ol->addWidget(new QCheckBox(QStringLiteral("空格折行"), options), 2, 1);
    ol->addWidget(new QCheckBox(QStringLiteral("伸缩最大高度"), options), 2, 2);
    auto* html = new QCheckBox(QStringLiteral("支持HTML语法"), options);
    html->setToolTip(QStringLiteral("<u>xxxx</u>  下划线\r\n<b>xxxx</b>  粗体\r\n<i>xxxxx</i>  斜体"));
    ol->addWidget(html, 2, 3);
    auto* typeGroup = new QGroupBox(QStringLiteral("数据类型"), options);
    // Radio finds the group by this object name, not by its title.
    typeGroup->setObjectName(QStringLiteral("数据类型"));
    auto* tl = new QHBoxLayout(typeGroup);
    // Radio buttons with the same parent exclude one another, so each group box holds one
    // independent choice.
    tl->addWidget(new QRadioButton(QStringLiteral("文本"), typeGroup));
    tl->addWidget(new QRadioButton(QStringLiteral("数字 ，小数位："), typeGroup));
    places_ = new QComboBox(typeGroup);
    // The item index equals the number of places, which lets show, Form and the handlers use the
    // index as the value.
    places_->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    places_->setToolTip(QStringLiteral("如填写格式内容，以格式内容为准。"));
    tl->addWidget(places_);
    format_ = new QLineEdit(typeGroup);
    format_->setToolTip(QStringLiteral("格式内容, #.## 或 0.00"));
    tl->addWidget(format_);
    ol->addWidget(typeGroup, 3, 0, 1, 4);
    auto* spacingRow = new QHBoxLayout;
    spacingRow->addWidget(new QLabel(QStringLiteral("折行间隔"), options));
    spacing_ = new QSpinBox(options);
    spacing_->setObjectName(QStringLiteral("折行间隔"));
    spacing_->setRange(0, 100);
    spacingRow->addWidget(spacing_);
    spacingRow->addStretch(1);
    ol->addLayout(spacingRow, 5, 0, 1, 4);
    auto* unitGroup = new QGroupBox(QStringLiteral("按工程量清单计价规范执行保留小数位"), options);
    auto* ul = new QHBoxLayout(unitGroup);
    ul->addWidget(new QCheckBox(QStringLiteral("有效 条件："), unitGroup));
    unitCondition_ = new QLineEdit(unitGroup);
    ul->addWidget(unitCondition_);
    ul->addWidget(new QLabel(QStringLiteral("清单单位："), unitGroup));
    unitVariable_ = new QLineEdit(unitGroup);
    unitVariable_->setToolTip(QStringLiteral("清单单位的变量"));
    ul->addWidget(unitVariable_);
    auto* unitPick = new QPushButton(QStringLiteral("..."), unitGroup);
    ul->addWidget(unitPick);
    ul->addWidget(new QLabel(QStringLiteral("空则全处理"), unitGroup));
    ol->addWidget(unitGroup, 4, 0, 1, 4);
    tabs_->addTab(options, QStringLiteral("选项"));

    // 内容
    auto* content = new QWidget;
    auto* cl = new QGridLayout(content);
    auto* pick = new QPushButton(QStringLiteral("选择变量"), content);
    cl->addWidget(pick, 0, 0);
    style_ = new QComboBox(content);
    // The index is the form's StyleKind: 0 text, 1 hypertext, 2 picture. The handler of this box
    // tests for 2.
    style_->addItems({QStringLiteral("文本"), QStringLiteral("超文本"), QStringLiteral("图像(*.jpg;*jpeg)")});
    cl->addWidget(style_, 0, 1);
    text_ = new QPlainTextEdit(content);
    cl->addWidget(text_, 1, 0, 1, 4);
    cl->addWidget(new QLabel(QStringLiteral("变量:"), content), 2, 0);
    name_ = new QLineEdit(content);
    cl->addWidget(name_, 2, 1);
    auto* note = new QLabel(QStringLiteral("变量.memo,引用[!变量]。\r\n变量.memo.text"), content);
    note->setToolTip(QStringLiteral("老引擎可以采用变量.memo 就是访问\r\n新的引擎则要变量.memo.text 访问。"));
    cl->addWidget(note, 2, 2);
    auto* check = new QPushButton(QStringLiteral("校验"), content);
    cl->addWidget(check, 2, 3);
    script_ = new QPlainTextEdit(content);
    cl->addWidget(script_, 3, 0, 1, 4);
    tabs_->addTab(content, QStringLiteral("内容"));

    // 格式
    auto* format = new QWidget;
    auto* fl = new QGridLayout(format);
    auto* fontGroup = new QGroupBox(QStringLiteral("字体"), format);
    auto* fgl = new QFormLayout(fontGroup);
    fontName_ = new QComboBox(fontGroup);
    fontName_->addItems(screenFontsLastToFirst());
    fgl->addRow(QStringLiteral("字体："), fontName_);
    fontSize_ = new QComboBox(fontGroup);
    fontSize_->addItems(fontSizes());
    fgl->addRow(QStringLiteral("大小："), fontSize_);
    auto* styles = new QHBoxLayout;
    for (const char* s : {"粗体", "斜体", "下划线", "删除线"}) {
        // "下划线" is also a cell flag on "选项": the style boxes are found by name.
        auto* b = new QCheckBox(QString::fromUtf8(s), fontGroup);
        // StyleBox adds the same prefix to find the box, and Box passes over names that start with
        // it.
        b->setObjectName(QStringLiteral("字体") + b->text());
        styles->addWidget(b);
    }
    fgl->addRow(QStringLiteral("样式："), styles);
    fontColorBox_ = new TColorBox(QStringLiteral("字色："), fontGroup);
    fgl->addRow(QStringLiteral("字色："), fontColorBox_);
    auto* fill = new QHBoxLayout;
    fillColorBox_ = new TColorBox(QStringLiteral("背色："), fontGroup);
    fill->addWidget(fillColorBox_);
    fill->addWidget(new QCheckBox(QStringLiteral("透明"), fontGroup));
    fill->addStretch(1);
    fgl->addRow(QStringLiteral("背色："), fill);
    fl->addWidget(fontGroup, 0, 0);
    auto* lineGroup = new QGroupBox(QStringLiteral("画线"), format);
    auto* lgl = new QGridLayout(lineGroup);
    // Line i takes row i and the next loop puts side width i beside it, so SideWidths runs left,
    // top, right, bottom. The diagonals have no width field of their own.
    for (int i = 0; i < 6; ++i) lgl->addWidget(new QCheckBox(QString::fromUtf8(kLineCaptions[i]), lineGroup), i, 0);
    for (int i = 0; i < 4; ++i) {
        lgl->addWidget(new QLabel(QStringLiteral("线宽:"), lineGroup), i, 1);
        sideWidths_[i] = new QLineEdit(lineGroup);
        lgl->addWidget(sideWidths_[i], i, 2);
    }
    frameWidth_ = new QComboBox(lineGroup);
    // Editable, so a width such as 0.8 can be typed or loaded though it is not listed; Form takes
    // the text, not the index.
    frameWidth_->setEditable(true);
    frameWidth_->addItems({QStringLiteral("0.1"), QStringLiteral("0.5"), QStringLiteral("1"), QStringLiteral("1.5"),
                           QStringLiteral("2")});
    for (int w = 3; w <= 10; ++w) frameWidth_->addItem(QString::number(w));
    lgl->addWidget(new QLabel(QStringLiteral("线宽:"), lineGroup), 4, 1);
    lgl->addWidget(frameWidth_, 4, 2);
    fl->addWidget(lineGroup, 0, 1);
    auto* mergeGroup = new QGroupBox(QStringLiteral("拉通"), format);
    auto* mgl = new QFormLayout(mergeGroup);
    // Extents in the model's order: left, right, top, bottom.
    const char* extentCaptions[4] = {"左拉", "右拉", "上拉", "下拉"};
    for (int i = 0; i < 4; ++i) {
        extents_[i] = new QLineEdit(mergeGroup);
        mgl->addRow(QString::fromUtf8(extentCaptions[i]), extents_[i]);
    }
    offsets_[0] = new QLineEdit(mergeGroup);
    offsets_[1] = new QLineEdit(mergeGroup);
    mgl->addRow(QStringLiteral("左偏移"), offsets_[0]);
    mgl->addRow(QStringLiteral("右偏移"), offsets_[1]);
    fl->addWidget(mergeGroup, 1, 0);
    auto* alignBox = new QWidget(format);
    auto* al = new QHBoxLayout(alignBox);
    // Both pairs must have the same type for the braced list to compile, hence three captions in
    // each. 居中 occurs in both groups, so a caption alone does not identify a button and Radio
    // needs the group name too.
    for (const auto& [group, captions] : {std::pair{"水平位置", std::array{"居左", "居中", "居右"}},
                                          std::pair{"垂直位置", std::array{"居上", "居中", "居下"}}}) {
        auto* g = new QGroupBox(QString::fromUtf8(group), alignBox);
        g->setObjectName(QString::fromUtf8(group));
        auto* gl = new QVBoxLayout(g);
        for (const char* c : captions) gl->addWidget(new QRadioButton(QString::fromUtf8(c), g));
        al->addWidget(g);
    }
    fl->addWidget(alignBox, 1, 1);
    tabs_->addTab(format, QStringLiteral("格式"));

    // 条件显示
    auto* cond = new QWidget;
    auto* kl = new QGridLayout(cond);
    highlights_ = new QListWidget(cond);
    highlights_->setMinimumWidth(180);
    kl->addWidget(highlights_, 0, 0, 4, 1);
    auto* plus = new QPushButton(QStringLiteral("+"), cond);
    auto* minus = new QPushButton(QStringLiteral("-"), cond);
    kl->addWidget(plus, 0, 1);
    kl->addWidget(minus, 1, 1);
    conditionSelected_ = new QCheckBox(QStringLiteral("选取"), cond);
    kl->addWidget(conditionSelected_, 0, 2);
    kl->addWidget(new QLabel(QStringLiteral("条件："), cond), 1, 2);
    condition_ = new QLineEdit(cond);
    kl->addWidget(condition_, 1, 3);
    // The entry's look; the boxes are named apart from the format tab's boxes of equal text.
    auto named = [](QCheckBox* b) {
        // Three places rely on this prefix: HighlightBox adds it to find a box, Box skips it, and
        // the wiring loop below connects the boxes that carry it to storeHighlight. A box without
        // it needs its own connection, as conditionSelected_ has.
        b->setObjectName(QStringLiteral("条件") + b->text());
        return b;
    };
    kl->addWidget(new QLabel(QStringLiteral("字体色："), cond), 2, 2);
    highlightFont_ = new TColorBox(QStringLiteral("字体色："), cond);
    kl->addWidget(highlightFont_, 2, 3, Qt::AlignLeft);
    kl->addWidget(new QLabel(QStringLiteral("背景色："), cond), 3, 2);
    auto* back = new QHBoxLayout;
    highlightBack_ = new TColorBox(QStringLiteral("背景色："), cond);
    back->addWidget(highlightBack_);
    back->addWidget(named(new QCheckBox(QStringLiteral("透明"), cond)));
    back->addStretch(1);
    kl->addLayout(back, 3, 3);
    kl->addWidget(new QLabel(QStringLiteral("样式："), cond), 4, 2);
    auto* hs = new QHBoxLayout;
    for (const char* s : {"粗体", "下划线", "斜体", "删除线"}) hs->addWidget(named(new QCheckBox(QString::fromUtf8(s), cond)));
    hs->addStretch(1);
    kl->addLayout(hs, 4, 3);
    kl->addWidget(new QLabel(QStringLiteral("数据格式："), cond), 5, 2);
    highlightFormat_ = new QLineEdit(cond);
    highlightFormat_->setToolTip(QStringLiteral("只有自动行高才能生效"));
    kl->addWidget(highlightFormat_, 5, 3);
    kl->addWidget(new QLabel(QStringLiteral("画线："), cond), 6, 2);
    auto* hl = new QHBoxLayout;
    for (const char* s : {"上线", "下线", "左线", "右线", "右角线", "左角线"}) hl->addWidget(named(new QCheckBox(QString::fromUtf8(s), cond)));
    hl->addStretch(1);
    kl->addLayout(hl, 6, 3);
    kl->addWidget(new QLabel(QStringLiteral("内容："), cond), 7, 2);
    highlightText_ = new QLineEdit(cond);
    highlightText_->setToolTip(QStringLiteral("自动行高才能生效"));
    kl->addWidget(highlightText_, 7, 3);
    kl->addWidget(new QLabel(QStringLiteral("水平位置："), cond), 8, 2);
    highlightAlign_ = new QComboBox(cond);
    highlightAlign_->addItems({QString(), QStringLiteral("居左"), QStringLiteral("居中"), QStringLiteral("居右")});
    kl->addWidget(highlightAlign_, 8, 3, Qt::AlignLeft);
    kl->setRowStretch(9, 1);
    tabs_->addTab(cond, QStringLiteral("条件显示"));

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    tabs_->setCurrentIndex(1);  // "内容"

    show(FillCellForm(cell));

    connect(pick, &QPushButton::clicked, this, [this] { SelectVariable(); });
    connect(unitPick, &QPushButton::clicked, this, [this] {
        QString t;
        if (SelectReportField(fields_, t, this)) unitVariable_->setText(t);
    });
    connect(check, &QPushButton::clicked, this, [this] { CheckScript(); });
    connect(plus, &QPushButton::clicked, this, [this] { AddHighlight(); });
    connect(minus, &QPushButton::clicked, this, [this] {
        const int i = highlights_->currentRow();
        if (i < 0) return;
        if (LibraryMessage(this, QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("确定删除?"),
                           QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        entries_.removeAt(i);
        // takeItem hands the item over without destroying it, so it is deleted here.
        delete highlights_->takeItem(i);
    });
    connect(highlights_, &QListWidget::currentRowChanged, this, [this](int i) { showHighlight(i); });
    // Every edit of the entry's controls stores all its values at once.
    connect(condition_, &QLineEdit::textEdited, this, [this] { storeHighlight(); });
    connect(conditionSelected_, &QCheckBox::toggled, this, [this] { storeHighlight(); });
    // findChildren also returns conditionSelected_, already connected above; the name test keeps
    // it from being connected twice.
    for (QCheckBox* b : cond->findChildren<QCheckBox*>())
        if (b->objectName().startsWith(QStringLiteral("条件"))) connect(b, &QCheckBox::toggled, this, [this] { storeHighlight(); });
    for (TColorBox* c : {highlightFont_, highlightBack_}) connect(c, &TColorBox::ColorChosen, this, [this] { storeHighlight(); });
    for (QLineEdit* e : {highlightFormat_, highlightText_}) connect(e, &QLineEdit::textEdited, this, [this] { storeHighlight(); });
    connect(highlightAlign_, &QComboBox::currentIndexChanged, this, [this] { storeHighlight(); });
    // The chosen colours are kept in members, and Form reads those rather than the colour boxes.
    connect(fontColorBox_, &TColorBox::ColorChosen, this, [this](int32_t c) { fontColor_ = c; });
    connect(fillColorBox_, &TColorBox::ColorChosen, this, [this](int32_t c) { fillColor_ = c; });
    // show sets the same state itself, since it runs before this connection exists.
    connect(Box(QStringLiteral("透明")), &QCheckBox::toggled, fillColorBox_, &QWidget::setDisabled);
    // With an empty list currentRow is -1 and showHighlight returns without touching the controls.
    showHighlight(highlights_->currentRow());  // the first entry, selected before the wiring
    // activated reports a pick by the user, not a setCurrentIndex, so loading a picture cell does
    // not ask for a file. The handler works on a snapshot from Form: ChooseStyle changes that
    // copy, and the text and its read-only state are taken back from it.
    connect(style_, &QComboBox::activated, this, [this](int kind) {
        TCellPropertyForm f = Form();
        QByteArray bytes;
        if (kind == 2) {
            const QString file = LibraryFileName(this, QStringLiteral("打开"),
                                                 QStringLiteral("图像(*.jpg;jpeg) (*.jpg *.jpeg)"), false);
            if (!file.isEmpty()) {
                QFile in(file);
                if (in.open(QIODevice::ReadOnly)) bytes = in.readAll();
            }
        }
        ChooseStyle(f, kind, bytes);
        // Empty bytes for a picture mean that nothing was read: the file dialog was cancelled, the
        // file did not open or it was empty. The text then stays as it is, while the read-only
        // state is still applied.
        if (kind != 2 || !bytes.isEmpty()) text_->setPlainText(f.Text);
        text_->setReadOnly(f.TextReadOnly);
    });
    // Picking a number of places rewrites the format and turns the numeric choice on. The format
    // goes in first: when the radio button toggles, the next handler fills an empty format only,
    // so a text from ChoosePlaces is kept.
    connect(places_, &QComboBox::activated, this, [this](int places) {
        if (updating_) return;
        TCellPropertyForm f = Form();
        ChoosePlaces(f, places);
        format_->setText(f.FormatStr);
        Radio(QStringLiteral("数据类型"), QStringLiteral("数字 ，小数位："))->setChecked(true);
    });
    // Switching to numeric supplies a format only when none is entered; an existing 0.00 stays.
    // toggled also fires when the button goes off, hence the test of on.
    connect(Radio(QStringLiteral("数据类型"), QStringLiteral("数字 ，小数位：")), &QRadioButton::toggled, this,
            [this](bool on) {
                if (!updating_ && on && format_->text().isEmpty())
                    format_->setText(FormatForPlaces(places_->currentIndex(), false));
            });
    // Ticking this box turns the numeric choice on as well, which through the handler above may
    // fill the format. Unticking it leaves the choice as it is.
    connect(Box(QStringLiteral("有效 条件：")), &QCheckBox::toggled, this, [this](bool on) {
        if (!updating_ && on) Radio(QStringLiteral("数据类型"), QStringLiteral("数字 ，小数位："))->setChecked(true);
    });
    resize(640, 480);
}

// Searches the whole dialog by visible text and passes over boxes named as font styles or as entry
// boxes: 下划线 gives the cell flag, though three boxes bear that text. Without a match the result is
// null, and callers use it unchecked, so the captions they pass must match to the character,
// spaces and full-width colons included.
QCheckBox* TRepMemoPropertyDlg::Box(const QString& caption) const {
    for (QCheckBox* b : findChildren<QCheckBox*>())
        if (b->text() == caption && !b->objectName().startsWith(QStringLiteral("字体")) &&
            !b->objectName().startsWith(QStringLiteral("条件")))
            return b;
    return nullptr;
}

QCheckBox* TRepMemoPropertyDlg::StyleBox(const QString& caption) const {
    return findChild<QCheckBox*>(QStringLiteral("字体") + caption);
}

// Finds the group box by object name, then the button in it by text, so 居中 can mean either
// alignment. Null when the group or the caption is unknown.
QRadioButton* TRepMemoPropertyDlg::Radio(const QString& group, const QString& caption) const {
    auto* g = findChild<QGroupBox*>(group);
    if (!g) return nullptr;
    for (QRadioButton* b : g->findChildren<QRadioButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

// Loads a form into the controls and the entry list; despite its name it does not open the window.
// Form reads the same controls back, so a new property needs a line in both. updating_ is held
// meanwhile for the handlers that test it.
void TRepMemoPropertyDlg::show(const TCellPropertyForm& f) {
    updating_ = true;
    text_->setPlainText(f.Text);
    text_->setReadOnly(f.TextReadOnly);
    style_->setCurrentIndex(f.StyleKind >= 0 && f.StyleKind <= 2 ? f.StyleKind : 0);
    name_->setText(f.Name);
    script_->setPlainText(f.Script);
    // findText gives -1 for a family that is not installed, which clears the selection instead of
    // choosing another font. Form then returns an empty name.
    fontName_->setCurrentIndex(fontName_->findText(f.FontName));
    fontSize_->setCurrentIndex(fontSize_->findText(f.FontSize));
    StyleBox(QStringLiteral("粗体"))->setChecked(f.Bold);
    StyleBox(QStringLiteral("斜体"))->setChecked(f.Italic);
    StyleBox(QStringLiteral("下划线"))->setChecked(f.Underline);
    StyleBox(QStringLiteral("删除线"))->setChecked(f.StrikeOut);
    fontColor_ = f.FontColor;
    fillColor_ = f.FillColor;
    fontColorBox_->SetColor(f.FontColor);
    fillColorBox_->SetColor(f.FillColor);
    Box(QStringLiteral("透明"))->setChecked(f.Transparent);
    fillColorBox_->setDisabled(f.Transparent);
    const char* h[3] = {"居左", "居中", "居右"};
    const char* v[3] = {"居上", "居中", "居下"};
    // HAlign and VAlign index arrays of three without a range test, so the form must hold 0, 1 or
    // 2.
    Radio(QStringLiteral("水平位置"), QString::fromUtf8(h[f.HAlign]))->setChecked(true);
    Radio(QStringLiteral("垂直位置"), QString::fromUtf8(v[f.VAlign]))->setChecked(true);
    for (int i = 0; i < 4; ++i) extents_[i]->setText(f.Extents[i]);
    offsets_[0]->setText(f.LeftOffset);
    offsets_[1]->setText(f.RightOffset);
    for (int i = 0; i < 6; ++i) Box(QString::fromUtf8(kLineCaptions[i]))->setChecked(f.Lines[i]);
    frameWidth_->setEditText(f.FrameWidth);
    for (int i = 0; i < 4; ++i) sideWidths_[i]->setText(f.SideWidths[i]);
    const bool flags[7] = {f.HideZeros, f.Stretched, f.WordWrap, f.AutoWidth, f.TextOnly, f.Suppress, f.Underlines};
    for (int i = 0; i < 7; ++i) Box(QString::fromUtf8(kFlagCaptions[i]))->setChecked(flags[i]);
    Box(QStringLiteral("回车换行"))->setChecked(f.EnterBreak);
    Box(QStringLiteral("空格折行"))->setChecked(f.BlankBreak);
    Box(QStringLiteral("有效 条件："))->setChecked(f.BillUnitPos);
    Box(QStringLiteral("伸缩最大高度"))->setChecked(f.StretchMaxHeight);
    Box(QStringLiteral("支持HTML语法"))->setChecked(f.HtmlText);
    unitVariable_->setText(f.UnitVariable);
    unitCondition_->setText(f.UnitCondition);
    Radio(QStringLiteral("数据类型"), f.Number ? QStringLiteral("数字 ，小数位：") : QStringLiteral("文本"))->setChecked(true);
    // Places outside 0 to 4 leave the box without a choice: 6 becomes index -1, which Form turns
    // into 0.
    places_->setCurrentIndex(f.Places >= 0 && f.Places <= 4 ? f.Places : -1);
    format_->setText(f.FormatStr);
    // entries_ and the rows of highlights_ run in parallel, entry i belonging to row i. Any
    // insertion, removal or reordering has to be made in both.
    entries_ = f.Highlights;
    highlights_->clear();
    for (const TfrHighlightAttr& e : entries_) {
        highlights_->addItem(e.Condition);
        highlights_->item(highlights_->count() - 1)->setIcon(selectedMark(e.Selected));
    }
    updating_ = false;
    // Comes after updating_ is cleared: once currentRowChanged is connected, selecting a row runs
    // showHighlight, which sets the same flag and clears it on its way out.
    if (!entries_.isEmpty()) highlights_->setCurrentRow(0);
    // The spin box limits the value to its range, so a spacing of 120 reads back as 100.
    spacing_->setValue(f.LineSpacing);
}

// Takes a snapshot of all tabs without touching the cell. The handlers for the content kind and
// the decimal places use it too, so it must work at any moment while the dialog is open, not just
// on acceptance.
TCellPropertyForm TRepMemoPropertyDlg::Form() const {
    TCellPropertyForm f;
    // Line ends leave as CR LF. Existing pairs are first reduced to LF, because replacing LF
    // directly would turn a CR LF into CR CR LF.
    f.Text = text_->toPlainText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    f.StyleKind = style_->currentIndex();
    f.TextReadOnly = text_->isReadOnly();
    f.Name = name_->text();
    f.Script = script_->toPlainText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    f.FontName = fontName_->currentIndex() >= 0 ? fontName_->currentText() : QString();
    f.FontSize = fontSize_->currentIndex() >= 0 ? fontSize_->currentText() : QString();
    f.Bold = StyleBox(QStringLiteral("粗体"))->isChecked();
    f.Italic = StyleBox(QStringLiteral("斜体"))->isChecked();
    f.Underline = StyleBox(QStringLiteral("下划线"))->isChecked();
    f.StrikeOut = StyleBox(QStringLiteral("删除线"))->isChecked();
    f.FontColor = fontColor_;
    f.Transparent = Box(QStringLiteral("透明"))->isChecked();
    // The colour is returned even when 透明 is ticked; Transparent tells the two cases apart.
    f.FillColor = fillColor_;
    // Left is the fallback: 0 results when neither of the other two buttons is checked. The
    // vertical choice below treats top the same way.
    f.HAlign = Radio(QStringLiteral("水平位置"), QStringLiteral("居中"))->isChecked()   ? 1
               : Radio(QStringLiteral("水平位置"), QStringLiteral("居右"))->isChecked() ? 2
                                                                                       : 0;
    f.VAlign = Radio(QStringLiteral("垂直位置"), QStringLiteral("居中"))->isChecked()   ? 1
               : Radio(QStringLiteral("垂直位置"), QStringLiteral("居下"))->isChecked() ? 2
                                                                                       : 0;
    for (int i = 0; i < 4; ++i) f.Extents[i] = extents_[i]->text();
    f.LeftOffset = offsets_[0]->text();
    f.RightOffset = offsets_[1]->text();
    for (int i = 0; i < 6; ++i) f.Lines[i] = Box(QString::fromUtf8(kLineCaptions[i]))->isChecked();
    f.FrameWidth = frameWidth_->currentText();
    for (int i = 0; i < 4; ++i) f.SideWidths[i] = sideWidths_[i]->text();
    // Pointers let one loop write seven separate members; the order must equal that of
    // kFlagCaptions.
    bool* flags[7] = {&f.HideZeros, &f.Stretched, &f.WordWrap, &f.AutoWidth, &f.TextOnly, &f.Suppress, &f.Underlines};
    for (int i = 0; i < 7; ++i) *flags[i] = Box(QString::fromUtf8(kFlagCaptions[i]))->isChecked();
    f.EnterBreak = Box(QStringLiteral("回车换行"))->isChecked();
    f.BlankBreak = Box(QStringLiteral("空格折行"))->isChecked();
    f.BillUnitPos = Box(QStringLiteral("有效 条件："))->isChecked();
    f.StretchMaxHeight = Box(QStringLiteral("伸缩最大高度"))->isChecked();
    f.HtmlText = Box(QStringLiteral("支持HTML语法"))->isChecked();
    f.UnitVariable = unitVariable_->text();
    f.UnitCondition = unitCondition_->text();
    f.Number = Radio(QStringLiteral("数据类型"), QStringLiteral("数字 ，小数位："))->isChecked();
    f.Places = std::max(0, places_->currentIndex());
    f.FormatStr = format_->text();
    f.LineSpacing = spacing_->value();
    // storeHighlight has already written each edit into entries_, so the controls of the current
    // entry need no reading here.
    f.Highlights = entries_;
    return f;
}

// The entry is appended before its row is selected, because the selection runs showHighlight,
// which ignores an index beyond entries_. With two entries present, the new one gets index 2 and
// is shown at once for editing.
void TRepMemoPropertyDlg::AddHighlight() {
    entries_.append(NewHighlightEntry());
    highlights_->addItem(entries_.last().Condition);
    highlights_->item(highlights_->count() - 1)->setIcon(selectedMark(entries_.last().Selected));
    highlights_->setCurrentRow(int(entries_.size()) - 1);
}

// Finds a box of the conditional tab by its prefixed name, so that tab's 透明 is not mixed up with
// the one beside the fill colour. 选取 has no prefix and gives null here; conditionSelected_ holds
// it.
QCheckBox* TRepMemoPropertyDlg::HighlightBox(const QString& caption) const {
    return findChild<QCheckBox*>(QStringLiteral("条件") + caption);
}

// Puts one entry into the controls; an index out of range, such as -1 when no row is current,
// leaves them as they were. updating_ stays set to the end because setChecked and setCurrentIndex
// raise signals that lead to storeHighlight, which would otherwise write half-loaded controls over
// the entry.
void TRepMemoPropertyDlg::showHighlight(int index) {
    if (index < 0 || index >= entries_.size()) return;
    const TfrHighlightAttr& e = entries_[index];
    updating_ = true;
    condition_->setText(e.Condition);
    conditionSelected_->setChecked(e.Selected);
    highlightFont_->SetColor(e.FontColor);
    // clNone in BackColor means transparent. The colour box then shows white and is disabled; that
    // white is for display and does not reach the entry while 透明 stays ticked.
    const bool transparent = e.BackColor == clNone;
    HighlightBox(QStringLiteral("透明"))->setChecked(transparent);
    highlightBack_->SetColor(transparent ? 0xFFFFFF : e.BackColor);
    highlightBack_->setDisabled(transparent);
    // A FontStyle of 6 is 2 + 4 and ticks 粗体 and 下划线.
    for (const auto& [caption, bit] : kHighlightStyles) HighlightBox(QString::fromUtf8(caption))->setChecked(e.FontStyle & bit);
    for (const auto& [caption, bit] : kHighlightLines) HighlightBox(QString::fromUtf8(caption))->setChecked(e.FrameTyp & bit);
    highlightFormat_->setText(e.FormatStr);
    highlightText_->setText(e.Text);
    // Row 0, the empty choice, stands for -1 and also for an alignment missing from the table; the
    // next stored edit then writes -1.
    int align = 0;
    for (int i = 0; i < 4; ++i)
        if (kHighlightAligns[i] == e.Alignment) align = i;
    highlightAlign_->setCurrentIndex(align);
    updating_ = false;
}

// Writes all controls into the selected entry, whichever of them changed, and renews the row's
// text and mark. It does nothing while values are being loaded or when no row is selected.
void TRepMemoPropertyDlg::storeHighlight() {
    const int i = highlights_->currentRow();
    if (updating_ || i < 0 || i >= entries_.size()) return;
    TfrHighlightAttr& e = entries_[i];
    e.Condition = condition_->text();
    e.Selected = conditionSelected_->isChecked();
    e.FontColor = highlightFont_->Color();
    const bool transparent = HighlightBox(QStringLiteral("透明"))->isChecked();
    // The entry's 透明 box has no connection of its own for this, so the colour box is switched off
    // and on here.
    highlightBack_->setDisabled(transparent);
    e.BackColor = transparent ? clNone : highlightBack_->Color();
    // Rebuilt from zero so that an unticked box loses its bit; a bit that has no box is dropped as
    // well. FrameTyp below is treated alike.
    e.FontStyle = 0;
    for (const auto& [caption, bit] : kHighlightStyles)
        if (HighlightBox(QString::fromUtf8(caption))->isChecked()) e.FontStyle |= bit;
    e.FrameTyp = 0;
    for (const auto& [caption, bit] : kHighlightLines)
        if (HighlightBox(QString::fromUtf8(caption))->isChecked()) e.FrameTyp |= bit;
    e.FormatStr = highlightFormat_->text();
    e.Text = highlightText_->text();
    // The clamp maps -1, no selection, to row 0, which keeps the index inside the table.
    e.Alignment = kHighlightAligns[std::clamp(highlightAlign_->currentIndex(), 0, 3)];
    highlights_->item(i)->setText(e.Condition);
    highlights_->item(i)->setIcon(selectedMark(e.Selected));
}

// Tests the script as it stands in the editor and reports the outcome; nothing is stored or
// corrected.
void TRepMemoPropertyDlg::CheckScript() {
    if (ScriptAccepted(script_->toPlainText()))
        LibraryMessage(this, QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("脚本符合要求"));
    else
        LibraryMessage(this, QMessageBox::Critical, QStringLiteral("提示"),
                       QStringLiteral("脚本错误 示例:\r\n格式:\r\n  begin\r\n  ....\r\n  end;"));
}

// Inserts at the text cursor, replacing the selected text if there is any. When the picker returns
// false the text is unchanged.
void TRepMemoPropertyDlg::SelectVariable() {
    QString t;
    if (SelectReportField(fields_, t, this)) text_->insertPlainText(t);
}

// Returns true once the dialog was accepted and the form stored, even if the user changed nothing.
// On false the cell has not been written to, since the dialog takes it as const and edits its own
// copies.
bool EditCellProperty(TzpReportMemoView& cell, const TReportfields& fields, QWidget* parent) {
    TRepMemoPropertyDlg dlg(cell, fields, parent);
    if (!LibraryDesignDialog(dlg)) return false;
    StoreCellForm(dlg.Form(), cell);
    return true;
}

}  // namespace qv::report::designer
