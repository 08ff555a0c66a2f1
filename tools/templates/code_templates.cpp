/*
 * Holds the script texts that can be inserted into a template and fills in the date where a text
 * asks for it. The list is built once, on first use, and shared from then on;
 * ScriptCodeTemplateText works on a copy of an entry, so the shared text keeps its placeholder.
 * Entries are addressed by their position, so the order of the append calls is part of the
 * interface.
 */
#include "tools/templates/code_templates.h"

#include "platform/rtl/rtl.h"

namespace qv::tools::templates {

namespace {

// Joins the lines with a line feed between them and none at the end, so a caller that adds more
// text has to supply the break itself. The literals are read as UTF-8, so the sources must be
// compiled with that encoding or the Chinese text is garbled.
QString lines(std::initializer_list<const char*> ALines) {
    QStringList out;
    for (const char* l : ALines)
        out << QString::fromUtf8(l);
    return out.join(QLatin1Char('\n'));
}

QList<TScriptCodeTemplate> build() {
    QList<TScriptCodeTemplate> t;
    // The only entry with a "%s", placed after the creation time. The slash rows are built apart
    // from the other lines, hence the line feeds added by hand on both sides.
    t.append({QStringLiteral("脚本注释"),
              QString(60, QLatin1Char('/')) + QLatin1Char('\n') +
                  lines({"//功能:", "//非专业人员不能随意更改，否则会引起计算错误。", "// 作者：         创建时间:%s",
                         "// 修改内容:", "//   编号    作者     修改时间    修改内容", "//    1"}) +
                  QLatin1Char('\n') + QString(61, QLatin1Char('/'))});
    t.append({QStringLiteral("基本模板"), lines({"program Test;", "begin", "//从这地方写代码...", "end."})});
    // The form is created without an owner, so the script has to free it; the controls belong to
    // the form and go with it. The button is freed by hand, which must happen before the form is
    // freed. The loop handles messages so that the window reacts, and hides the form after 100001
    // passes if the user has not closed it.
    t.append({QStringLiteral("创建新窗口"),
              lines({"program FormTest;",
                     "var",
                     "  f: TForm;",
                     "  b: TButton;",
                     "  l: TLabel;",
                     "  e: TEdit;",
                     "  m: TMemo;",
                     "  i: Integer;",
                     "begin",
                     "  f := TForm.Create(nil);",
                     "  f.Caption := 'Name';",
                     "  f.Width := 400;",
                     "  f.Height := 300;",
                     "  f.BorderStyle := bsDialog;",
                     "  f.Position := poScreenCenter;",
                     "  l := TLabel.Create(f);",
                     "  l.Parent := f;",
                     "  l.Left := 10;",
                     "  l.Top := 10;",
                     "  l.Caption := 'Please type in your name:';",
                     "  e := TEdit.Create(f);",
                     "  e.Parent := f;",
                     "  e.Left := 10;",
                     "  e.Top := 30;",
                     "  e.Width := 200;",
                     "  b := TButton.Create(f);",
                     "  b.Parent := f;",
                     "  b.Left := 220;",
                     "  b.Top := 28;",
                     "  b.Caption := '&OK';",
                     "  m := TMemo.Create(f);",
                     "  m.Parent := f;",
                     "  m.Left := 10;",
                     "  m.Top := 60;",
                     "  m.Width := 370;",
                     "  m.Height := 190;",
                     "  m.ReadOnly := True;",
                     "  m.Color := clBlack;",
                     "  m.Font.Color := clWhite;",
                     "  m.Lines.Add('Welcome to Form Test.');",
                     "  m.Lines.Add('Please wait...');",
                     "  f.Show;",
                     "  i := 0;",
                     "  while f.Visible do",
                     "  begin",
                     "    Application.ProcessMessages;",
                     "    i := i + 1;",
                     "    if i > 100000 then",
                     "      f.Visible := False;",
                     "  end;",
                     "  b.Free;",
                     "  f.Free;",
                     "end."})});
    // The field must be defined before CreateDataSet, and the data set created before Append.
    // Create stands before the try, so that the finally part frees only an object that exists,
    // even when a step between them fails.
    t.append({QStringLiteral("数据库表操作"),
              lines({"program DataSetTest;",
                     "var",
                     "  ds: TClientDataSet;",
                     "begin",
                     "  ds := TClientDataSet.Create(nil);",
                     "  try",
                     "    ds.AddFieldDef('编辑内容', ftMemo, 0);",
                     "    ds.CreateDataSet;",
                     "    ds.Append;",
                     "    ds.FieldByName('编辑内容').AsString := '我写入的内容';",
                     "    ds.Post;",
                     "  finally",
                     "    ds.Free;",
                     "  end;",
                     "end."})});
    t.append({QStringLiteral("运行插件"),
              lines({"program runplugin;", "begin", "  //方法RunPlugin(AName:string);其中 AName是插件的名称。",
                     "  RunPlugin('导入工程文件');", "end."})});
    return t;
}

}  // namespace

const QList<TScriptCodeTemplate>& ScriptCodeTemplates() {
    // Initialized at the first call, once even with several threads; the returned reference stays
    // valid until the program ends.
    static const QList<TScriptCodeTemplate> t = build();
    return t;
}

QString ScriptCodeTemplateText(int AIndex, const QString& ADate) {
    const QList<TScriptCodeTemplate>& t = ScriptCodeTemplates();
    if (AIndex < 0 || AIndex >= t.size())
        return QString();
    QString text = t[AIndex].Text;
    const int at = text.indexOf(QLatin1String("%s"));
    // Replaces the two characters of the first "%s" only. A text without one is returned unchanged
    // and ADate is ignored.
    if (at >= 0)
        text.replace(at, 2, ADate);
    return text;
}

QString TodayShortDate() { return rtl::DateToStr(rtl::Date()); }

}  // namespace qv::tools::templates
