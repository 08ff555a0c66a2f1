/*
 * Reads the XML plug-in descriptors of a folder into items and loads an item's library on demand.
 * Load clears the list and passes each plug-in element to readPlugin, which fills an item and
 * gives its action the item's index as tag. Libraries stay untouched until LoadPluginLibrary,
 * which takes its path from CheckPluginFile; Resolve works only between that call and the unload.
 * One list serves the whole run through PluginList.
 */
#include "app/plugins/plugin_list.h"

#include "app/plugins/plugin_file_check.h"
#include "app/system/budget_error.h"
#include "app/system/settings_xml.h"
#include "platform/rtl/rtl.h"

#include <QAction>
#include <QDir>
#include <QLibrary>

namespace qv::app {

namespace {

TPluginList* gPluginList = nullptr;

bool sameText(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A descriptor's Boolean: true when it begins with T or Y, false with F or N (either case).
bool readFlag(const TXmlElement* e, bool fallback, const QString& where) {
    // Only the first letter counts: "yes" and "T" are true, "no" is false. Empty text or "1" is
    // logged and gives the fallback.
    const QString t = e->Text().trimmed();
    const QChar c = t.isEmpty() ? QChar() : t.at(0).toUpper();
    if (c == u'T' || c == u'Y')
        return true;
    if (c == u'F' || c == u'N')
        return false;
    WriteDebugLog(QStringLiteral("插件描述%1: <%2>不是逻辑值\"%3\"").arg(where, e->Name(), t));
    return fallback;
}

int readNumber(const TXmlElement* e, int fallback, const QString& where) {
    qint32 v = 0;
    if (rtl::TryStrToInt(e->Text().trimmed(), v))
        return v;
    WriteDebugLog(QStringLiteral("插件描述%1: <%2>不是整数\"%3\"").arg(where, e->Name(), e->Text()));
    return fallback;
}

// The quiet form of readNumber, for attributes: text that is no integer gives 0 without a log
// entry.
int readNumberText(const QString& text) {
    qint32 v = 0;
    return rtl::TryStrToInt(text.trimmed(), v) ? v : 0;
}

}  // namespace

// The function name for a descriptor without one. For style 0 a template outranks the open
// project, so both flags set give "LoadPluginDll3". Styles not listed get an empty name, for which
// Resolve returns nullptr.
QString DefaultPluginFunction(int AStyle, bool AOpenProject, bool ASelectTemplate) {
    if (AStyle == 5)
        return QStringLiteral("LoadPluginDll4");
    if (AStyle == 7)
        return QStringLiteral("LoadPluginDllPricePack");
    if (AStyle != 0)
        return {};
    if (ASelectTemplate)
        return QStringLiteral("LoadPluginDll3");
    return AOpenProject ? QStringLiteral("LoadPluginDllEx") : QStringLiteral("LoadPluginDll2");
}

// ---- TPluginItem ------------------------------------------------------------------------

TPluginItem::TPluginItem(TPluginList* AList) : FList(AList), FAction(std::make_unique<QAction>()) {}

// Needed because destroying a QLibrary does not unload the library it loaded.
TPluginItem::~TPluginItem() { UnloadPluginLibrary(); }

// Loading twice is harmless: a loaded item returns true at once. Failures are only logged here;
// messages to the user are up to the caller.
bool TPluginItem::LoadPluginLibrary() {
    if (IsLoaded())
        return true;
    if (!FList)
        return false;
    QString reason;
    const QString path = CheckPluginFile(FList->Folder(), Dll, &reason);
    if (path.isEmpty()) {
        WriteDebugLog(QStringLiteral("插件%1(%2)不加载: %3").arg(Name, Dll, reason));
        return false;
    }
    // Held in a local until it has loaded, so a failed attempt leaves FLibrary as it was.
    auto lib = std::make_unique<QLibrary>(path);
    if (!lib->load()) {
        WriteDebugLog(QStringLiteral("插件%1(%2)加载失败: %3").arg(Name, path, lib->errorString()));
        return false;
    }
    FLibrary = std::move(lib);
    return true;
}

// May be called at any time, also with nothing loaded. Pointers obtained from Resolve must not be
// used afterwards.
void TPluginItem::UnloadPluginLibrary() {
    if (FLibrary) {
        FLibrary->unload();
        FLibrary.reset();
    }
}

bool TPluginItem::IsLoaded() const { return FLibrary && FLibrary->isLoaded(); }

// The caller must cast the result to the function's real type; nothing checks it here.
void* TPluginItem::Resolve(const QString& AName) const {
    if (!IsLoaded() || AName.isEmpty())
        return nullptr;
    return reinterpret_cast<void*>(FLibrary->resolve(AName.toLatin1().constData()));
}

// A plain join that need not exist on disk; loading uses the resolved path instead.
QString TPluginItem::GetFilePath() const {
    return FList ? FList->Folder() + QLatin1Char('/') + Dll : Dll;
}

// An item that names no products fits all of them.
bool TPluginItem::SupportsProduct(const QString& AProduct) const {
    return Products.isEmpty() || Products.contains(AProduct, Qt::CaseInsensitive);
}

// ---- TPluginList ------------------------------------------------------------------------

TPluginList::TPluginList(const QString& AFolder) : FFolder(AFolder) {}
TPluginList::~TPluginList() = default;

// Destroys the items with their actions and unloads their libraries, so pointers from GetItem end
// here.
void TPluginList::Clear() {
    FItems.clear();
    FHasActionOverrides = false;
}

TPluginItem* TPluginList::GetItem(int AIndex) const {
    return AIndex >= 0 && AIndex < GetCount() ? FItems[static_cast<size_t>(AIndex)].get() : nullptr;
}

// Compares addresses, not names; an item of another list gives -1.
int TPluginList::IndexOf(const TPluginItem* AItem) const {
    for (int i = 0; i < GetCount(); ++i)
        if (FItems[static_cast<size_t>(i)].get() == AItem)
            return i;
    return -1;
}

QStringList TPluginList::Names() const {
    QStringList out;
    for (const auto& item : FItems)
        out << item->Name;
    return out;
}

void TPluginList::Load() {
    // Comes before the folder test, so a missing folder leaves an empty list, not the old one.
    Clear();
    QDir dir(FFolder);
    if (FFolder.isEmpty() || !dir.exists())
        return;
    // Sorting by name fixes the order of the items, and with it the indexes their actions carry.
    const QStringList files = dir.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden | QDir::System,
                                            QDir::Name);
    for (const QString& name : files) {
        const std::unique_ptr<TXmlElement> root = LoadXmlFile(dir.filePath(name));
        if (!root) {
            WriteDebugLog(QStringLiteral("插件描述%1不是有效的XML文件").arg(name));
            continue;
        }
        // A file holds either many plug-ins under one list element or a single one as its root;
        // any other root is read as a plug-in.
        if (sameText(root->Name(), "pluginlist")) {
            for (int i = 0; i < root->ChildCount(); ++i)
                if (sameText(root->Child(i)->Name(), "plugin"))
                    readPlugin(*root->Child(i));
        } else {
            readPlugin(*root);
        }
    }
}

// An absent element leaves the item's initial value, while a number that can't be read becomes 0.
// Style and template flag must be read before the function name, whose default depends on them.
void TPluginList::readPlugin(const TXmlElement& e) {
    auto item = std::make_unique<TPluginItem>(this);
    TPluginItem& p = *item;
    const QString where = e.Name();
    if (const TXmlElement* x = e.Find(QStringLiteral("name")))
        p.Name = x->Text();
    if (const TXmlElement* x = e.Find(QStringLiteral("enable")))
        p.Enable = readNumber(x, 0, where);
    if (const TXmlElement* x = e.Find(QStringLiteral("interfacever")))
        p.InterfaceVer = readNumber(x, 0, where);
    if (const TXmlElement* x = e.Find(QStringLiteral("dll")))
        p.Dll = x->Text();
    if (const TXmlElement* x = e.Find(QStringLiteral("style")))
        p.Style = readNumber(x, 0, where);
    if (const TXmlElement* x = e.Find(QStringLiteral("selecttemplate")))
        p.SelectTemplate = readFlag(x, false, where);
    // An element that is present wins even when empty; the default applies only when it is absent.
    if (const TXmlElement* x = e.Find(QStringLiteral("funcname"))) {
        p.FuncName = x->Text();
        p.FuncStyle = readNumberText(x->Attr(QStringLiteral("style")));
    } else {
        p.FuncName = DefaultPluginFunction(p.Style, p.WorksOnOpenProject(), p.SelectTemplate);
    }
    if (const TXmlElement* x = e.Find(QStringLiteral("actionname")))
        p.ActionName = x->Text();
    // One such item sets the flag for the whole list; Clear resets it.
    if (!p.ActionName.isEmpty() && (p.Style == 2 || p.Style == 3))
        FHasActionOverrides = true;
    if (const TXmlElement* x = e.Find(QStringLiteral("actionenable")))
        p.ActionEnable = x->Text();
    if (const TXmlElement* x = e.Find(QStringLiteral("product")))
        for (int i = 0; i < x->ChildCount(); ++i)
            p.Products << x->Child(i)->Text();
    if (const TXmlElement* m = e.Find(QStringLiteral("menu"))) {
        if (const TXmlElement* x = m->Find(QStringLiteral("parent"))) {
            p.MenuParent = x->Text();
            p.MenuParentCode = x->Attr(QStringLiteral("code"));
        }
        if (const TXmlElement* x = m->Find(QStringLiteral("move")))
            p.MenuMove = readFlag(x, false, where);
        if (const TXmlElement* x = m->Find(QStringLiteral("childindex")))
            p.MenuChildIndex = readNumber(x, 0, where);
        if (const TXmlElement* x = m->Find(QStringLiteral("subchild"))) {
            p.MenuSubChild = x->Text();
            p.MenuSubChildIndex = readNumberText(x->Attr(QStringLiteral("index")));
        }
    }
    // The mere presence of this element makes the item a tool; its parent fields are emptied first
    // so that only values given here count.
    if (const TXmlElement* t = e.Find(QStringLiteral("tool"))) {
        p.Tool = true;
        p.ToolParentCode.clear();
        p.ToolParent.clear();
        if (const TXmlElement* x = t->Find(QStringLiteral("parent"))) {
            p.ToolParentCode = x->Attr(QStringLiteral("code"));
            p.ToolParent = x->Text();
        }
        if (const TXmlElement* x = t->Find(QStringLiteral("childindex")))
            p.ToolChildIndex = readNumber(x, 0, where);
    }
    p.Action()->setText(p.Name);
    // The item isn't in the list yet, so the count equals its future index: the third item becomes
    // "plugin_2" with tag 2.
    p.Action()->setObjectName(QStringLiteral("plugin_%1").arg(GetCount()));
    p.Action()->setData(GetCount());  // the action's tag: the item's index
    FItems.push_back(std::move(item));
}

// ---- the list of the run ----------------------------------------------------------------

TPluginList* PluginList() { return gPluginList; }

void CreatePluginList(const QString& AFolder) {
    // Frees the former list first, which invalidates its items. The new list stays empty until
    // Load is called.
    FreePluginList();
    gPluginList = new TPluginList(AFolder);
}

void FreePluginList() {
    delete gPluginList;
    // Reset so that PluginList returns null afterwards and a second call does nothing.
    gPluginList = nullptr;
}

}  // namespace qv::app
