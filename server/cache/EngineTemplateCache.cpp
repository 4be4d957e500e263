/*
 * Forwards each cache operation to the engine object together with the handle of the opened cache.
 * It converts between Qt strings and byte arrays and the engine's string views and byte spans, and
 * returns the engine's errors as fp::Status or fp::Result.
 */
#include "EngineTemplateCache.h"

#include "api/FpEngineX.h"

namespace tavo {

fp::Status EngineTemplateCache::addText(int userId, const QString& text)
{
    // The string view passed below points into `ascii`, which outlives the engine call.
    const QByteArray ascii = text.toLatin1();
    auto added = m_engine.AddRegTemplateStrToFPCacheDB(m_handle, userId, std::string_view(ascii.constData(), ascii.size()));
    if (!added)
        return added.error();
    return fp::Ok{};
}

fp::Result<QByteArray> EngineTemplateCache::decode(const QString& text)
{
    const QByteArray ascii = text.toLatin1();
    auto bytes = m_engine.DecodeTemplate(std::string_view(ascii.constData(), ascii.size()));
    if (!bytes)
        return bytes.error();
    // Copies the engine's decoded bytes into a QByteArray of the same length.
    return QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
}

fp::Status EngineTemplateCache::addBytes(int userId, const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    auto added = m_engine.AddRegTemplateToFPCacheDB(m_handle, userId, {data, static_cast<size_t>(bytes.size())});
    if (!added)
        return added.error();
    return fp::Ok{};
}

fp::Result<int> EngineTemplateCache::remove(int userId)
{
    return m_engine.DeleteFromFPCacheDB(m_handle, userId);
}

fp::Status EngineTemplateCache::count(int& countA, int& countB)
{
    return m_engine.CountFPCacheDB(m_handle, countA, countB);
}

} // namespace tavo
