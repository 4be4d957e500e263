#include "WindowFixture.h"

#include <QRegularExpression>

namespace tavo::test {

QString WindowFixture::suffix() const
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QStringLiteral("w_") + QString::fromLatin1(info->name()).toLower();
    name.remove(QRegularExpression(QStringLiteral("[^a-z0-9_]")));
    return name.left(40);
}

} // namespace tavo::test
