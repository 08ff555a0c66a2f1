/*
 * Builds the main window's menu row, menus and toolbars from the shared action list, and later
 * decides which menus have enough in them to be shown. BuildMainMenus looks commands up by name
 * through TMenuBuilder and stores the pieces in a TMainMenus, so the action list must hold its
 * actions before the call. A QAction placed in several menus and bars has one enabled, checked and
 * visible state in all of them. UpdatePluginItemVisibility sets single items, while HideEmptyMenus
 * and ShowTopMenusWithItems count the visible items, so the counting has to come after the item
 * changes.
 */
#include "app/frame/main_menus.h"

#include "app/frame/action_list.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace qv::app {

namespace {

const char* const kTagProperty = "qvItemTag";

// A menu of the frame's menu bar. A menu disabled or enabled with its window (the wait window
// does both for every long step) sets its entry in the bar to match, and that would lay the
// bar out again for every menu and enable entries disabled on purpose; the bar goes with the
// window and draws every entry disabled meanwhile. The menu's own state still sets its entry.
class TFrameMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    // Tells a change inherited from the parent from one made on the menu itself. Window disabled:
    // the menu is off without WA_ForceDisabled and its parent is off, so the flag is set and QMenu
    // is bypassed. Window enabled again: the flag is still set, so QMenu is bypassed once more and
    // the flag cleared. A direct setEnabled(false) sets WA_ForceDisabled and reaches QMenu, which
    // updates the bar entry.
    void changeEvent(QEvent* AEvent) override {
        if (AEvent->type() == QEvent::EnabledChange) {
            // On enabling, the widget's attributes no longer tell why it had been off, so the
            // answer comes from the flag stored when it was disabled.
            const bool withParent = isEnabled() ? FFollowedParent
                                                : !testAttribute(Qt::WA_ForceDisabled) && parentWidget() &&
                                                      !parentWidget()->isEnabled();
            // Set only while the menu is off because of its parent; the matching enable clears it,
            // so a later direct change is not mistaken for an inherited one.
            FFollowedParent = !isEnabled() && withParent;
            if (withParent) {
                // Calling QWidget's handler skips just QMenu's step of copying the menu's state to
                // its menuAction(); the base widget handling still runs.
                QWidget::changeEvent(AEvent);
                return;
            }
        }
        QMenu::changeEvent(AEvent);
    }

private:
    // Remembers, from a disable to the next enable, that the menu went off with its parent.
    bool FFollowedParent = false;
};

// Short-lived helper over the action list. It keeps only a reference, and the connections it makes
// capture the actions and not the builder, so they go on working after it is gone.
class TMenuBuilder {
public:
    explicit TMenuBuilder(TActionList& list) : FList(list) {}

    // An unknown name stops a debug build at the assertion with that name; where assertions are
    // compiled out the result is null, which add() and addAs() skip, leaving the item out.
    QAction* action(const char* name) const {
        QAction* a = FList.Action(QLatin1String(name));
        Q_ASSERT_X(a, "TMenuBuilder", name);
        return a;
    }
    void add(QWidget* to, const char* name) const {
        if (QAction* a = action(name))
            to->addAction(a);
    }
    void add(QWidget* to, std::initializer_list<const char*> names) const {
        for (const char* n : names)
            add(to, n);
    }
    // An item with a caption of its own that follows its action's state and runs it.
    QAction* addAs(QMenu* to, const char* name, const QString& caption) const {
        QAction* source = action(name);
        if (!source)
            return nullptr;
        // The menu owns this second action. A separate one is needed because a caption belongs to
        // the QAction: changing it on the source would change it wherever the source is shown.
        auto* item = new QAction(caption, to);
        item->setObjectName(source->objectName() + QStringLiteral("_item"));
        // Copies state but neither the caption, which stays the item's own, nor the shortcut,
        // which Qt would treat as ambiguous on two active actions. Checkability goes before the
        // check mark, as an item that is not checkable cannot show one.
        auto sync = [item, source] {
            item->setEnabled(source->isEnabled());
            item->setVisible(source->isVisible());
            item->setCheckable(source->isCheckable());
            item->setChecked(source->isChecked());
            item->setIcon(source->icon());
            item->setToolTip(source->toolTip());
            item->setStatusTip(source->statusTip());
        };
        sync();
        // The item is the context object, so the connection ends with it and sync never touches a
        // deleted item.
        QObject::connect(source, &QAction::changed, item, sync);
        // Clicking a checkable item toggles the item first and then the source; the source's
        // changed signal brings both back to the same state. There is no loop, since setChecked()
        // does not emit triggered.
        QObject::connect(item, &QAction::triggered, source, [source] { source->trigger(); });
        to->addAction(item);
        return item;
    }
    // The parent owns the menu, because addMenu() takes no ownership; it also decides whether the
    // menu becomes an entry of the bar or a nested submenu.
    static QMenu* sub(QWidget* parent, const QString& title, const char* objectName) {
        auto* m = new TFrameMenu(title, parent);
        m->setObjectName(QLatin1String(objectName));
        if (auto* bar = qobject_cast<QMenuBar*>(parent))
            bar->addMenu(m);
        else if (auto* menu = qobject_cast<QMenu*>(parent))
            menu->addMenu(m);
        return m;
    }

private:
    TActionList& FList;
};

