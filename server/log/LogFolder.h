#pragma once
// Where the day files go: the folder "TAVO LOG" beside the program, as operators look for it, unless
// the program's folder is not writable (an installed program under /usr): then the same folder name
// under the user's data folder. A setting or command-line option may name any folder instead.
#include <QString>

namespace tavo {

inline constexpr char kLogFolderName[] = "TAVO LOG";
// The setting (in the server's settings section) and the command-line option that name the folder.
inline constexpr char kLogFolderSetting[] = "LogFolder";
inline constexpr char kLogFolderOption[] = "log-folder";

// configured: the option or setting ("" or "NULL" when none); programDir: the program's folder;
// dataDir: the user's data folder (QStandardPaths::AppDataLocation).
QString resolveLogFolder(const QString& configured, const QString& programDir, const QString& dataDir);
// The same for this program: its own folder and its data location.
QString resolveLogFolder(const QString& configured);

} // namespace tavo
