/*
 * Gives each counter the label text, colon included, that HeadlessObserver prints before the
 * value.
 */
#include "ServerObserver.h"

namespace tavo {

QString counterLabel(Counter counter)
{
    switch (counter) {
    case Counter::FingerPrints: return QStringLiteral("FingerPrints :");
    case Counter::BadFingerPrint: return QStringLiteral("Bad FingerPrint :");
    case Counter::Users: return QStringLiteral("Users :");
    case Counter::Logs: return QStringLiteral("Logs :");
    case Counter::Terminals: return QStringLiteral("Terminals :");
    case Counter::OnlineClients: return QStringLiteral("Online Clients :");
    }
    // Reached only for a value outside the enumeration, which gets an empty label.
    return {};
}

} // namespace tavo