// Toolbars line up in the order of these calls, so the order in BuildMainMenus is the order on
// screen.
QToolBar* fixedToolBar(QMainWindow& window, const QString& title, const char* name) {
    auto* bar = new QToolBar(title, &window);
    bar->setObjectName(QLatin1String(name));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setAllowedAreas(Qt::TopToolBarArea);
    window.addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

// The button exists only once the action has been added to the bar. Null for an action that is not
// there or is shown by another kind of widget, so callers test the result.
QToolButton* buttonOf(QToolBar* bar, QAction* action) {
    return qobject_cast<QToolButton*>(bar->widgetForAction(action));
}

// A direct item that counts for the empty-menu rules: a visible command, not a submenu or a
// separator.
bool isVisibleCommand(const QAction* a) {
    // Submenus do not count towards their parent: a menu holding nothing but a submenu with three
    // visible commands has a count of 0.
    return a->isVisible() && !a->isSeparator() && !a->menu();
}

int visibleCommands(const QMenu* menu) {
    int n = 0;
    for (const QAction* a : menu->actions())
        n += isVisibleCommand(a) ? 1 : 0;
    return n;
}

// Shows or hides every nested submenu by its own count and returns this menu's count.
int hideEmptyWalk(QMenu* menu) {
    // Hidden submenus are walked too, so one that has regained a visible command is shown again.
    // The nested count decides only the nested entry and is not added to this menu's count.
    for (QAction* a : menu->actions())
        if (QMenu* nested = a->menu())
            a->setVisible(hideEmptyWalk(nested) > 0);
    return visibleCommands(menu);
}

// Entries of the bar without a menu are left out, and a null bar gives an empty list, which makes
// both callers do nothing.
QList<QMenu*> topMenus(QMenuBar* bar) {
    QList<QMenu*> out;
    if (!bar)
        return out;
    for (QAction* a : bar->actions())
        if (QMenu* m = a->menu())
            out.append(m);
    return out;
}

// False once an item names no plug-in: the walk ends there.
bool pluginWalk(QMenu* menu, const QString& edition, const TPluginItemLookup& lookup) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (QMenu* nested = a->menu()) {
            // A stop inside a submenu ends the whole walk, not just that submenu.
            if (!pluginWalk(nested, edition, lookup))
                return false;
            continue;
        }
        // Made anew for each item, so products or an action found for one item cannot carry over
        // to the next.
        TPluginItemInfo info;
        // With items A, B and C where the lookup does not know B, A has been updated while B, C
        // and whatever follows keep the visibility they had. An empty lookup stops at the first
        // command.
        if (!lookup || !lookup(MenuItemTag(a), info))
            return false;
        // An empty product list means every edition; otherwise one match, whatever its case, is
        // enough.
        bool listed = info.Products.isEmpty();
        for (const QString& p : info.Products)
            listed = listed || p.compare(edition, Qt::CaseInsensitive) == 0;
        // The plug-in's own action when the lookup names it: a command of the menu whose
        // tag happens to match a plug-in's index keeps its visibility.
        (info.Action ? info.Action : a)->setVisible(listed);
    }
    return true;
}

}  // namespace

