#pragma once
// The file check scheme the sample template ships: what a reviewer looks for first in a bill
// list before a tender goes out.

namespace qv::documents {
class TCheckList;
}  // namespace qv::documents

namespace qv::samples {

// Appends the sample's check items, each selected and applying to ordinary and tender
// projects: repeated bill codes, bills without quantity, bills priced at 0, bills without a
// proper unit, and bills whose 项目特征 is empty (a script item).
void AddSampleCheckItems(documents::TCheckList& AList);

// The script of the empty-feature item: every bill whose 项目特征 is empty is one finding.
const char* EmptyFeatureCheckScript();

}  // namespace qv::samples
