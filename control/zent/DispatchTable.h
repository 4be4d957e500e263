#pragma once
// The dispatch ids of ZentMain's members and events: hosts that call members late-bound by id, and
// event sinks that are called by id, use these numbers.
#include <QString>

#include <span>

namespace zent {

// What a dispatch id may be called as (the flags of a late-bound call).
enum DispatchKind : int { DispatchMethod = 1, DispatchPropertyGet = 2, DispatchPropertyPut = 4, DispatchPropertyPutRef = 8 };

struct DispatchEntry {
    int id;
    const char* name;
    int kinds;   // DispatchKind flags the member accepts
    bool hidden; // not shown to hosts that list members
};

// Members of IZentMain, in interface order.
std::span<const DispatchEntry> memberTable();
// Events, OnActivate 201 .. OnPaint 208.
std::span<const DispatchEntry> eventTable();
const DispatchEntry* memberById(int id);
const DispatchEntry* memberByName(const QString& name);

// Result codes of late-bound calls.
inline constexpr long kOk = 0;
inline constexpr long kFalse = 1;
inline constexpr long kFail = static_cast<long>(0x80004005u);
inline constexpr long kMemberNotFound = static_cast<long>(0x80020003u);
inline constexpr long kTypeMismatch = static_cast<long>(0x80020005u);
inline constexpr long kBadParamCount = static_cast<long>(0x8002000Eu);
inline constexpr long kClassNotAvailable = static_cast<long>(0x80040111u);
inline constexpr long kNoAggregation = static_cast<long>(0x80040110u);

} // namespace zent
