# Writes the workbooks of the library-import tests with openpyxl:
#   make_workbooks.py resources <path>   resource rows (kinds by unit, 30 used columns)
#   make_workbooks.py guidance <path>    bill guidance rows, a hidden sheet
import sys
from openpyxl import Workbook

kind, path = sys.argv[1], sys.argv[2]
wb = Workbook()
ws = wb.active
if kind == "resources":
    ws.title = "工料机"
    ws.append(["序", "编号", "名称", "简称", "规格", "单位", "定额价", "市场价", "预算价"])
    ws.append([1, 12, "综合工日", "工日", "", "工日", 100, 120, 110])
    ws.append([2, "J001", "载重汽车", "", "5t", "台班", 500.5, 520, 510])
    ws.append([3, "C001", "水泥", "", "P.O42.5", "m3", 400, 450, "n/a"])
    ws.cell(row=1, column=30, value="end")
    ws.column_dimensions["C"].width = 20
    second = wb.create_sheet("第二页")
    second.append(["x", "Y01", "second sheet", "", "", "kg", 1, 2, 3])
elif kind == "guidance":
    ws.title = "指引"
    ws.append(["清单编码", "名称", "主要内容", "定额子目"])
    ws.append([10101001, "平整场地", "场地平整", "1-1~1-3"])
    ws.append([None, None, "余土外运", "1-1～1-2、1-5，9-9换"])
    ws.append(["010101002", "挖土", "挖土方", "1-4~5,"])
    ws.append(["010201001", "其他章", "不属本章", "1-1"])
    ws.append(["010101009", "无此清单", "x", "1-1"])
    ws.append([None, None, "续无此清单", "1-2"])
    hidden = wb.create_sheet("隐藏")
    hidden.sheet_state = "hidden"
    hidden.append(["010101001", "", "hidden", "1-1"])
elif kind == "badrange":
    ws.title = "指引"
    ws.append(["010101001", "平整场地", "场地平整", "1-1~1-3"])
    ws.append(["010101002", "挖土", "挖土方", "1-x~3"])
wb.save(path)
