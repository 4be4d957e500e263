#pragma once
// Book-keeping of the library's component layer: live objects and server locks (for DllCanUnloadNow),
// and the one-time work when the library is first used.
namespace zent {

void objectCreated();
void objectDestroyed();
int liveObjects();
// Loads the language of the system's locale, once per process.
void libraryLoaded();

// The class and library ids of the control.
inline constexpr const char* kZentMainClsid = "{E9A5302A-F08E-4929-9717-79CDC84F2490}";
inline constexpr const char* kZentLibraryId = "{75A1B333-5B25-4450-93EF-46A951CDAD6B}";
inline constexpr const char* kZentMainProgId = "Zent.ZentMain";

} // namespace zent
