// Not a test: shows the windows with some rows for a screenshot under Xvfb, holding each one on screen
// for TAVO_SHOT_HOLD_SECONDS. Run with --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*.
#include <QAction>
#include <QTimer>

#include "TemplateWindow.h"
#include "UserWindow.h"
#include "UsersGuiFixture.h"

namespace tavo::test {
namespace {

void hold(QWidget& window)
{
    window.show();
    const int seconds = qEnvironmentVariableIntValue("TAVO_SHOT_HOLD_SECONDS");
    waitFor([] { return false; }, 1000 * seconds);
}

TEST_F(UsersGuiFixture, DISABLED_ScreenshotOfTheWindows)
{
    exec(QStringLiteral("INSERT INTO SECTION(SEC_ID, SEC_NAME) VALUES (1, 'Front desk')"));
    exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME, FULL_NAME, USER_EMPNO, DEP_ID, SEC_ID, REG_DATE, USER_ITPL) "
                        "SELECT seq, ELT(1 + seq % 5, 'ANNA', 'BORIS', 'CHEN', 'DIANA', 'EMRE'), "
                        "CONCAT(ELT(1 + seq % 5, 'Anna', 'Boris', 'Chen', 'Diana', 'Emre'), ' Example ', seq), "
                        "CONCAT('E', 1000 + seq), seq % 2, seq % 2, NOW() - INTERVAL seq DAY, 1 + seq % 3 FROM seq_1_to_1234"));
    for (int slot = 0; slot < 3; ++slot)
        addTemplate(1, slot, fingerText(m_engine, slot + 20));
    setSetting(6, QStringLiteral("2"));
    console::UserWindow users(*m_context);
    waitFor([&] { return !users.model().searching(); });
    hold(users);
    console::TemplateWindow templates(*m_context, QStringLiteral("00001"));
    hold(templates);
}

} // namespace
} // namespace tavo::test
