#pragma once
// Templates from other systems: an ISO/IEC 19794-2 finger minutiae record turned into this system's
// template text, which then goes through the same checks as an enrolled finger.
#include <QString>

#include "core/Result.h"

namespace tavo {

fp::Result<QString> templateFromIsoFile(const QString& path);

} // namespace tavo
