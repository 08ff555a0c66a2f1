#pragma once
// "重新计算单价": a library's norm items are built up from their compositions only while its
// automatic calculation is on, so the whole library is calculated with the flag switched on
// and restored afterwards, also when the calculation fails.

namespace qv::documents {
class TBaseFile;
}

namespace qv::libraries {

void RecalculateLibrary(documents::TBaseFile& ALibrary);

}  // namespace qv::libraries
