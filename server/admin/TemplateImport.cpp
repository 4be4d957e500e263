/*
 * Turns an ISO/IEC 19794-2 file into template text. It opens the file, refuses files over the
 * limit, reads the bytes and parses them with importIso19794. It then re-encodes the features with
 * encodeTemplate and returns them through templateToText. Open, size and parse failures come back
 * as fp::Error.
 */
#include "TemplateImport.h"

#include <QFile>

#include "iso/Iso19794.h"
#include "template/TemplateCodec.h"

namespace tavo {

namespace {
// Far larger than any minutiae record (a few hundred minutiae of 6 bytes each).
constexpr qint64 kMaxRecord = 1 << 20;
} // namespace

fp::Result<QString> templateFromIsoFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fp::makeError(fp::ErrorCode::IoError, file.errorString().toStdString());
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > kMaxRecord)
        return fp::makeError(fp::ErrorCode::UnsupportedFormat, "file too large for a minutiae record");
    const QByteArray bytes = file.readAll();
    // The byte view points into bytes, which lives until the function returns.
    auto features = fp::importIso19794({reinterpret_cast<const std::uint8_t*>(bytes.constData()), size_t(bytes.size())});
    if (!features)
        return features.error();
    const std::vector<std::uint8_t> encoded = fp::encodeTemplate(*features);
    return QString::fromStdString(fp::templateToText(encoded));
}

} // namespace tavo
