#pragma once
// C-style escapes in language file values: \n \r \t \a \b \f \v \\ \" \' \?, \x with one or two hex
// digits, one to three octal digits. Unknown escapes stay as written.
#include <QByteArray>
#include <QString>

namespace zent {

// Decodes the escapes of a UTF-8 value. A numeric escape yields that byte (so \xe4\xbd\xa0 spells a
// UTF-8 character). An octal value above 255 is an error: false, and `out` is left untouched.
bool decodeEscapes(const QString& value, QString& out);

} // namespace zent
