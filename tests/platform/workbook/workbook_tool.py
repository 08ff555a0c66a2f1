#!/usr/bin/python3
"""Independent side of the workbook tests: makes workbooks with openpyxl (and by hand, for
parts openpyxl never writes) and dumps workbooks written by the program as JSON."""
import datetime
import json
import sys
import zipfile

import openpyxl
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side


def make_sample(path, epoch1904):
    wb = openpyxl.Workbook()
    if epoch1904:
        wb.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904
    ws = wb.active
    ws.title = "数据"
    ws["A1"] = "编码"
    ws["B1"] = "名称"
    ws["C1"] = "单价"
    ws["D1"] = "启用"
    ws["E1"] = "日期"
    ws.append(["010101001", "平整场地", 12.5, True, datetime.datetime(2024, 3, 15, 13, 45, 30)])
    ws.append(["010101002", "挖一般土方", 1234.5678, False, datetime.date(1900, 1, 1)])
    ws["C2"].number_format = "0.00"
    ws["C3"].number_format = "#,##0.00"
    ws["E2"].number_format = "yyyy-mm-dd hh:mm:ss"
    ws["E3"].number_format = "yyyy-mm-dd"
    ws["F2"] = 0.256
    ws["F2"].number_format = "0.0%"
    ws.merge_cells("A5:C6")
    ws["A5"] = "合并"
    ws.column_dimensions["B"].width = 30
    hidden = wb.create_sheet("隐藏")
    hidden.sheet_state = "hidden"
    hidden["B2"] = 7
    wb.save(path)


def make_raw(path):
    """Cells openpyxl does not write: inline and rich strings, cached formula values, errors,
    escapes, a phonetic run, absolute relation targets."""
    files = {
        "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
        "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml": '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        '<sheets><sheet name="Raw" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/s1.xml"/>'
        '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/></Relationships>',
        "xl/strings.xml": '<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        '<si><r><t>富</t></r><r><rPr><b/></rPr><t xml:space="preserve">文本 </t></r><rPh><t>fu</t></rPh></si>'
        '<si><t>a_x000D_b</t></si></sst>',
        "xl/worksheets/s1.xml": '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
        '<row r="2"><c r="A2" t="s"><v>0</v></c><c r="C2" t="inlineStr"><is><t>内联</t></is></c></row>'
        '<row r="3"><c r="A3"><f>1+1</f><v>2</v></c><c r="B3" t="str"><f>"x"&amp;"y"</f><v>xy</v></c>'
        '<c r="C3" t="e"><f>1/0</f><v>#DIV/0!</v></c><c r="D3" t="s"><v>1</v></c><c r="E3" t="b"><v>1</v></c></row>'
        '</sheetData></worksheet>',
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in files.items():
            z.writestr(name, text)


def make_big(path, rows):
    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet("大表")
    for r in range(rows):
        ws.append([r + 1, "名称%d" % (r % 100), r * 0.5, "规格型号很长的一段文字%d" % r])
    wb.save(path)


def make_bomb(path, megabytes):
    """A well-formed sheet part that inflates far beyond its packed size."""
    make_raw(path)
    files = {}
    with zipfile.ZipFile(path) as z:
        for n in z.namelist():
            files[n] = z.read(n)
    row = b'<row><c t="inlineStr"><is><t>' + b"x" * 1000 + b"</t></is></c></row>"
    body = b'<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>' + row * (megabytes * 1000) + b"</sheetData></worksheet>"
    files["xl/worksheets/s1.xml"] = body
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for n, data in files.items():
            z.writestr(n, data)


def make_far_columns(path, rows):
    """A small zip whose rows each hold one cell in the last column (XFD)."""
    import zipfile
    parts = {
        '[Content_Types].xml': '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>',
        '_rels/.rels': '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        'xl/workbook.xml': '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="远列" sheetId="1" r:id="rId1"/></sheets></workbook>',
        'xl/_rels/workbook.xml.rels': '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>',
    }
    body = ''.join('<row r="%d"><c r="XFD%d"><v>%d</v></c></row>' % (i, i, i) for i in range(1, rows + 1))
    parts['xl/worksheets/sheet1.xml'] = ('<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
                                         + body + '</sheetData></worksheet>')
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name, text in parts.items():
            z.writestr(name, text)


def make_entity(path):
    """A sheet part that declares entities: workbooks never do."""
    make_raw(path)
    files = {}
    with zipfile.ZipFile(path) as z:
        for n in z.namelist():
            files[n] = z.read(n)
    files["xl/worksheets/s1.xml"] = (b'<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa">'
                                     b'<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>'
                                     b'<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                                     b'<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&b;</t></is></c></row></sheetData></worksheet>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for n, data in files.items():
            z.writestr(n, data)


def color(c):
    if c is None or c.rgb is None or not isinstance(c.rgb, str):
        return None
    return c.rgb[-6:]


def dump(path):
    wb = openpyxl.load_workbook(path)
    # openpyxl keeps pictures only with PIL; the package's media parts tell without it.
    with zipfile.ZipFile(path) as z:
        media = [n for n in z.namelist() if n.startswith("xl/media/")]
    out = {"sheets": [], "media": len(media)}
    for ws in wb.worksheets:
        sheet = {
            "name": ws.title,
            "orientation": ws.page_setup.orientation,
            "paper": ws.page_setup.paperSize,
            "merges": sorted(str(r) for r in ws.merged_cells.ranges),
            "widths": {k: v.width for k, v in ws.column_dimensions.items() if v.width},
            "hidden_columns": sorted(k for k, v in ws.column_dimensions.items() if v.hidden),
            "heights": {str(k): v.height for k, v in ws.row_dimensions.items() if v.height},
            "hidden_rows": sorted(k for k, v in ws.row_dimensions.items() if v.hidden),
            "breaks": [b.id for b in ws.row_breaks.brk],
            "cells": {},
        }
        for row in ws.iter_rows():
            for c in row:
                if c.value is None and not c.has_style:
                    continue
                v = c.value
                if isinstance(v, (datetime.datetime, datetime.date)):
                    v = v.isoformat()
                sheet["cells"][c.coordinate] = {
                    "value": v,
                    "type": c.data_type,
                    "format": c.number_format,
                    "font": c.font.name,
                    "size": c.font.sz,
                    "bold": bool(c.font.b),
                    "italic": bool(c.font.i),
                    "color": color(c.font.color),
                    "fill": color(c.fill.fgColor) if c.fill.fill_type == "solid" else None,
                    "halign": c.alignment.horizontal,
                    "wrap": bool(c.alignment.wrap_text),
                    "rotation": c.alignment.text_rotation,
                    "left": c.border.left.style,
                    "top": c.border.top.style,
                    "right": c.border.right.style,
                    "bottom": c.border.bottom.style,
                }
        out["sheets"].append(sheet)
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    cmd = sys.argv[1]
    if cmd == "sample":
        make_sample(sys.argv[2], len(sys.argv) > 3 and sys.argv[3] == "1904")
    elif cmd == "raw":
        make_raw(sys.argv[2])
    elif cmd == "big":
        make_big(sys.argv[2], int(sys.argv[3]))
    elif cmd == "bomb":
        make_bomb(sys.argv[2], int(sys.argv[3]))
    elif cmd == "farcolumns":
        make_far_columns(sys.argv[2], int(sys.argv[3]))
    elif cmd == "entity":
        make_entity(sys.argv[2])
    elif cmd == "dump":
        dump(sys.argv[2])
    else:
        sys.exit("unknown command " + cmd)