// The tag lives in a dynamic property of the action. A null item and an item never tagged both
// give 0, so 0 cannot be told from a tag that was set to 0.
int MenuItemTag(const QAction* item) {
    return item ? item->property(kTagProperty).toInt() : 0;
}

void SetMenuItemTag(QAction* item, int tag) {
    if (item)
        item->setProperty(kTagProperty, tag);
}

// Fills m with pointers to widgets and actions that m does not own: the widgets belong to the
// window through their parents.
void BuildMainMenus(QMainWindow& window, TActionList& list, TMainMenus& m) {
    TMenuBuilder b(list);
    // The menu row holds the menu bar and, at its right end, the online help and the
    // account link. They sit beside the bar rather than in its corner, which the toolkit
    // gives to the buttons of a maximised document window.
    auto* row = new QWidget(&window);
    row->setObjectName(QStringLiteral("tbxtlbrMainRow"));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 4, 0);
    rowLayout->setSpacing(4);
    auto* bar = new QMenuBar(row);
    bar->setObjectName(QStringLiteral("tbxtlbrMain"));
    bar->setWindowTitle(QStringLiteral("主菜单"));
    // The stretch of 1 gives the bar all the spare width, which pushes the widgets added later to
    // the right end.
    rowLayout->addWidget(bar, 1);
    window.setMenuWidget(row);
    m.tbxtlbrMain = bar;

    // 1. Files.
    QMenu* file = m.tbxsbmntmFile = TMenuBuilder::sub(bar, QStringLiteral("文件(&F)"), "tbxsbmntmFile");
    b.add(file, {"actfile_new", "actfile_open", "actfile_save"});
    m.tbxsbmntmSaveAs = TMenuBuilder::sub(file, QStringLiteral("另存"), "tbxsbmntmSaveAs");
    b.add(m.tbxsbmntmSaveAs, "actfile_saveto");
    // These entries use addAs because their captions differ from those of their actions; the plain
    // add() shows an action under its own text.
    b.addAs(m.tbxsbmntmSaveAs, "actfile_savetobyversion", QStringLiteral("另存低版本"));
    b.addAs(m.tbxsbmntmSaveAs, "actfile_savetocommonproject", QStringLiteral("云工程另存为普通工程"));
    file->addSeparator();
    b.addAs(file, "actFile_ChangeTaxProTemplate", QStringLiteral("营业税转增值税"));
    b.add(file, {"actfile_openbackupfile", "actfile_openbadfile", "actFile_ChangeProjectTemplate",
                 "actfile_ProjectComparisonAndAnalysis", "actFile_MergerProject",
                 "actFile_ImportVsBudgetfir", "actfile_OpenYssOrXomq", "actFile_importbudget2003",
                 "actfile_Importbudget2007", "actfile_DremProject",
                 "actfile_SetPasswd"});
    m.tbxsbmntmAdjustPrice = TMenuBuilder::sub(file, QStringLiteral("统一调价"), "tbxsbmntmAdjustPrice");
    b.add(m.tbxsbmntmAdjustPrice, {"actfile_BasicNodeRateProject", "actfile_BasicNodePriceProject"});
    m.tbxsbmntmFileIndexTable =
        TMenuBuilder::sub(file, QStringLiteral("经济指标(&B)"), "tbxsbmntmFileIndexTable");
    b.add(m.tbxsbmntmFileIndexTable, {"actfile_CreateIndxTable", "actfile_CreateIndexByFileName",
                                      "actfile_IndexTableSaveto",
                                      "actfile_IndexTableWriteIndexNameOrDcNae"});
    file->addSeparator();
    m.HistoryAnchor = b.action("actFile_ClearHistoryFile");
    file->addAction(m.HistoryAnchor);
    file->addSeparator();
    b.add(file, "actfile_exit");

    // 2. The cloud.
    QMenu* joint = m.tbxsbmntmJoint = TMenuBuilder::sub(bar, QStringLiteral("Tesmor云(&X)"), "tbxsbmntmJoint");
    b.add(joint, {"actxt_UserLogin", "actxt_PassWord"});
    QMenu* group = m.tbxsbmntmWorkGroup =
        TMenuBuilder::sub(joint, QStringLiteral("个人空间"), "tbxsbmntmWorkGroup");
    m.tbxtmWorkGroup = group->addAction(QStringLiteral("个人空间"));
    m.tbxtmWorkGroup->setObjectName(QStringLiteral("tbxtmWorkGroup"));
    group->addSeparator();
    // While nothing stands between this separator and the one before it, QMenu by default draws
    // the two as one line.
    m.tbxsprtrtmAddWorkGroup = group->addSeparator();
    m.tbxsprtrtmAddWorkGroup->setObjectName(QStringLiteral("tbxsprtrtmAddWorkGroup"));
    b.add(group, "actxt_RefreshWorkGroup");
    joint->addSeparator();
    b.add(joint, {"actxtfile_New", "actxtfile_Open", "acttxt_UpdatetoSrv", "actxt_SetUserPower",
                  "acttxt_SubmitfromSrv", "actxt_loginPlat", "act_FeedBack"});
    joint->addSeparator();
    b.add(joint, "actxt_BillGroup");
    joint->addSeparator();
    b.add(joint, "actxt_diruploadfile");

    // 3. Project options; the submenu follows its action's enabled state.
    QAction* paramAction = b.action("act_Project_ShowParamMenu");
    QMenu* params = m.tbxsbmntmParams = TMenuBuilder::sub(bar, paramAction->text(), "tbxsbmntmParams");
    // Sets the bar entry and not the menu widget, so the menu itself stays enabled. That is why
    // TFrameMenu matters here: after a wait, QMenu's own handling would enable this entry even
    // with the action disabled. The caption is read once, when the menu is made.
    auto syncParams = [params, paramAction] { params->menuAction()->setEnabled(paramAction->isEnabled()); };
    syncParams();
    QObject::connect(paramAction, &QAction::changed, params, syncParams);
    b.add(params, "actProject_AutoCalc");
    m.tbxsbmntmLineNo = TMenuBuilder::sub(params, QStringLiteral("分部分项序号"), "tbxsbmntmLineNo");
    b.add(m.tbxsbmntmLineNo, {"actProject_ShowPartLienNo", "actProject_ShowBillLineNO",
                              "actProject_ShowRationLineNo"});
    m.tbxsbmntmLineNo->addSeparator();
    b.add(m.tbxsbmntmLineNo, {"actProject_LockLineNo", "actProject_UpdateLineNo"});
    b.add(params, {"actProject_AllowChangeRationPrice", "actPriject_SetCalcPosByAttrib"});
    params->addSeparator();
    b.add(params, {"actProject_AddRationAmountQ", "actProject_BillAmountPos",
                   "actProject_BillAutoincIdx", "actProject_ShowExchangeDlg", "actProject_UnData",
                   "actProject_BillZyDlg", "actProject_OneUnitEchange", "actProject_UnitExchange",
                   "actProject_LockBill", "actProject_IsChangeNameByExchange",
                   "actProject_AutoRowHeight", "actProject_SaveNameIndUnits",
                   "actProject_BillFixPriceAdjustAmount", "actProject_IsUseBudgetAmountvarCode"});
    params->addSeparator();
    b.add(params, "actProject_OtherParams");

    // 4. Tender and bid files.
    QMenu* tender = m.tbxsbmntmTender = TMenuBuilder::sub(bar, QStringLiteral("招标投标(&Z)"), "tbxsbmntmTender");
    b.add(tender, {"actTender_BuildTender", "actTender_ImportTenderFile", "actTender_ExportBidFile",
                   "actTender_UpdateTenderFile"});
    tender->addSeparator();
    b.add(tender, {"actTender_BasicNodesToExcel", "actTender_TenderFileInfo",
                   "actProject_LockTenderProject"});

    // 5. Index tables (hidden).
    QMenu* index = m.tbxsbmntmIndexTable =
        TMenuBuilder::sub(bar, QStringLiteral("经济指标(&B)"), "tbxsbmntmIndexTable");
    b.add(index, {"actfile_CreateIndxTable", "actfile_CreateIndexByFileName",
                  "actfile_IndexTableSaveto", "actfile_IndexTableWriteIndexNameOrDcNae"});
    // Holds only until ShowTopMenusWithItems or HideEmptyMenus runs, since both set the entry anew
    // from its visible commands.
    index->menuAction()->setVisible(false);

    // 6. Data interfaces: plug-ins add their items.
    m.tbxsbmntm3 = TMenuBuilder::sub(bar, QStringLiteral("数据接口(&D)"), "tbxsbmntm3");
    m.tbxsbmntm2 = TMenuBuilder::sub(m.tbxsbmntm3, QStringLiteral("其他数据接口"), "tbxsbmntm2");

    // 7. Tools.
    QMenu* tool = m.tbxsbmntmTool = TMenuBuilder::sub(bar, QStringLiteral("工具(&T)"), "tbxsbmntmTool");
    b.add(tool, "actTool_AppSetting");
    tool->addSeparator();
    b.add(tool, {"actTool_DataBase", "actTool_EditPricePack"});
    m.tbxsbmntmQuota = TMenuBuilder::sub(tool, QStringLiteral("企业定额"), "tbxsbmntmQuota");
    b.add(m.tbxsbmntmQuota, {"actTool_backupuserdata", "actTool_recoveruserData"});
    m.tbxsbmntmShortCut = TMenuBuilder::sub(tool, QStringLiteral("快捷键设置"), "tbxsbmntmShortCut");
    b.add(m.tbxsbmntmShortCut, {"actTool_ProjectShortCut", "actTool_MainShortCut"});
    b.add(tool, "actTool_TemplateEditor");

    // 8. Windows (hidden at start-up).
    QMenu* win = m.tbxsbmntm7 = TMenuBuilder::sub(bar, QStringLiteral("窗口(&W)"), "tbxsbmntm7");
    b.add(win, {"actwin_Close", "actwin_CloseAll", "WindowTileHorizontal1", "WindowTileVertical1"});
    win->addSeparator();

    // 9. Help.
    m.tbxsbmntmHelp = TMenuBuilder::sub(bar, QStringLiteral("帮助(&H)"), "tbxsbmntmHelp");
    b.add(m.tbxsbmntmHelp, {"actHelp_chm", "acthelp_Script", "actHelp_SoftVersion", "actHelp_DeDug", "actnet_Upgrade",
                            "actHelp_CompanyNet", "actHelp_About"});

    // 10. Right of the menus: the online help and the account link.
    m.btnHelpQQ = new QToolButton(row);
    m.btnHelpQQ->setDefaultAction(b.action("actHelp_QQ"));
    m.btnHelpQQ->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m.btnHelpQQ->setAutoRaise(true);
    m.tbxlnkAcountName = new QPushButton(row);
    m.tbxlnkAcountName->setObjectName(QStringLiteral("tbxlnkAcountName"));
    m.tbxlnkAcountName->setFlat(true);
    m.tbxlnkAcountName->setCursor(Qt::PointingHandCursor);
    m.tbxlnkAcountName->setStyleSheet(QStringLiteral("QPushButton { color: blue; border: none; text-align: right; }"));
    // With a fixed width, a longer or shorter account name does not move the help button or resize
    // the bar.
    m.tbxlnkAcountName->setFixedWidth(300);
    auto* line = new QFrame(row);
    line->setFrameShape(QFrame::VLine);
    rowLayout->addWidget(line);
    rowLayout->addWidget(m.btnHelpQQ);
    rowLayout->addWidget(m.tbxlnkAcountName);

    // Toolbars of the top dock, in one row.
    QToolBar* tb1 = m.tbxtlbr1 = fixedToolBar(window, QStringLiteral("工具栏"), "tbxtlbr1");
    b.add(tb1, {"actfile_new", "actfile_open", "actfile_save"});
    m.OpenDropDown = new QMenu(tb1);
    m.OpenDropDown->setObjectName(QStringLiteral("tbxmrlstHistoryFileDropDown"));
    if (QToolButton* open = buttonOf(tb1, b.action("actfile_open"))) {
        // The menu is set on the button and not on the action: the same action stands in the file
        // menu, where it would turn into a submenu entry. MenuButtonPopup keeps the click on the
        // button for opening and gives the menu its own arrow.
        open->setMenu(m.OpenDropDown);
        open->setPopupMode(QToolButton::MenuButtonPopup);
    }

    QToolBar* st = m.tbxtlbrStruct = fixedToolBar(window, QStringLiteral("项目结构"), "tbxtlbrStruct");
    m.tbxcmbxtmStructList = new QComboBox(st);
    m.tbxcmbxtmStructList->setObjectName(QStringLiteral("tbxcmbxtmStructList"));
    m.tbxcmbxtmStructList->setMinimumContentsLength(16);
    // The action returned for the embedded widget is kept because a toolbar shows or hides such a
    // widget through its action; setVisible() on the combo box itself does not work there.
    m.StructListItem = st->addWidget(m.tbxcmbxtmStructList);
    b.add(st, {"actPro_ShowStructTree", "actPro_ShowDataBrowser", "act_MovePrev", "act_MoveNext", "actFlow_Edit", "actFlow_Calc",
               "actFlow_Check"});
    for (const char* n : {"actFlow_Edit", "actFlow_Calc"})
        if (QToolButton* t = buttonOf(st, b.action(n)))
            t->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m.CalcDropDown = new QMenu(st);
    b.add(m.CalcDropDown, {"actFlow_Cale_Option", "actFlow_Check_view"});
    if (QToolButton* calc = buttonOf(st, b.action("actFlow_Calc"))) {
        calc->setMenu(m.CalcDropDown);
        calc->setPopupMode(QToolButton::MenuButtonPopup);
    }
    st->addSeparator();
    m.tbxdtmNrvSearch = new QLineEdit(st);
    m.tbxdtmNrvSearch->setObjectName(QStringLiteral("tbxdtmNrvSearch"));
    m.tbxdtmNrvSearch->setFixedWidth(100);
    st->addWidget(m.tbxdtmNrvSearch);
    b.add(st, "actxt_nrvsearch");
    if (QToolButton* t = buttonOf(st, b.action("actxt_nrvsearch")))
        t->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    QToolBar* wl = m.tbxtlbrWinList = fixedToolBar(window, QStringLiteral("窗口"), "tbxtlbrWinList");
    wl->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m.tbxpmnWinList = new QMenu(wl);
    m.tbxpmnWinList->setObjectName(QStringLiteral("tbxpmnWinList"));
    b.add(m.tbxpmnWinList, {"actwin_Close", "actwin_CloseAll", "WindowTileHorizontal1",
                            "WindowTileVertical1"});
    m.tbxpmnWinList->setDefaultAction(b.action("actwin_Close"));  // shown in bold
    // With this policy a right click emits the signal below, in place of the main window's own
    // menu for switching toolbars on and off.
    wl->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(wl, &QWidget::customContextMenuRequested, wl,
                     [wl, pm = m.tbxpmnWinList](const QPoint& at) { pm->popup(wl->mapToGlobal(at)); });

    m.tbxpmnIcon = new QMenu(&window);
    m.tbxpmnIcon->setObjectName(QStringLiteral("tbxpmnIcon"));
    b.add(m.tbxpmnIcon, "actHelp_About");
}

// Looks only at the direct commands of each top menu and leaves nested submenus as they are; it
// can show an entry again as well as hide it.
void ShowTopMenusWithItems(QMenuBar* bar) {
    for (QMenu* m : topMenus(bar))
        m->menuAction()->setVisible(visibleCommands(m) > 0);
}

// Unlike ShowTopMenusWithItems, this also sets every nested submenu, from the innermost outwards,
// before the top entry is decided.
void HideEmptyMenus(QMenuBar* bar) {
    for (QMenu* m : topMenus(bar))
        m->menuAction()->setVisible(hideEmptyWalk(m) > 0);
}

// Changes single items only. A submenu whose items have all been hidden here keeps its entry until
// HideEmptyMenus counts again.
void UpdatePluginItemVisibility(QMenu* menu, const QString& editionCode,
                                const TPluginItemLookup& lookup) {
    if (menu)
        pluginWalk(menu, editionCode.toUpper(), lookup);
}

}  // namespace qv::app
