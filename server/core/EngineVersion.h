#pragma once
// The engine version shown on the status bar: read from the installed engine library file, "-" when
// that file is missing, "" when the file carries no version tag.
#include <QString>

namespace tavo {

// The engine library embeds this tag followed by its version text and a NUL byte.
inline constexpr char kEngineVersionTag[] = "TAVO-FPENGINE-VERSION:";

QString EngineVersion(const QString& libraryPath);
// Where the engine library is looked for: beside the program, then the installed library folder, then
// (for a program run from its build tree) the library it was built with.
QString defaultEngineLibraryPath();

} // namespace tavo
