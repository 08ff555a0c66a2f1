#pragma once
// What the 2007 import's tests share: a template written by our document classes (fee
// schemes, the trades "t" and "a" with their fee data, the whole project's tables and
// information pages) and a small 2007 project served by the in-memory reader, whose figures
// the tests work out by hand.

#include "tests/support/edition2007_source/memory_source.h"

#include <QString>
#include <memory>

namespace qv::exchange::e2007test {

// The template: whole project fee code "0" (keys t8, t9), trades "t" (建筑工程) and "a"
// (安装工程) with fee code "1" (row keys "1" and "0", columns t1 .. t19, t30 .. t200, t98,
// t99) and the scheme 管理费 = (人工费 + 机械费) × t1 / 100; tables F99, F95, F1, F4, F5 on
// the whole project and pages "w", "w2", "w3".
void WriteTemplate(const QString& APath);

// 示例工程 > 一号楼 > 土建 (specialty 1) and 装饰 (specialty 2, directly under the whole
// project): see the comments in the source for each value.
std::shared_ptr<testsupport::e2007::MemProject> SampleProject();

}  // namespace qv::exchange::e2007test
