#pragma once
// Reads the access directory of a zone: its users (name, validity, group), every time-zone group and
// every time zone.
#include <QString>

#include "AccessDirectory.h"
#include "core/Result.h"

namespace tavo {

class Storage;

fp::Result<DirectoryContents> LoadAccessDirectory(Storage& storage, const QString& zoneId);

} // namespace tavo
