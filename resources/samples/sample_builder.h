#pragma once
// Makes the sample libraries, template and project that a new user finds: an intermediate
// database written from the text tables beside this file, imported into a bill, a ration and a
// resource library, main materials and equipment and the concrete chapter's bill guidance
// taken from two workbooks, the library index "dbi" grouping the three libraries, the project
// template (sample_template.h) with the standard report files, and a project made from the
// template by the new-file road and priced from the libraries.

#include <QString>

namespace qv::samples {

// The files written into the output folder.
inline constexpr const char* BillLibraryName = "示例清单库.qds";
inline constexpr const char* RationLibraryName = "示例定额库.deks";
inline constexpr const char* BasicLibraryName = "示例工料机库.cls";
inline constexpr const char* ProjectName = "示例工程.yss";
inline constexpr const char* DatabaseName = "示例中间库.mdb";

// The sample template's path below AOutput.
QString TemplatePath(const QString& AOutput);

// ASources: the folder of the table texts; the two workbooks are read from AOutput, where
// their script wrote them. False with AError naming the step that failed.
bool BuildSamples(const QString& ASources, const QString& AOutput, QString& AError);

}  // namespace qv::samples
