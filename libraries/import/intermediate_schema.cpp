/*
 * Builds one fixed list of the tables and columns the importers read, and answers lookups in it by
 * table and column name. The list is put together on the first request and then shared unchanged,
 * so pointers into it stay good for the rest of the program. Plain columns are written out, while
 * the user columns and the machine-shift variables are appended by loops. The order of the entries
 * matters too: CompleteIntermediateTables adds missing tables and columns in this order.
 */
#include "libraries/import/intermediate_schema.h"

namespace qv::libraries {

namespace {
using R = TReadAs;
}  // namespace

// Each call returns the same vector, so a caller may keep a reference or a pointer to an entry.
// Entries own nothing; their char pointers last because each name is a string literal.
const std::vector<TSchemaColumn>& IntermediateSchema() {
    // The static is initialised once, at the first call. The lambda lets the loops below fill a
    // plain vector before it becomes const.
    static const std::vector<TSchemaColumn> schema = [] {
        // The last field holds import kinds as bits: ikBill | ikRation is 1 | 2 = 3, so
        // TB_ML.ZDATAID must be filled in both imports, while 0 requires it in none. The spelling
        // given here is also the one a column gets when CompleteIntermediateTables adds it.
        std::vector<TSchemaColumn> s = {
            {"TB_VER", "ZVER", R::Integer, 0},

            {"TB_ML", "ZDATAID", R::Integer, ikBill | ikRation},
            {"TB_ML", "ZLX", R::Integer, 0},
            {"TB_ML", "ZSORT", R::Integer, 0},
            {"TB_ML", "ZName", R::Text, ikBill},
            {"TB_ML", "ZCODE", R::Text, 0},
            {"TB_ML", "ZUnits", R::Text, 0},
            {"TB_ML", "ZMEMO", R::Text, 0},

            {"TB_QDK", "ZMLID", R::Integer, 0},
            {"TB_QDK", "ZDATAID", R::Integer, 0},
            {"TB_QDK", "ZSORT", R::Integer, 0},
            {"TB_QDK", "ZFASTCODE", R::Text, 0},
            {"TB_QDK", "ZINDSTR", R::Text, 0},
            {"TB_QDK", "ZCODE", R::Text, 0},
            {"TB_QDK", "ZNAME", R::Text, 0},
            {"TB_QDK", "ZUNITS", R::Text, 0},
            {"TB_QDK", "ZWorkContent", R::Text, 0},
            {"TB_QDK", "ZCALCRULE", R::Text, 0},

            {"TB_QDZYK", "ZDATAID", R::Integer, 0},
            {"TB_QDZYK", "ZSORT", R::Integer, 0},
            {"TB_QDZYK", "ZCODE", R::Text, 0},
            {"TB_QDZYK", "ZName", R::Text, 0},
            {"TB_QDZYK", "ZUnits", R::Text, 0},

            {"TB_QDTZK", "ZDATAID", R::Integer, 0},
            {"TB_QDTZK", "ZSORT", R::Integer, 0},
            {"TB_QDTZK", "ZName", R::Text, 0},
            {"TB_QDTZK", "ZValue", R::Text, 0},

            {"TB_DEK", "ZMLID", R::Integer, 0},
            {"TB_DEK", "ZISBUILD", R::Boolean, 0},
            {"TB_DEK", "ZSORT", R::Integer, 0},
            {"TB_DEK", "ZDELX", R::Integer, 0},
            {"TB_DEK", "ZDATAID", R::Integer, 0},
            {"TB_DEK", "ZFASTCODE", R::Text, 0},
            {"TB_DEK", "ZINDSTR", R::Text, 0},
            {"TB_DEK", "ZCODE", R::Text, 0},
            {"TB_DEK", "ZNAME", R::Text, 0},
            {"TB_DEK", "ZSIMPLENAME", R::Text, 0},
            {"TB_DEK", "ZUNITRATE", R::Integer, 0},
            {"TB_DEK", "ZUNITS", R::Text, 0},
            {"TB_DEK", "ZPRICE", R::Real, 0},
            {"TB_DEK", "ZRGF", R::Real, 0},
            {"TB_DEK", "ZCLF", R::Real, 0},
            {"TB_DEK", "ZJXF", R::Real, 0},
            {"TB_DEK", "ZGLF", R::Real, 0},
            {"TB_DEK", "ZLR", R::Real, 0},
            {"TB_DEK", "ZFXF", R::Real, 0},
            {"TB_DEK", "ZA_XZ", R::Boolean, 0},
            {"TB_DEK", "ZWORKCONTENT", R::Text, 0},
            {"TB_DEK", "ZREMARK", R::Text, 0},

            {"TB_DEFXK", "ZDATAID", R::Integer, 0},
            {"TB_DEFXK", "ZSORT", R::Integer, 0},
            {"TB_DEFXK", "ZFXID", R::Integer, ikRation},
            {"TB_DEFXK", "ZLX", R::Integer, ikRation},
            {"TB_DEFXK", "ZAMOUNT", R::Real, ikRation},
            {"TB_DEFXK", "ZHASSCRIPT", R::Boolean, 0},
            {"TB_DEFXK", "ZSCRIPT", R::Text, 0},

            {"TB_DEHSK", "ZDATAID", R::Integer, 0},
            {"TB_DEHSK", "ZName", R::Text, 0},
            {"TB_DEHSK", "ZEXCHANGETEXT", R::Text, 0},

            {"TB_DEGLK", "ZDEBH", R::Text, 0},
            {"TB_DEGLK", "ZUNDEBH", R::Text, 0},
            {"TB_DEGLK", "ZGLH", R::Integer, 0},
            {"TB_DEGLK", "ZEXPSTR", R::Text, 0},
            {"TB_DEGLK", "ZXS", R::Single, 0},
            {"TB_DEGLK", "ZNAME", R::Text, 0},
            {"TB_DEGLK", "ZPOSTCODE", R::Text, 0},
            {"TB_DEGLK", "ZSELECTED", R::Boolean, 0},
            {"TB_DEGLK", "ZSHIGAH", R::Real, 0},
            {"TB_DEGLK", "ZXParam", R::Text, 0},
            {"TB_DEGLK", "ZYParam", R::Text, 0},
            {"TB_DEGLK", "ZZParam", R::Text, 0},
            {"TB_DEGLK", "ZHASEXCHNAGE", R::Boolean, 0},
            {"TB_DEGLK", "ZEXCSCRIPT", R::Text, 0},
            {"TB_DEGLK", "ZBILLCODE", R::Text, 0},
            {"TB_DEGLK", "ZNOTE", R::Text, 0},

            {"TB_CLK", "ZDATAID", R::Integer, 0},
            {"TB_CLK", "ZLX", R::Integer, 0},
            {"TB_CLK", "ZSORT", R::Integer, 0},
            {"TB_CLK", "ZISPART", R::Boolean, 0},
            {"TB_CLK", "ZFASTCODE", R::Text, 0},
            {"TB_CLK", "ZINDSTR", R::Text, 0},
            {"TB_CLK", "ZCODE", R::Text, 0},
            {"TB_CLK", "ZNAME", R::Text, 0},
            {"TB_CLK", "ZSIMPLENAME", R::Text, 0},
            {"TB_CLK", "ZSPECNAME", R::Text, 0},
            {"TB_CLK", "ZUNITS", R::Text, 0},
            {"TB_CLK", "ZPRICE", R::Real, 0},
            {"TB_CLK", "ZBUDGETPRICE", R::Real, 0},
            {"TB_CLK", "ZDCH", R::Text, 0},
            {"TB_CLK", "ZDCXS", R::Real, 0},

            {"TB_CLFXK", "ZDATAID", R::Integer, 0},
            {"TB_CLFXK", "ZSORT", R::Integer, 0},
            {"TB_CLFXK", "ZFXID", R::Integer, ikRation},
            {"TB_CLFXK", "ZAMOUNT", R::Real, ikRation},

            {"TB_JXGDF", "ZDATAID", R::Integer, 0},
            {"TB_JXGDF", "ZINDSTR", R::Text, 0},
        };
        // The user columns A to E of rations and resources.
        static const char* const dj[] = {"ZA_DJ", "ZB_DJ", "ZC_DJ", "ZD_DJ", "ZE_DJ"};
        // Must keep the length and order of dj, because one index walks both arrays.
        static const char* const wb[] = {"ZA_WB", "ZB_WB", "ZC_WB", "ZD_WB", "ZE_WB"};
        // Adds 2 tables times 5 letters times 2 columns, 20 entries in all, running ZA_DJ, ZA_WB,
        // ZB_DJ, ZB_WB and so on within a table.
        for (const char* table : {"TB_DEK", "TB_CLK"})
            for (int i = 0; i < 5; ++i) {
                s.push_back({table, dj[i], R::Real, 0});
                s.push_back({table, wb[i], R::Text, 0});
            }
        // Machine-shift variables, by their kinds.
        static const std::pair<const char*, TReadAs> jx[] = {
            {"ZA", R::Real}, {"ZB", R::Real}, {"ZC", R::Real}, {"ZD", R::Real},
            {"ZH", R::Integer}, {"ZI", R::Integer}, {"ZJ", R::Real}, {"ZK", R::Real},
            {"ZL", R::Real}, {"ZM", R::Integer}, {"ZN", R::Integer}, {"ZO", R::Integer},
            {"ZP", R::Real}, {"ZQ", R::Real}, {"ZR", R::Real}, {"ZS", R::Integer},
            {"ZV", R::Real}};
        // The letters have gaps and mix whole numbers with reals, so each name carries its own
        // type. No required bit is set: a shift variable may be Null.
        for (const auto& [name, as] : jx)
            s.push_back({"TB_JXGDF", name, as, 0});
        return s;
    }();
    return schema;
}

// Scans from the start and returns the first entry where both names match; the column alone is not
// enough, as ZDATAID occurs in many tables. The result points into the shared list and must not be
// freed.
const TSchemaColumn* FindSchemaColumn(const QString& table, const QString& column) {
    // Ignoring case lets TB_QDK.ZWORKCONTENT find the entry written as ZWorkContent.
    for (const TSchemaColumn& c : IntermediateSchema())
        if (table.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0 &&
            column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return &c;
    // An unknown pair is an ordinary result here, so callers have to test for it.
    return nullptr;
}

// TRationImporter::Run gives this text together with VersionRefused.
QString IntermediateVersionMessage() {
    return QStringLiteral("库的格式错误,或库的版本不对,请检查库.");
}

}  // namespace qv::libraries
