/*
 * Keeps one process-wide pair of ten-slot text arrays, registration and verification, indexed by
 * finger number minus one. instance returns a function-local static built on first use. Reads
 * outside the finger range give an empty text and writes there are dropped; no call takes a lock.
 */
#include "zent/FingerTemplateStore.h"

namespace zent {
namespace {
bool valid(int finger)
{
    // Finger 10 maps to slot 9; 0 and 11 are rejected.
    return finger >= 1 && finger <= 10;
}
} // namespace

FingerTemplateStore& FingerTemplateStore::instance()
{
    static FingerTemplateStore store;
    return store;
}

void FingerTemplateStore::clear()
{
    m_registration.fill(QString());
    m_verification.fill(QString());
}

QString FingerTemplateStore::registration(int finger) const
{
    return valid(finger) ? m_registration[finger - 1] : QString();
}

QString FingerTemplateStore::verification(int finger) const
{
    return valid(finger) ? m_verification[finger - 1] : QString();
}

void FingerTemplateStore::setRegistration(int finger, const QString& text)
{
    if (valid(finger))
        m_registration[finger - 1] = text;
}

void FingerTemplateStore::setVerification(int finger, const QString& text)
{
    if (valid(finger))
        m_verification[finger - 1] = text;
}

} // namespace zent
