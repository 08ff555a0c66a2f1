#pragma once
// The recorder of the test plug-in: what a test reads and sets through its own handle on the
// library (resolved by these names).

#include <QString>
#include <cstdint>

extern "C" {
// Every call so far, one line each.
typedef const QString* (*TTestPluginLog)();
typedef void (*TTestPluginReset)();
// What the next calls answer: the node-list result, Modified, the template's Boolean, the
// template's FileName.
typedef void (*TTestPluginAnswer)(int32_t AResult, int32_t AModified, bool ATemplate, const QString* AFileName);
}

inline constexpr const char* kTestPluginLog = "QvTestPluginLog";
inline constexpr const char* kTestPluginReset = "QvTestPluginReset";
inline constexpr const char* kTestPluginAnswer = "QvTestPluginAnswer";
