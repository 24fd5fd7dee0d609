# Writes a workbook as another spreadsheet program would (argv[1]), or, given two workbooks, prints
# every cell that differs between them in value, type, number format or fill (argv[1] argv[2]).
import sys, datetime, openpyxl
from openpyxl.styles import PatternFill, Color
import re, zipfile

def differences(a, b):
    out = []
    x, y = openpyxl.load_workbook(a), openpyxl.load_workbook(b)
    if x.sheetnames != [n for n in y.sheetnames if n != '_vq_meta']:
        out.append('sheets %s / %s' % (x.sheetnames, y.sheetnames))
    if x.active.title != y.active.title:
        out.append('active %s / %s' % (x.active.title, y.active.title))
    for ws in x.worksheets:
        other = y[ws.title]
        cells = {c.coordinate for row in ws.iter_rows() for c in row} | {c.coordinate for row in other.iter_rows() for c in row}
        for at in sorted(cells):
            c, d = ws[at], other[at]
            seen = lambda c: (c.value, c.data_type, c.number_format, c.fill.fill_type)
            if seen(c) != seen(d):
                out.append('%s!%s %r / %r' % (ws.title, at, seen(c), seen(d)))
            elif c.fill.fill_type and c.fill.fgColor.type == 'rgb' and c.fill.fgColor.rgb != d.fill.fgColor.rgb:
                out.append('%s!%s fill %s / %s' % (ws.title, at, c.fill.fgColor.rgb, d.fill.fgColor.rgb))
    return out

if len(sys.argv) == 3:
    for line in differences(sys.argv[1], sys.argv[2]):
        print(line)
    sys.exit(0)

wb = openpyxl.Workbook()
notes = wb.active; notes.title = 'Notes'          # a sheet inserted before the input sheets
notes['A1'] = 'read me first'
ws = wb.create_sheet('VQLT_INPUT')
ws['A1'] = 0.5;  ws['A1'].number_format = '0%'
ws['A2'] = 1.5;  ws['A2'].number_format = '0.00'
ws['A3'] = datetime.date(2024, 1, 31)
ws['A4'] = datetime.datetime(2024, 1, 31, 13, 45, 30)
ws['A5'] = datetime.time(7, 5)
ws['A6'] = 1234.5; ws['A6'].number_format = '#,##0.0'
ws['A7'] = 1e-20
ws['B1'] = '   '
ws['B2'] = '  lead and trail  '
ws['B3'] = 'two\nlines'
ws['B4'] = 'placeholder'
ws['C4'] = 'placeholder'
ws['B5'] = '100'   # a number typed as text
ws['C1'] = True; ws['C2'] = False
ws['C3'] = '=1+2'  # a formula without a cached value
ws['D1'].fill = PatternFill('solid', fgColor=Color(theme=4))
ws['D2'].fill = PatternFill('solid', fgColor=Color(indexed=10))
ws['D3'].fill = PatternFill('solid', fgColor='FFFFFF00')
wb.active = 1
wb.save(sys.argv[1])
# What openpyxl does not write itself, as other programs do: rich-text runs and a formula's cached value.
src = zipfile.ZipFile(sys.argv[1])
parts = {n: src.read(n) for n in src.namelist()}
src.close()
sheet = parts['xl/worksheets/sheet2.xml'].decode()
rich = ('<c r="B4" t="inlineStr"><is><r><t xml:space="preserve">rich </t></r>'
        '<r><rPr><b/></rPr><t xml:space="preserve"> bold </t></r><r><t>end</t></r></is></c>')
sheet = re.sub(r'<c r="B4"[^>]*>.*?</c>', rich, sheet)
sheet = re.sub(r'<c r="C4"[^>]*>.*?</c>', '<c r="C4"><f>2*3</f><v>6</v></c>', sheet)
parts['xl/worksheets/sheet2.xml'] = sheet.encode()
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as out:
    for n, d in parts.items():
        out.writestr(n, d)
