#pragma once
// The "<class>-<message>" tail of the server's failure records, from a storage error
// ("StatementError: Table 'x' doesn't exist" becomes "StatementError-Table 'x' doesn't exist").
#include <QString>

#include "core/Result.h"

namespace tavo {

QString failureText(const fp::Error& error);
QString failureText(const QString& errorClass, const QString& message);

} // namespace tavo
