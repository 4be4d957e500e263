#pragma once
// The per-finger template texts kept by the library for GetRegFingerTemplate / GetVerFingerTemplate:
// a registration and a verification text per finger 1..10, shared by every control object. Every
// enrollment dialog clears them when it is created and fills them as fingers are enrolled.
#include <QString>

#include <array>

namespace zent {

class FingerTemplateStore {
public:
    static FingerTemplateStore& instance();

    void clear();
    // Empty outside 1..10 or for a finger never enrolled.
    QString registration(int finger) const;
    QString verification(int finger) const;
    void setRegistration(int finger, const QString& text);
    void setVerification(int finger, const QString& text);

private:
    std::array<QString, 10> m_registration;
    std::array<QString, 10> m_verification;
};

} // namespace zent
