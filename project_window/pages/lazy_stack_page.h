#pragma once
// A page of the window's notebook made the first time it is switched to or asked for. Until then
// its place in the notebook holds an empty stand-in with the page's name, so that opening a
// project does not build, polish and lay out a page the user may never look at; the page
// made takes the stand-in's place, index and current state.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedWidget;

namespace qv::project_window {

class TLazyStackPage : public QObject {
    Q_OBJECT
public:
    // Adds the stand-in at the notebook's end. AMake builds the page with the notebook as its
    // parent; AMade runs once after it took its place (actions, fonts and what else the
    // window set up before).
    TLazyStackPage(QStackedWidget* AStack, const QString& AName, std::function<QWidget*(QStackedWidget*)> AMake,
                   std::function<void(QWidget*)> AMade);

    // What the notebook holds for the page: the stand-in, later the page.
    QWidget* Place() const { return FPage ? FPage.data() : FStandIn.data(); }
    // The page, made on the first ask.
    QWidget* Page();
    // The page when it was made; null before.
    QWidget* MadePage() const { return FPage; }

private:
    QStackedWidget* FStack;
    std::function<QWidget*(QStackedWidget*)> FMake;
    std::function<void(QWidget*)> FMade;
    QPointer<QWidget> FStandIn;
    QPointer<QWidget> FPage;
};

}  // namespace qv::project_window
