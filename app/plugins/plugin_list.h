#pragma once
// The plug-ins of the tools folder: one item per plug-in described by the XML descriptors
// there, in the order they were read. An item loads its library only for the time of one
// call; the library file must pass the plug-in file check first.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QLibrary;

namespace qv::app {

class TPluginList;
class TXmlElement;

class TPluginItem {
public:
    explicit TPluginItem(TPluginList* AList);
    ~TPluginItem();
    TPluginItem(const TPluginItem&) = delete;
    TPluginItem& operator=(const TPluginItem&) = delete;

    // True when loaded already; false without a list or when the file fails the plug-in file
    // check (the reason is logged) or does not load.
    bool LoadPluginLibrary();
    void UnloadPluginLibrary();
    bool IsLoaded() const;
    // A function of the loaded library; null when it is not loaded or does not export it.
    void* Resolve(const QString& AName) const;
    // The folder, "/" and the dll value; the bare dll value without a list.
    QString GetFilePath() const;
    bool SupportsProduct(const QString& AProduct) const;
    bool HasProducts() const { return !Products.isEmpty(); }
    // The open-project flag of the enable flags.
    bool WorksOnOpenProject() const { return (Enable & 2) != 0; }
    TPluginList* List() const { return FList; }
    QAction* Action() const { return FAction.get(); }

    QString Name;
    int Enable = 0;
    int InterfaceVer = 0;
    QString Dll;
    int Style = 0;
    bool SelectTemplate = false;
    QStringList Products;
    QString MenuParent;
    bool MenuMove = false;
    int MenuChildIndex = 0;
    QString MenuSubChild;
    int MenuSubChildIndex = 0;
    QString FuncName;
    QString MenuParentCode;
    int FuncStyle = 0;  // the style attribute of funcname: the project window's call forms
    QString ActionName;
    QString ActionEnable;
    bool Tool = false;
    int ToolChildIndex = 0;
    QString ToolParentCode;
    QString ToolParent;

private:
    TPluginList* FList;
    std::unique_ptr<QLibrary> FLibrary;
    std::unique_ptr<QAction> FAction;
};

class TPluginList {
public:
    explicit TPluginList(const QString& AFolder);
    ~TPluginList();

    // Reads every "*.xml" of the folder; a descriptor that does not parse is logged and skipped.
    void Load();
    void Clear();
    int GetCount() const { return static_cast<int>(FItems.size()); }
    TPluginItem* GetItem(int AIndex) const;
    int IndexOf(const TPluginItem* AItem) const;
    QString Folder() const { return FFolder; }
    // True once an item with an action name and style 2 or 3 was read.
    bool HasActionOverrides() const { return FHasActionOverrides; }
    // Every item's name in list order (the script host matches names against it).
    QStringList Names() const;

private:
    void readPlugin(const TXmlElement& AElement);

    QString FFolder;
    std::vector<std::unique_ptr<TPluginItem>> FItems;
    bool FHasActionOverrides = false;
};

// The entry function a descriptor without funcname gets.
QString DefaultPluginFunction(int AStyle, bool AOpenProject, bool ASelectTemplate);

// The plug-in list of the run (null before it is created and after it is freed).
TPluginList* PluginList();
void CreatePluginList(const QString& AFolder);
void FreePluginList();

}  // namespace qv::app
