#pragma once
// Enumerations and constants that the model's records store and every layer passes around.

#include <cstdint>

namespace qv::model {

// Node-class code of a node; stored in child lists, node records and clipboard data.
enum TNodeType : uint8_t {
    ntNone = 0,
    ntStruct = 1,
    ntObject = 2,
    ntSheet = 3,
    ntPart = 4,
    ntBill = 5,
    ntRation = 6,
    ntBasic = 7,
    ntPrice = 8,
};

// Node kind, shown in grids beside each row.
enum TAttrib : uint8_t {
    saNone = 0,
    saBlank = 1,
    saRoot = 2,
    saUnit = 3,
    saPro = 4,
    saSheet = 5,
    saPart = 6,
    saBill = 7,
    saRation = 8,
    saBasic = 9,
    saRG = 10,
    saCL = 11,
    saJX = 12,
    saZC = 13,
    saSB = 14,
};
inline constexpr int AttribCount = 15;

// Document kinds.
enum TFileType : uint8_t {
    ftNone = 0,
    ftPro = 1,
    ftBill = 2,
    ftRation = 3,
    ftBasic = 4,
    ftOther = 5,
};
inline constexpr int FileTypeCount = 6;

// The record format version written today, and the first one this program refuses.
inline constexpr int CurrentFileVersion = 139;
inline constexpr int FirstRefusedFileVersion = 140;

// Message texts of the model's exceptions.
inline constexpr const char* HighVersionMessage = "无法打开高版本文件,请升级你的主程序。";
inline constexpr const char* CompressErrorMessage = "数据压缩出错Compress(Line:205)";

}  // namespace qv::model
