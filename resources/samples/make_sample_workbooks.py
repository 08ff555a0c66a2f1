# Writes the sample workbooks with openpyxl:
#   make_sample_workbooks.py <materials.xlsx> <guidance.xlsx>
# materials: main materials and equipment for the resource library (column A gives the kind,
# B to I the fields in the import's default columns); guidance: bill guidance of the concrete
# chapter (bill code, name, work content, ration codes).
import sys
from openpyxl import Workbook

materials, guidance = sys.argv[1], sys.argv[2]

wb = Workbook()
ws = wb.active
ws.title = "主材设备"
ws.append(["类型", "编号", "名称", "简称", "规格", "单位", "定额价", "市场价", "预算价"])
ws.append(["主材", "ZC0001", "预拌混凝土", "商混", "C30", "m3", 420, 455, 430])
ws.append(["主材", "ZC0002", "预拌混凝土", "商混", "C15", "m3", 380, 405, 390])
ws.append(["主材", "ZC0003", "蒸压加气混凝土砌块", "", "600×240×200", "m3", 260, 275, 265])
ws.append(["设备", "SB0001", "潜水排污泵", "", "QW50-15", "台", 3200, 3350, 3250])
ws.append(["设备", "SB0002", "轴流通风机", "", "SF4-4", "台", 1800, 1880, 1820])
ws.column_dimensions["C"].width = 22
wb.save(materials)

wb = Workbook()
ws = wb.active
ws.title = "清单指引"
ws.append(["清单编码", "项目名称", "主要内容", "定额子目"])
ws.append(["010501001", "垫层", "混凝土垫层", "5-1"])
ws.append(["010501003", "独立基础", "混凝土浇筑", "5-2、5-3"])
ws.append([None, None, "钢筋制作安装", "5-9~5-10"])
ws.append(["010502001", "矩形柱", "混凝土浇筑", "5-5"])
ws.append([None, None, "钢筋制作安装", "5-9，5-10"])
ws.append(["010502002", "构造柱", "混凝土浇筑", "5-6"])
ws.column_dimensions["C"].width = 18
wb.save(guidance)
