#pragma once
// The names the console shows in its captions and boxes.
namespace tavo::console {

inline constexpr char kProductTitle[] = "Vellor Meru v1.0.0";
inline constexpr char kBuildText[] = "Build 09-10-2007";
inline constexpr char kMainCaption[] = "TAVO v1.0.0  Build 09-10-2007";
inline constexpr char kExitQuestion[] = "\r\nAre you sure you want to exit ?";

} // namespace tavo::console
