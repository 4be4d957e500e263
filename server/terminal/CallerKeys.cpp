#include "CallerKeys.h"

#include <QHostAddress>

#include <atomic>

namespace tavo {

namespace {
// Address keys fill 2^32 .. 2^33-1; connection keys start well above them.
constexpr std::int64_t kAddressBase = std::int64_t{1} << 32;
std::atomic<std::int64_t> g_nextConnectionKey{std::int64_t{1} << 40};
} // namespace

std::int64_t connectionCallerKey() { return g_nextConnectionKey.fetch_add(1); }

std::int64_t terminalCallerKey(const QString& ip)
{
    bool ok = false;
    const quint32 address = QHostAddress(ip).toIPv4Address(&ok);
    return ok ? kAddressBase + address : 0;
}

} // namespace tavo
