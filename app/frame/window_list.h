#pragma once
// The window list of the main window: one entry per shown window (the regulation documents,
// the start page, every document window), the numbering that each document window keeps of
// its own entry, and the images that tell modified documents apart. Plain logic, so the
// rules are tested without a frame; TMainDlg shows the entries on its "窗口" toolbar.

#include <QList>
#include <QString>

class QWidget;

namespace qv::app {

// Document kinds of the windows the main window hosts.
enum TChildKind : int {
    ckStartPage = 0,
    ckProject = 1,
    ckBillLibrary = 2,
    ckRationLibrary = 3,
    ckBasicLibrary = 4,
    ckOther = 5,
    ckRuleFile = 6,
};

// What the main window reads of (and writes into) each of its child windows. The document
// window base implements it; the main window finds it on the frame's sub-window or on the
// widget inside it.
class IMainChildwin {
public:
    virtual ~IMainChildwin() = default;
    virtual int GetFileKind() const = 0;
    virtual int GetWindowListIndex() const = 0;
    virtual void SetWindowListIndex(int index) = 0;
    // The list caption of a document window; the window caption of the start page.
    virtual QString WindowListCaption() const = 0;
    // The document's path ("未命名." + extension while it was never saved); empty without one.
    virtual QString GetFileName() const = 0;
    virtual bool IsSaving() const = 0;
    virtual bool IsModified() const = 0;
    virtual bool IsReadOnly() const { return false; }
    // A project whose file rule asks for the structure selector (several unit projects).
    virtual bool IsMultiProject() const { return false; }
    // The edition code of the document's version record; empty without a document.
    virtual QString EditionCode() const { return {}; }
    // Lays the window out again after it came to the front.
    virtual void RelayoutWindow() {}
    // The window's own close question (saving a modified document); true when it may go.
    virtual bool CloseQuery() { return true; }
};

// Images of the entries in the main image list.
enum : int {
    wiDocument = 16,
    wiDocumentModified = 17,
    wiStartPage = 18,
    wiRuleFile = 23,
};

enum class TWinEntryKind { RuleFile, StartPage, Document };

struct TWinListEntry {
    TWinEntryKind Kind = TWinEntryKind::Document;
    // The window the entry stands for; null for the regulation entry while its browser was
    // never opened.
    IMainChildwin* Window = nullptr;
    QString Caption;
    int ImageIndex = wiDocument;
    bool Checked = false;
};

class TWindowList {
public:
    // Rebuilds every entry. children: the frame's child windows from the front one (the
    // active window) to the back one. The regulation entry comes first when the regulation
    // folder has its index; then the first start page; then the document windows from the
    // back one to the front one. Each window with an entry takes the entry's position.
    void Rebuild(bool hasRuleFile, IMainChildwin* ruleFileWin,
                 const QList<IMainChildwin*>& children);

    int Count() const { return static_cast<int>(FEntries.size()); }
    const TWinListEntry& Entry(int index) const { return FEntries.at(index); }
    bool IsValidIndex(int index) const { return index >= 0 && index < Count(); }
    int IndexOf(const IMainChildwin* window) const;
    int CheckedIndex() const;

    // Checks one entry and clears the others; false for an index outside the list.
    bool Check(int index);
    bool SetCaption(int index, const QString& caption);
    // The regulation browser opened: its entry now stands for it.
    void SetRuleFileWindow(IMainChildwin* window);

    // A document window closed: its entry goes and every later window takes its new
    // position. False (nothing changed) for an index outside the list. startPageDue tells
    // whether exactly two entries remain, when the start page is to be shown.
    bool Remove(int index, bool* startPageDue = nullptr);

    // Every document entry takes the image of its document's modified state.
    void UpdateModifiedImages();

private:
    QList<TWinListEntry> FEntries;
};

}  // namespace qv::app
