#include "documents/files/basic_file.h"

#include "documents/records/file_rule.h"
#include "documents/files/ration_file.h"
#include "documents/records/record_io.h"
#include "model/nodes/sheet_node.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

namespace qv::documents {

TBasicFile::TBasicFile() : TBaseFile(model::ftBasic) {
    model::TStructRoot* root = StructRoot();
    {
        // The three resource pages replace whatever the root starts with, without events.
        model::TFlagGuard quiet(HasActionEvent, false);
        root->ClearChildNodes();
        const struct {
            const char* Title;
            model::TAttrib Kind;
        } pages[] = {{"人工", model::saRG}, {"材料", model::saCL}, {"机械", model::saJX}};
        for (const auto& p : pages) {
            auto page = std::make_unique<model::TSheetNode>();
            page->Attrib = model::saSheet;
            page->SetTitle(QString::fromUtf8(p.Title));
            page->SetPageOption(p.Kind);
            root->AddNode(std::move(page));
        }
    }
    Undoing = true;
    FileRule->IsLibraryFile = true;
}

bool TBasicFile::GetInterface(const TGUID& iid, void** obj) {
    if (iid == IBasicFile::IID) {
        *obj = static_cast<IBasicFile*>(this);
        return true;
    }
    return TBaseFile::GetInterface(iid, obj);
}

bool TBasicFile::LoadSelfFromReader(filer::TReader& Reader, int AVersion) {
    if (!TBaseFile::LoadSelfFromReader(Reader, AVersion))
        return false;
    if (AVersion > 9)
        DiscountRate = Reader.ReadFloat();
    if (AVersion > 10)
        JxScript = ReadStringLines(Reader);
    return true;
}

void TBasicFile::SaveSelfToWriter(filer::TWriter& Writer, int AVersion) {
    TBaseFile::SaveSelfToWriter(Writer, AVersion);
    if (AVersion > 9)
        Writer.WriteFloat(DiscountRate);
    if (AVersion > 10)
        WriteStringLines(Writer, JxScript);
}

void TBasicFile::Calculate() { CalculateLibrary(*this); }

bool TBasicFile::GetStrByCode(const QString& ACode, QString& AValue) {
    if (TBaseFile::GetStrByCode(ACode, AValue))
        return true;
    if (ACode.compare(QStringLiteral("年折现率"), Qt::CaseInsensitive) != 0)
        return false;
    AValue = rtl::FloatToStr(DiscountRate);
    return true;
}

}  // namespace qv::documents
