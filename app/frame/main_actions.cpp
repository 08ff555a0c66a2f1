/*
 * Holds the main window's commands as one constant table and turns its rows into QAction objects.
 * CreateMainActions walks the table once and gives the list an action per row with its start
 * state; PendingMainActions walks the same table and returns the names of the rows that carry one
 * flag. A row is plain data: handlers and update rules are attached later by name through the
 * action list, so the name is the key that ties a row to its behaviour.
 */
#include "app/frame/main_actions.h"

#include "app/frame/action_list.h"

#include <QAction>
#include <QKeySequence>

namespace qv::app {

namespace {

// Bits that are combined in a row's Flags. The values are distinct powers of two, so a further
// flag takes the next free bit, 32. fPending and fDisabled both make the action start disabled;
// the difference is that fPending also puts the name into the result of PendingMainActions.
enum : unsigned {
    fPending = 1,    // disabled until its update rule finds what it works on
    fCheck = 2,      // carries a check mark
    fChecked = 4,    // starts checked
    fHidden = 8,     // executed only by the program, never shown
    fDisabled = 16,  // disabled in the form (enabled later by its own update rule)
};

// One row of the table. The pointers refer to string literals, so nothing is owned or freed, and
// an absent shortcut or hint is written as "" and not as null. Captions, categories and hints are
// decoded as UTF-8, while Name and Shortcut are read as Latin-1 and therefore have to stay plain
// ASCII.
struct TMainAction {
    const char* Name;
    const char* Caption;
    const char* Category;
    const char* Shortcut;  // portable text, "" for none
    unsigned Flags;
    // Stored with the action through the list's SetTag. The frame's window switch reads it back: 0
    // means the start page and another value the regulation window, which is why
    // actWindow_RuleFile carries 1 and actWindow_StartWin 0.
    int Tag;
    const char* Hint;
};

// The categories are spelled once here so that the rows of a group carry identical text. The
// string goes to the list unchanged, with its leading number or dashes; nothing in the two
// functions below interprets it.
const char* const cFile = "1、文件";
const char* const cParams = "2、工程参数";
const char* const cTender = "3、招标投标";
const char* const cTool = "5、工具";
const char* const cHelp = "6、帮助";
const char* const cBar8 = "8、工具栏";
const char* const cCloud = "10.Tesmor云";
const char* const cBar11 = "11、工具栏";
const char* const cNet = "--4、网络";
const char* const cWin = "--7、窗口";
const char* const cData = "--9、数据维护";
const char* const cIndex = "--12、经济指标";
const char* const cOther = "--其他";

// Short form that keeps the rows narrow. On actPro_ShowStructTree, P | fCheck | fChecked gives 1 +
// 2 + 4 = 7: the command starts disabled, can be checked and is checked.
constexpr unsigned P = fPending;
constexpr unsigned PC = fPending | fCheck;

// The order of the rows is the order in which the list receives the actions. Keep a name letter
// for letter as the calls that use it write it, mixed case included: actfile_save stands beside
// actFile_ClearHistoryFile. Renaming a row means renaming it in the SetExecute, SetUpdate, Action
// and Execute calls too.
const TMainAction kMainActions[] = {
    // Files: opening and saving.
    {"actfile_new", "新建", cFile, "Ctrl+N", 0, 0, ""},
    {"actfile_open", "打开", cFile, "Ctrl+O", 0, 0, ""},
    {"actfile_save", "保存", cFile, "Ctrl+S", 0, 0, ""},
    {"actfile_saveto", "另存为", cFile, "F12", 0, 0, ""},
    {"actfile_savetobyversion", "另存为低版本文件", cFile, "", 0, 0, ""},
    {"actfile_openbackupfile", "恢复备份文件", cFile, "", 0, 0, ""},
    {"actfile_OpenYssOrXomq", "导入Marquel2.2及以上工程", cFile, "", 0, 0, ""},
    {"actfile_SetPasswd", "设置工程密码", cFile, "", P, 0, ""},
    {"actFile_ClearHistoryFile", "清空最近使用的文件", cFile, "", 0, 0, ""},
    // Files: project conversions and tools.
    {"actFile_MergerProject", "合并工程文件", cFile, "", 0, 0, ""},
    {"actFile_ChangeProjectTemplate", "替换工程模板", cFile, "", 0, 0, ""},
    {"actFile_ImportVsBudgetfir", "导入送审文件", cFile, "", 0, 0, ""},
    {"actfile_DremProject", "调整理想造价", cFile, "", fDisabled, 0, ""},
    {"actFile_ChangeTaxProTemplate", "营业税转增值税", cFile, "", 0, 0, ""},
    {"actfile_BasicNodeRateProject", "人材机含量调整", cFile, "", fDisabled, 0, ""},
    {"actfile_BasicNodePriceProject", "人材机单价调整", cFile, "", fDisabled, 0, ""},
    {"actfile_ProjectComparisonAndAnalysis", "工程对比分析", cFile, "", 0, 0, ""},
    {"actfile_savetocommonproject", "另存为普通工程", cFile, "", fHidden, 0, ""},
    {"actfile_exit", "退出", cFile, "Alt+F4", 0, 0, ""},
    // Project options.
    {"act_Project_ShowParamMenu", "工程参数(&R)", cParams, "", fDisabled, 0, ""},
    {"actProject_AutoCalc", "工程自动计算", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_ShowPartLienNo", "分部参与排序", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_ShowBillLineNO", "清单参与排序", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_ShowRationLineNo", "定额参与排序", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_UpdateLineNo", "刷新序号", cParams, "", fDisabled, 0, ""},
    {"actProject_LockLineNo", "锁定序号", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_AllowChangeRationPrice", "允许修改定额价", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_ShowExchangeDlg", "换算窗   录入定额时弹出换算窗口", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_UnitExchange", "单位换   定额工程量自动除定额单位量", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_OneUnitEchange", "1单位    将定额单位和含量转换为自然单位", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_AddRationAmountQ", "Q变量    定额与清单单位相同时使用清单工程量", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_BillAmountPos", "量小数   按国标规范保留清单工程量小数位", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_UnData", "模板窗   录入混凝土定额时弹出模板自动计算窗口", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_AutoRowHeight", "自动折行 名称、特征折行显示", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_LockBill", "锁清单   锁定清单", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_BillZyDlg", "指引窗    录入清单时弹出清单指引窗口", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_SaveNameIndUnits", "保名特单 替换清单或定额时保存名称、特征、单位", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_BillFixPriceAdjustAmount", "定价调量 修改清单工程量时清单单价保持不变", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_BillAutoincIdx", "顺序号   增加清单三位排序流水号", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_IsChangeNameByExchange", "换材料名 将换算后的材料名称添加至定额名称后", cParams, "", fCheck | fDisabled, 0, ""},
    {"actProject_IsUseBudgetAmountvarCode", "启用变量 使用工程量变量，请在列设置中将变量列显示打勾", cParams, "", fCheck | fDisabled, 0, ""},
    {"actPriject_SetCalcPosByAttrib", "计算精度设置...", cParams, "", fDisabled, 0, ""},
    {"actProject_OtherParams", "其他参数", cParams, "", fDisabled, 0, ""},
    // Tender and bid files.
    {"actTender_BuildTender", "生成招标项目", cTender, "", fDisabled, 0, ""},
    {"actTender_ImportTenderFile", "导入招标文件", cTender, "", 0, 0, ""},
    {"actTender_ExportBidFile", "生成组价文件", cTender, "", fDisabled, 0, ""},
    {"actTender_UpdateTenderFile", "更新招标文件", cTender, "", 0, 0, ""},
    {"actTender_TenderFileInfo", "招标文件版本信息...", cTender, "", fDisabled, 0, ""},
    {"actTender_BasicNodesToExcel", "招标要求材料导出到Excel", cTender, "", fDisabled, 0, ""},
    {"actProject_LockTenderProject", "解锁招标文件", cTender, "", fCheck | fDisabled, 0, ""},
    // Tools.
    {"actTool_AppSetting", "系统选项", cTool, "", 0, 0, ""},
    {"actTool_DataBase", "数据库索引", cTool, "", 0, 0, "挂接数据库文件..."},
    {"actTool_MainShortCut", "主窗口快捷键", cTool, "", 0, 0, ""},
    {"actTool_ProjectShortCut", "工程快捷键", cTool, "", 0, 0, ""},
    {"actTool_EditPricePack", "信息价管理", cTool, "", fHidden, 0, ""},
    {"actTool_TemplateEditor", "编辑模板", cTool, "", fDisabled, 0, ""},
    {"actTool_backupuserdata", "备份企业定额", cTool, "", 0, 0, ""},
    {"actTool_recoveruserData", "恢复企业定额", cTool, "", 0, 0, ""},
    // Help.
    {"actHelp_About", "关于软件", cHelp, "", 0, 0, ""},
    {"actnet_Upgrade", "软件升级", cHelp, "", 0, 0, ""},
    {"actHelp_SoftVersion", "版本注释", cHelp, "", 0, 0, ""},
    {"actHelp_chm", "帮助文档", cHelp, "F1", 0, 0, ""},
    // Work flow and structure selector (toolbar).
    {"actFlow_Edit", "编辑", cBar8, "", P, 0, ""},
    {"actFlow_Calc", "计算", cBar8, "", P, 0, ""},
    {"actFlow_Check", "检查", cBar8, "", P, 0, ""},
    {"actFlow_F5", "F5计算", cBar8, "F5", P, -1, ""},
    {"actFlow_Check_view", "检查结果", cBar8, "Ctrl+F5", P, 0, ""},
    {"actFlow_Cale_Option", "计算选项...", cBar8, "", P, 0, ""},
    {"act_MovePrev", "上一个", cBar8, "", fDisabled, 0, ""},
    {"act_MoveNext", "下一个", cBar8, "", fDisabled, 0, ""},
    // Cloud.
    {"actxtfile_New", "上传工程", cCloud, "", 0, 0, ""},
    {"actxtfile_Open", "下载打开", cCloud, "", 0, 0, ""},
    {"actxt_diruploadfile", "企业共享盘", cCloud, "", 0, 0, ""},
    {"actxt_PassWord", "修改用户密码", cCloud, "", 0, 0, ""},
    {"acttxt_UpdatetoSrv", "协同更新", cCloud, "", 0, 0, ""},
    {"acttxt_SubmitfromSrv", "提交到协同服务器", cCloud, "", fHidden, 0, ""},
    {"actxt_SetUserPower", "协同权限", cCloud, "", 0, 0, ""},
    {"actxt_loginPlat", "进入Tesmor云", cCloud, "", 0, 0, ""},
    {"actxt_RefreshWorkGroup", "刷新工作群", cCloud, "", 0, 0, ""},
    {"actxt_BillGroup", "智能组价", cCloud, "", 0, 0, ""},
    {"actxt_nrvsearch", "云搜索", cCloud, "", 0, 0, ""},
    {"act_FeedBack", "反馈建议", cCloud, "", 0, 0, ""},
    {"actPro_ShowStructTree", "结构", cBar11, "F2", P | fCheck | fChecked, 0, ""},
    // The library browser of the active project window, beside the structure panel's switch:
    // the bill toolbar's "库" may sit in its overflow, and a closed dock needs a way back.
    {"actPro_ShowDataBrowser", "数据浏览", cBar11, "", P | fCheck, 0, "显示/隐藏数据浏览"},
    {"actnet_Checkgroup", "网络校验", cNet, "", 0, 0, ""},
    // Windows.
    {"actwin_Close", "关闭", cWin, "Alt+Q", 0, 0, ""},
    {"actwin_CloseAll", "全部关闭", cWin, "", 0, 0, ""},
    {"WindowTileHorizontal1", "水平排列(&H)", cWin, "", fDisabled, 0, ""},
    {"WindowTileVertical1", "垂直排列(&T)", cWin, "", fDisabled, 0, ""},
    {"actWindow_StartWin", "起始页", cWin, "F11", fCheck, 0, ""},
    {"actWindow_RuleFile", "政策法规", cWin, "", fCheck, 1, ""},
    {"actTool_CalcandChar", "特符与品牌产地", cData, "", 0, 0, ""},
    // Index tables.
    {"actfile_CreateIndxTable", "生成经济指标", cIndex, "", P, 0, ""},
    {"actfile_CreateIndexByFileName", "打开经济指标模板...", cIndex, "", P, 0, ""},
    {"actfile_IndexTableWriteIndexNameOrDcNae", "更新经济指标标识...", cIndex, "", P, 0, ""},
    {"actfile_IndexTableSaveto", "保存经济指标模块...", cIndex, "", P, 0, ""},
    // Others, not offered by the shortcut dialog.
    {"actxt_UserLogin", "用户登录", cOther, "", 0, 0, ""},
    {"actHelp_DeDug", "调试信息...", cOther, "", 0, 0, ""},
    {"acthelp_Script", "变量说明", cOther, "", 0, 0, ""},
    {"actHelp_CompanyNet", "公司网站", cOther, "", 0, 0, ""},
    {"actHelp_QQ", "在线咨询", cOther, "", 0, 0, ""},
    {"actfile_Importbudget2007", "导入计价2007文件...", cOther, "", 0, 0, ""},
    {"actFile_importbudget2003", "导入计价2003文件...", cOther, "", 0, 0, ""},
    {"actfile_openbadfile", "打开受损文件...", cOther, "", 0, 0, ""},
};

}  // namespace

// Runs at the start of the TMainDlg constructor, before the menus are built and the handlers
// attached, because both of those steps work on the actions made here. The states set below are
// only the starting point; update rules may change them once the list's automatic updating is on.
void CreateMainActions(TActionList& list) {
    for (const TMainAction& m : kMainActions) {
        // PortableText makes "Ctrl+N" parse the same way in whatever language the program runs,
        // and "" yields an empty key sequence, so the action has no shortcut.
        QAction* a = list.Add(QLatin1String(m.Name), QString::fromUtf8(m.Caption),
                              QString::fromUtf8(m.Category),
                              QKeySequence(QLatin1String(m.Shortcut), QKeySequence::PortableText),
                              QString::fromUtf8(m.Hint));
        list.SetTag(a, m.Tag);
        // Made checkable before the check is set, since a check mark has its full effect only on a
        // checkable action. actProject_AutoCalc has 2 + 16 = 18: it can be checked, but starts
        // unchecked and disabled.
        a->setCheckable((m.Flags & fCheck) != 0);
        a->setChecked((m.Flags & fChecked) != 0);
        // Either bit is enough to disable: the mask is 1 + 16 = 17, so a row with Flags 0 or
        // fCheck alone starts enabled.
        a->setEnabled((m.Flags & (fPending | fDisabled)) == 0);
        // An invisible action is left out of menus and toolbars, yet it stays in the list, where
        // it can still be found by its name.
        a->setVisible((m.Flags & fHidden) == 0);
    }
}

// Reads the table and not an action list, so it can be called before a window exists and does not
// show later changes of state. The names come in table order. actFlow_Calc is among them through
// its P; actfile_DremProject, marked fDisabled, is not.
QStringList PendingMainActions() {
    QStringList out;
    for (const TMainAction& m : kMainActions)
        if (m.Flags & fPending)
            out.append(QLatin1String(m.Name));
    // Returned by value, so the caller may change its copy.
    return out;
}

}  // namespace qv::app
