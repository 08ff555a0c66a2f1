/*
 * Lets pascal scripts build small windows by registering classes whose constructors, properties
 * and methods act on Qt widgets. RegisterScriptForms sets up the engine; when a script runs,
 * construct() wraps a new widget in a TControlObject, and later calls go from the script's Self
 * through control() to that widget. A set of live wrappers, shared by the callbacks, decides
 * whether a pointer may be used as a control, and QPointer members notice widgets that Qt has
 * deleted first. Fonts and memo lines are separate helper objects pointing at the same widget.
 */
#include "tools/templates/script_forms.h"

#include "platform/pascal/script_engine.h"
#include "platform/pascal/script_stdlib.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>

namespace qv::tools::templates {

using pascal::TCall;
using pascal::TPropertyAccess;
using pascal::TScriptClass;
using pascal::TValue;

namespace {

// A script's control: its widget lives as long as the object (or its Qt parent) does.
class TControlObject;
// The controls alive now: a pointer a script hands over is used only when it is one of them.
QSet<const void*>& liveControls() {
    // A function static, so the set exists before the first control enters itself, and it is
    // shared by all engines of the process.
    static QSet<const void*> live;
    return live;
}

class TControlObject : public pascal::TComponentObject {
public:
    TControlObject() { liveControls().insert(this); }
    // The object leaves the set before its widget goes, so nothing that runs during the widget's
    // deletion can find it as a control. Widget is already null when a Qt parent deleted it
    // earlier, which prevents a second delete; deleting a form's widget clears the pointers of the
    // controls placed on it in the same way.
    ~TControlObject() override {
        liveControls().remove(this);
        if (Widget)
            delete Widget.data();
    }
    QPointer<QWidget> Widget;
    int Position = 0;     // poDesigned
    int BorderStyle = 2;  // bsSizeable
};

// Lines of a memo and the font of a control reach their widget through their control.
struct TLinesObject : pascal::TStdObject {
    // Turns null when the memo is deleted, since a script can hold on to the lines object for
    // longer than the memo exists.
    QPointer<QPlainTextEdit> Memo;
};
struct TFontObject : pascal::TStdObject {
    QPointer<QWidget> Widget;
};

// The address is looked up before the cast, so an object of another class is answered with null
// and never read as a TControlObject.
TControlObject* asControl(const void* p) {
    return liveControls().contains(p) ? static_cast<TControlObject*>(const_cast<void*>(p)) : nullptr;
}

// Common entry of the control callbacks: Self becomes a control whose widget still exists, or the
// script gets an error. Callers can therefore use Widget without a null check of their own.
TControlObject* control(TCall& c) {
    TControlObject* o = asControl(c.Self);
    if (!o || !o->Widget)
        throw pascal::EScriptError(QStringLiteral("Control has no window"));
    return o;
}

// The shift binds tighter than the &, so each term picks one byte. The value 255 gives pure red
// and 16711680 (255 * 65536) pure blue; bits above the low 24 are ignored.
QColor colour(qint64 AValue) {
    // A TColor holds blue in its high byte, red in its low.
    return QColor(int(AValue & 0xFF), int(AValue >> 8 & 0xFF), int(AValue >> 16 & 0xFF));
}
// The inverse of colour(): red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
qint64 tcolor(const QColor& c) { return qint64(c.red()) | qint64(c.green()) << 8 | qint64(c.blue()) << 16; }

// Shared by the script constructors. The owner set here is a link between script components; it
// does not place the widget on a form, which happens when the script assigns Parent.
void construct(TCall& c, QWidget* AWidget) {
    auto* o = new TControlObject();
    o->Widget = AWidget;
    c.Result = TValue::Object(o);
    // A form or control owns it; other owners are not taken.
    TControlObject* ownerComp = c.Engine->IsLive(c.Args[0]) ? asControl(c.Args[0].p) : nullptr;
    // Null for a nil owner or one that was not made by construct(). The control is created all the
    // same, just without an owner.
    if (ownerComp) {
        o->Owner = ownerComp;
        ownerComp->Components.push_back(o);
    }
}

// Runs before the widget is shown, so the window does not appear elsewhere and then jump. Position
// values 6 and 7 count as centred on the screen too, and a child widget is left where it is. With
// an available area of 1920 by 1040 at the origin the centre is (959, 519), so a 400 by 300 form
// moves to (759, 369).
void place(TControlObject& o) {
    auto* w = o.Widget.data();
    if (w && w->isWindow() && o.Position >= 4) {  // the screen's or the desktop's centre
        if (QScreen* s = QGuiApplication::primaryScreen())
            w->move(s->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
    }
}

// Despite its name this also adds visibility, parent, colour and font. It is called for TControl,
// for TForm and again for the widget classes derived from TControl.
void addGeometry(TScriptClass* k) {
    // One pair of callbacks serves four properties: which is 0 for x, 1 for y, 2 for width and 3
    // for height, the order of the array in the getter. It is captured by value because the
    // callbacks run long after this function has returned.
    auto geo = [k](const char* name, int which) {
        k->AddProperty(QLatin1String(name), "Integer", TPropertyAccess::ReadWrite,
                       [which](TCall& c) {
                           QWidget* w = control(c)->Widget;
                           const int v[] = {w->x(), w->y(), w->width(), w->height()};
                           c.Result = TValue::Int(v[which]);
                       },
                       [which](TCall& c) {
                           QWidget* w = control(c)->Widget;
                           // A setter finds the assigned value in its last argument, hence Count -
                           // 1 here and in the setters below.
                           const int v = int(c.Int(c.Count - 1));
                           QRect r = w->geometry();
                           // moveLeft and moveTop shift the rectangle and keep its size, whereas
                           // setLeft and setTop would resize it; setWidth and setHeight keep the
                           // top left corner.
                           if (which == 0) r.moveLeft(v);
                           else if (which == 1) r.moveTop(v);
                           else if (which == 2) r.setWidth(v);
                           else r.setHeight(v);
                           w->setGeometry(r);
                       });
    };
    geo("Left", 0);
    geo("Top", 1);
    geo("Width", 2);
    geo("Height", 3);
    k->AddProperty("Visible", "Boolean", TPropertyAccess::ReadWrite,
                   [](TCall& c) { c.Result = TValue::Bool(control(c)->Widget->isVisible()); },
                   [](TCall& c) {
                       TControlObject* o = control(c);
                       // Only showing places the form; hiding it leaves the position alone.
                       if (c.Bool(c.Count - 1)) place(*o);
                       o->Widget->setVisible(c.Bool(c.Count - 1));
                   });
    k->AddProperty("Parent", "TComponent", TPropertyAccess::ReadWrite,
                   [](TCall& c) { c.Result = TValue::Nil(); },
                   [](TCall& c) {
                       TControlObject* o = control(c);
                       // Liveness is asked of the engine before the pointer is looked up as a
                       // control, so nil, a freed object and an object that is no control all end
                       // in the same script error.
                       TControlObject* p = c.Engine->IsLive(c[c.Count - 1]) ? asControl(c[c.Count - 1].p) : nullptr;
                       if (!p || !p->Widget)
                           throw pascal::EScriptError(QStringLiteral("Invalid parent"));
                       o->Widget->setParent(p->Widget);
                       // Qt hides a widget when its parent changes, even one that was visible, so
                       // it has to be shown again. If the form is not visible yet, the child
                       // appears together with it.
                       o->Widget->show();
                   });
    k->AddProperty("Color", "Integer", TPropertyAccess::ReadWrite,
                   [](TCall& c) { c.Result = TValue::Int(tcolor(control(c)->Widget->palette().color(QPalette::Base))); },
                   [](TCall& c) {
                       QWidget* w = control(c)->Widget;
                       QPalette p = w->palette();
                       // Edits and memos paint their background with the Base role, labels and
                       // forms with Window, so both are set. A child widget does not fill its
                       // Window background by default, hence the auto fill below.
                       p.setColor(QPalette::Base, colour(c.Int(c.Count - 1)));
                       p.setColor(QPalette::Window, colour(c.Int(c.Count - 1)));
                       w->setPalette(p);
                       w->setAutoFillBackground(true);
                   });
    // Read only refers to the font object itself: Font.Color can still be assigned, because the
    // helper points at the control's widget. Each read makes a new helper, and since nothing here
    // keeps a pointer to it, it is handed to the engine.
    k->AddProperty("Font", "TFont", TPropertyAccess::ReadOnly, [](TCall& c) {
        auto* f = new TFontObject();
        f->Widget = control(c)->Widget;
        c.Result = TValue::Object(f);
        c.Engine->GiveToScript(c.Result);
    });
}

// Adds a check of the widget's Qt type to control(), so a callback that reaches a control of
// another kind raises a script error instead of working through a wrong pointer.
template <class W>
W* widgetOf(TCall& c) {
    auto* w = qobject_cast<W*>(control(c)->Widget.data());
    if (!w)
        throw pascal::EScriptError(QStringLiteral("Invalid control"));
    return w;
}

}  // namespace

void RegisterScriptForms(pascal::TScriptEngine& e) {
    // mrOk has the value of QDialog::Accepted, so a script can compare the result of ShowModal
    // with it.
    const std::pair<const char*, int> consts[] = {
        {"poDesigned", 0}, {"poDefault", 1}, {"poDefaultPosOnly", 2}, {"poDefaultSizeOnly", 3}, {"poScreenCenter", 4},
        {"poDesktopCenter", 5}, {"poMainFormCenter", 6}, {"poOwnerFormCenter", 7}, {"bsNone", 0}, {"bsSingle", 1},
        {"bsSizeable", 2}, {"bsDialog", 3}, {"bsToolWindow", 4}, {"bsSizeToolWin", 5}, {"mrNone", 0}, {"mrOk", 1},
        {"mrCancel", 2}};
    for (const auto& [name, value] : consts)
        e.AddConstant(QLatin1String(name), "Integer", TValue::Int(value));

    TScriptClass* font = e.AddClass("TFont", "TPersistent");
    font->SetDestructor([](void* p) { delete static_cast<TFontObject*>(static_cast<pascal::TStdObject*>(p)); });
    font->AddProperty("Color", "Integer", TPropertyAccess::ReadWrite,
                      [](TCall& c) {
                          auto* f = c.This<TFontObject>();
                          // A font whose widget is gone reads as 0 and ignores assignments, unlike
                          // the memo lines, which raise an error.
                          c.Result = TValue::Int(f->Widget ? tcolor(f->Widget->palette().color(QPalette::Text)) : 0);
                      },
                      [](TCall& c) {
                          auto* f = c.This<TFontObject>();
                          if (!f->Widget) return;
                          QPalette p = f->Widget->palette();
                          // Edits and memos draw with the Text role, labels with WindowText;
                          // setting both lets one property serve either kind.
                          p.setColor(QPalette::Text, colour(c.Int(c.Count - 1)));
                          p.setColor(QPalette::WindowText, colour(c.Int(c.Count - 1)));
                          f->Widget->setPalette(p);
                      });

    // An engine that already knows the class gets it extended; otherwise it is added here.
    // TControl comes before TForm and the widget classes because they name it as their ancestor.
    TScriptClass* controlClass = e.FindClass(QStringLiteral("TControl"));
    if (!controlClass)
        controlClass = e.AddClass("TControl", "TComponent");
    controlClass->SetDestructor([](void* p) { delete static_cast<pascal::TStdObject*>(p); });
    addGeometry(controlClass);

    TScriptClass* form = e.FindClass(QStringLiteral("TForm"));
    if (!form)
        form = e.AddClass("TForm", "TControl");
    form->AddConstructor("constructor Create(AOwner: TComponent)", [](TCall& c) {
        auto* d = new QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        // Closing must only hide the form: the script may still read its controls after ShowModal
        // or show it again. The widget is deleted by its wrapper.
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        construct(c, d);
    });
    form->SetDestructor([](void* p) { delete static_cast<pascal::TStdObject*>(p); });
    addGeometry(form);
    form->AddProperty("Caption", "string", TPropertyAccess::ReadWrite,
                      [](TCall& c) { c.Result = TValue::Wide(widgetOf<QDialog>(c)->windowTitle()); },
                      [](TCall& c) { widgetOf<QDialog>(c)->setWindowTitle(c.Str(c.Count - 1)); });
    // The value is merely stored. place() reads it at the next Show, ShowModal or Visible := True,
    // so a change does not move a form already on screen.
    form->AddProperty("Position", "Integer", TPropertyAccess::ReadWrite,
                      [](TCall& c) { c.Result = TValue::Int(control(c)->Position); },
                      [](TCall& c) { control(c)->Position = int(c.Int(c.Count - 1)); });
    form->AddProperty("BorderStyle", "Integer", TPropertyAccess::ReadWrite,
                      [](TCall& c) { c.Result = TValue::Int(control(c)->BorderStyle); },
                      [](TCall& c) { control(c)->BorderStyle = int(c.Int(c.Count - 1)); });
    form->AddMethod("procedure Show", [](TCall& c) {
        TControlObject* o = control(c);
        place(*o);
        o->Widget->show();
    });
    form->AddMethod("function ShowModal: Integer", [](TCall& c) {
        TControlObject* o = control(c);
        place(*o);
        // exec() runs its own event loop, so the script waits on this line until the form is
        // closed.
        c.Result = TValue::Int(widgetOf<QDialog>(c)->exec());
    });
    form->AddMethod("procedure Close", [](TCall& c) { control(c)->Widget->close(); });

    // Registers one widget class with its single text property, named Caption or Text. AMake is
    // copied into the constructor callback because it runs when a script creates the control,
    // while e is used during registration alone. The class is returned so that TEdit and TMemo can
    // receive further members.
    auto captioned = [&e](const char* AName, auto AMake, auto AGet, auto ASet, const char* AProperty) {
        TScriptClass* k = e.AddClass(QLatin1String(AName), "TControl");
        k->AddConstructor("constructor Create(AOwner: TComponent)", [AMake](TCall& c) { construct(c, AMake()); });
        k->SetDestructor([](void* p) { delete static_cast<pascal::TStdObject*>(p); });
        addGeometry(k);
        k->AddProperty(QLatin1String(AProperty), "string", TPropertyAccess::ReadWrite, AGet, ASet);
        return k;
    };
    captioned("TLabel", [] { return new QLabel; },
              [](TCall& c) { c.Result = TValue::Wide(widgetOf<QLabel>(c)->text()); },
              [](TCall& c) { widgetOf<QLabel>(c)->setText(c.Str(c.Count - 1)); }, "Caption");
    captioned("TButton", [] { return new QPushButton; },
              [](TCall& c) { c.Result = TValue::Wide(widgetOf<QPushButton>(c)->text()); },
              [](TCall& c) { widgetOf<QPushButton>(c)->setText(c.Str(c.Count - 1)); }, "Caption");
    TScriptClass* edit = captioned("TEdit", [] { return new QLineEdit; },
                                   [](TCall& c) { c.Result = TValue::Wide(widgetOf<QLineEdit>(c)->text()); },
                                   [](TCall& c) { widgetOf<QLineEdit>(c)->setText(c.Str(c.Count - 1)); }, "Text");
    edit->AddProperty("ReadOnly", "Boolean", TPropertyAccess::ReadWrite,
                      [](TCall& c) { c.Result = TValue::Bool(widgetOf<QLineEdit>(c)->isReadOnly()); },
                      [](TCall& c) { widgetOf<QLineEdit>(c)->setReadOnly(c.Bool(c.Count - 1)); });
    TScriptClass* memo = captioned("TMemo", [] { return new QPlainTextEdit; },
                                   [](TCall& c) { c.Result = TValue::Wide(widgetOf<QPlainTextEdit>(c)->toPlainText()); },
                                   [](TCall& c) { widgetOf<QPlainTextEdit>(c)->setPlainText(c.Str(c.Count - 1)); }, "Text");
    memo->AddProperty("ReadOnly", "Boolean", TPropertyAccess::ReadWrite,
                      [](TCall& c) { c.Result = TValue::Bool(widgetOf<QPlainTextEdit>(c)->isReadOnly()); },
                      [](TCall& c) { widgetOf<QPlainTextEdit>(c)->setReadOnly(c.Bool(c.Count - 1)); });
    TScriptClass* lines = e.AddClass("TMemoLines", "TPersistent");
    lines->SetDestructor([](void* p) { delete static_cast<TLinesObject*>(static_cast<pascal::TStdObject*>(p)); });
    // Checks the memo in one place for the callbacks below, each of which holds its own copy of
    // this lambda.
    auto memoOf = [](TCall& c) {
        QPlainTextEdit* m = c.This<TLinesObject>()->Memo;
        if (!m) throw pascal::EScriptError(QStringLiteral("Control has no window"));
        return m;
    };
    lines->AddMethod("function Add(S: string): Integer", [memoOf](TCall& c) {
        QPlainTextEdit* m = memoOf(c);
        m->appendPlainText(c.Str(0));
        // The result is the zero-based index of the last line: the third line added to an empty
        // memo gives 3 - 1 = 2.
        c.Result = TValue::Int(m->blockCount() - 1);
    });
    lines->AddMethod("procedure Clear", [memoOf](TCall& c) { memoOf(c)->clear(); });
    lines->AddProperty("Count", "Integer", TPropertyAccess::ReadOnly, [memoOf](TCall& c) {
        QPlainTextEdit* m = memoOf(c);
        // An empty document still has one block, so the text is tested first; blockCount() alone
        // would report 1.
        c.Result = TValue::Int(m->toPlainText().isEmpty() ? 0 : m->blockCount());
    });
    lines->AddProperty("Text", "string", TPropertyAccess::ReadWrite,
                       [memoOf](TCall& c) { c.Result = TValue::Wide(memoOf(c)->toPlainText()); },
                       [memoOf](TCall& c) { memoOf(c)->setPlainText(c.Str(c.Count - 1)); });
    // Works like Font: a new helper for each read, handed to the engine, through which changes
    // reach the memo.
    memo->AddProperty("Lines", "TMemoLines", TPropertyAccess::ReadOnly, [](TCall& c) {
        auto* l = new TLinesObject();
        l->Memo = widgetOf<QPlainTextEdit>(c);
        c.Result = TValue::Object(l);
        c.Engine->GiveToScript(c.Result);
    });

    TScriptClass* app = e.FindClass(QStringLiteral("TApplication"));
    if (!app)
        app = e.AddClass("TApplication", "TComponent");
    // Lets forms opened with Show repaint and take input while the script goes on running.
    app->AddMethod("procedure ProcessMessages", [](TCall&) { QCoreApplication::processEvents(); });
}

}  // namespace qv::tools::templates
