/*
 * Holds two fixed tables of dispatch entries, one for the members and one for the events. Members
 * can be looked up by id or by case-insensitive name with a linear scan. The tables are constexpr
 * statics, so the returned spans and pointers stay valid for the whole program. Lookups search
 * only the member table, which matters because the event ids 201..208 reuse numbers that members
 * also have.
 */
#include "zent/DispatchTable.h"

#include <array>

namespace zent {
namespace {

// Short aliases keep each row on one line; GP marks a property that can be both read and written.
constexpr int GP = DispatchPropertyGet | DispatchPropertyPut;
constexpr int G = DispatchPropertyGet;
constexpr int M = DispatchMethod;

// The template size must be kept equal to the number of rows when entries are added; more rows
// than the size do not compile. Font is the one member that also accepts a put-by-reference call.
constexpr std::array<DispatchEntry, 45> kMembers{{
    {201, "Visible", GP, true},
    {202, "AutoScroll", GP, false},
    {203, "AutoSize", GP, false},
    {204, "AxBorderStyle", GP, false},
    {-518, "Caption", GP, false},
    {-501, "Color", GP, false},
    {-512, "Font", GP | DispatchPropertyPutRef, false},
    {205, "KeyPreview", GP, false},
    {206, "PixelsPerInch", GP, false},
    {207, "PrintScale", GP, false},
    {208, "Scaled", GP, false},
    {209, "Active", G, true},
    {210, "DropTarget", GP, true},
    {211, "HelpFile", GP, true},
    {214, "DoubleBuffered", GP, true},
    {216, "VisibleDockClientCount", G, true},
    {-514, "Enabled", GP, true},
    {14, "Cursor", GP, false},
    {18, "Register", M, false},
    {15, "RegisterTemplate", GP, false},
    {16, "Verify", M, false},
    {17, "VerifyCount", GP, false},
    {19, "VerifyTemplate", GP, false},
    {20, "GetVerTemplate", M, false},
    {21, "ParentFont", GP, false},
    {26, "CheckFinger", GP, false},
    {25, "EnrollCount", GP, false},
    {27, "GetRegFingerTemplate", M, false},
    {28, "CompressTemplate", M, false},
    {29, "GetVerFingerTemplate", M, false},
    {31, "DefaultRegFinger", GP, false},
    {32, "DefaultWindowClose", GP, false},
    {33, "SetVerHint", GP, false},
    {36, "IsAutoRegister", GP, false},
    {212, "InitSensor", M, false},
    {213, "SensorSN", G, false},
    {215, "SetLanguageFile", M, false},
    {22, "MatchFinger", M, false},
    {34, "DecodeTemplate", M, false},
    {35, "EncodeTemplate", M, false},
    {217, "SaveFingerTemplateAsJPG", M, false},
    {218, "AddImageFile", M, false},
    {219, "SaveFingerTemplateAsBMP", M, false},
    {220, "GetTemplateString", M, false},
    {221, "FingerIndex", G, false},
}};

constexpr std::array<DispatchEntry, 8> kEvents{{
    {201, "OnActivate", M, false},
    {202, "OnClick", M, false},
    {203, "OnCreate", M, false},
    {204, "OnDblClick", M, false},
    {205, "OnDestroy", M, false},
    {206, "OnDeactivate", M, false},
    {207, "OnKeyPress", M, false},
    {208, "OnPaint", M, false},
}};

} // namespace

std::span<const DispatchEntry> memberTable()
{
    return kMembers;
}

std::span<const DispatchEntry> eventTable()
{
    return kEvents;
}

// Returns the first row with the id, so if two rows shared an id the later one could never be
// found; an id with no member, including a pure event id, gives null.
const DispatchEntry* memberById(int id)
{
    for (const DispatchEntry& e : memberTable())
        if (e.id == id)
            return &e;
    return nullptr;
}

// Names are compared case-insensitively, so "visible" and "VISIBLE" both find Visible; an unknown
// name gives null.
const DispatchEntry* memberByName(const QString& name)
{
    for (const DispatchEntry& e : memberTable())
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

} // namespace zent
