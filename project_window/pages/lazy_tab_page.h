#pragma once
// A page of a tab control made the first time its tab becomes the current one or code asks for
// it. Until then the tab holds an empty stand-in, so that opening a window does not build,
// polish and lay out a page the user may never look at; the page made takes the stand-in's
// place with its caption, visibility and current state, and the tab control hears of no change.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QTabWidget;

namespace qv::project_window {

class TLazyTabPage : public QObject {
    Q_OBJECT
public:
    // Inserts the stand-in at AIndex (appended when out of range) under ACaption. AMake builds
    // the page with the tab control as its parent; AMade runs once after it took its place
    // (fills, actions and what else was set up before).
    TLazyTabPage(QTabWidget* ATabs, int AIndex, const QString& ACaption, const QString& AName,
                 std::function<QWidget*(QTabWidget*)> AMake, std::function<void(QWidget*)> AMade = {});

    // What the tab control holds for the page: the stand-in, later the page.
    QWidget* Place() const { return FPage ? FPage.data() : FStandIn.data(); }
    // The page, made on the first ask.
    QWidget* Page();
    // The page when it was made; null before.
    QWidget* MadePage() const { return FPage; }
    // Whether the page's tab is the current one.
    bool IsCurrent() const;

private:
    QTabWidget* FTabs;
    std::function<QWidget*(QTabWidget*)> FMake;
    std::function<void(QWidget*)> FMade;
    QPointer<QWidget> FStandIn;
    QPointer<QWidget> FPage;
};

}  // namespace qv::project_window
