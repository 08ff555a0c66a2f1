#include "app/windows/base_dlg.h"

#include "app/system/client_system.h"
#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "platform/rtl/rtl.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeView>

namespace qv::app {

namespace {

bool isBudgetTreeList(const QObject* o) {
    for (const QMetaObject* m = o->metaObject(); m; m = m->superClass())
        if (QByteArray(m->className()).endsWith("TBudgetTreeList"))
            return true;
    return false;
}

int configuredFontSize() {
    return ClientSystem() ? ClientSystem()->GetFontSize() : 9;
}

IChildwinState* activeState() {
    return dynamic_cast<IChildwinState*>(ActiveChildwin());
}

}  // namespace

void ScaleColumns(QTreeView* grid, int oldSize) {
    if (!grid || oldSize <= 0)
        return;
    QFont oldFont = grid->font();
    oldFont.setPointSize(oldSize);
    const int a = QFontMetrics(oldFont).horizontalAdvance(QStringLiteral("测"));
    const int b = QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("测"));
    if (a <= 0)
        return;
    QHeaderView* header = grid->header();
    for (int i = 0; i < header->count(); ++i)
        header->resizeSection(i, static_cast<int>(static_cast<qint64>(header->sectionSize(i)) * b / a));
}

void ApplyFontSizeTo(QWidget* root, bool initial) {
    if (!root)
        return;
    const int size = configuredFontSize();
    QList<QTreeView*> views = root->findChildren<QTreeView*>();
    // A list made on its own later (a page made on its first show) is a root itself.
    if (auto* self = qobject_cast<QTreeView*>(root))
        views.prepend(self);
    for (QTreeView* view : views) {
        const int oldSize = initial ? 9 : view->font().pointSize();
        QFont f = view->font();
        f.setPointSize(size);
        view->setFont(f);
        if (isBudgetTreeList(view))
            ScaleColumns(view, oldSize);
    }
}

void SetControlIme(QWidget* control, const QString& name) {
    // Only edits and combo boxes take text from an input method.
    if (!control || name.trimmed().isEmpty() ||
        (!qobject_cast<QLineEdit*>(control) && !qobject_cast<QComboBox*>(control)))
        return;
    // The platform's input method (IBus, Fcitx) cannot be told which of its engines to use
    // for one control, and names no engines to Qt: what the setting can give the control is
    // that it takes the input method and asks for no Latin-only input, so the user's engine
    // composes there. The name stays with the control for whoever asks.
    control->setAttribute(Qt::WA_InputMethodEnabled, true);
    control->setInputMethodHints(control->inputMethodHints() &
                                 ~(Qt::ImhPreferLatin | Qt::ImhLatinOnly | Qt::ImhDigitsOnly));
    if (auto* box = qobject_cast<QComboBox*>(control); box && box->lineEdit()) {
        box->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, true);
        box->lineEdit()->setInputMethodHints(box->lineEdit()->inputMethodHints() &
                                             ~(Qt::ImhPreferLatin | Qt::ImhLatinOnly | Qt::ImhDigitsOnly));
    }
    control->setProperty("qvInputMethod", name.trimmed());
}

TBaseDlg::TBaseDlg(QWidget* parent) : QDialog(parent ? parent : MainWindow()) {
    setWindowTitle(QStringLiteral("BaseDlg"));
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);
}

bool TBaseDlg::IsReadOnly() const {
    IChildwinState* s = activeState();
    return s && s->IsReadOnly();
}

bool TBaseDlg::IsAdminMode() const {
    IChildwinState* s = activeState();
    return s && s->IsAdminMode();
}

QWidget* TBaseDlg::GetActiveChildwin() const {
    return ActiveChildwin();
}

void TBaseDlg::ApplyFontSize(bool initial) {
    ApplyFontSizeTo(this, initial);
}

void TBaseDlg::ScaleColumns(QTreeView* grid, int oldSize) {
    qv::app::ScaleColumns(grid, oldSize);
}

void TBaseDlg::SetControlIme(QWidget* control, const QString& name) {
    qv::app::SetControlIme(control, name);
}

void TBaseDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (QWidget* main = MainWindow(); main && main != this && main->isVisible())
        move(main->frameGeometry().center() - rect().center());
}

// ---- one-line input -------------------------------------------------------------------------

TInputQuery::TInputQuery(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("InputQuery"));
    auto* grid = new QGridLayout(this);
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    edValue = new QLineEdit(this);
    edValue->setObjectName(QStringLiteral("edValue"));
    lblCode = new QLabel(QStringLiteral("代码"), this);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Hidden controls leave no gap: the layout closes up where the original moved them.
    grid->addWidget(lblCode, 0, 0);
    grid->addWidget(edtCode, 0, 1);
    grid->addWidget(lblPrompt, 1, 0);
    grid->addWidget(edValue, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnClose);
    grid->addLayout(buttons, 2, 0, 1, 2);
    lblCode->hide();
    edtCode->hide();
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(edValue, &QLineEdit::returnPressed, this, &QDialog::accept);
    setMinimumWidth(300);
}

void TInputQuery::SetIntegerMode(bool on) {
    if (on)
        edValue->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[-0-9]*")), edValue));
    else
        edValue->setValidator(nullptr);
}

namespace {

bool runQuery(const QString& caption, const QString& prompt, QString& text, QString* code,
              bool password, bool integer) {
    TInputQuery dlg;  // owned by the application, centred on the desktop
    dlg.setWindowTitle(caption);
    dlg.lblPrompt->setText(prompt);
    dlg.SetIntegerMode(integer);
    if (password)
        dlg.edValue->setEchoMode(QLineEdit::Password);
    dlg.edValue->setText(text);
    dlg.edValue->selectAll();
    if (code) {
        dlg.lblCode->show();
        dlg.edtCode->show();
        dlg.edtCode->setText(*code);
    }
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    text = dlg.edValue->text();
    if (code)
        *code = dlg.edtCode->text();
    return true;
}

}  // namespace

bool ShowInputQuery(const QString& caption, const QString& prompt, QString& text) {
    return runQuery(caption, prompt, text, nullptr, false, false);
}

bool ShowInputQueryInt(const QString& caption, const QString& prompt, qint32& value) {
    QString text = rtl::IntToStr(value);
    if (!runQuery(caption, prompt, text, nullptr, false, true))
        return false;
    value = rtl::StrToIntDef(text, 0);
    return true;
}

bool ShowInputQueryPassword(const QString& caption, const QString& prompt, QString& text) {
    return runQuery(caption, prompt, text, nullptr, true, false);
}

bool ShowInputQueryCode(const QString& caption, const QString& prompt, QString& text,
                        QString& code) {
    return runQuery(caption, prompt, text, &code, false, false);
}

}  // namespace qv::app
