/*
 * Tests the system settings window: the restart offer depends on whether the service is running,
 * and settings with no database row are hidden and never written. actions() passes a log sink, a
 * fixed running state and a restart counter, in that order. Messages are collected through
 * MessageBox::takeShown after the OK click.
 */
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "MessageBox.h"
#include "SystemSettingWindow.h"
#include "WindowFixture.h"

namespace tavo::test {
namespace {

using console::MessageBox;

class SettingsWindowTest : public WindowFixture {
protected:
    console::SettingActions actions(bool running)
    {
        // The three callbacks are, in order: log line sink, running state, restart counter.
        return {[this](const QString& line) { m_sysLog << line; }, [running] { return running; },
                [this] { ++m_restarts; }};
    }
    QStringList m_sysLog;
    int m_restarts = 0;
};

TEST_F(SettingsWindowTest, aRunningServiceIsOfferedARestart)
{
    if (!m_storage)
        return;
    MessageBox::takeShown();
    console::SystemSettingWindow window(*m_storage, actions(true));
    // Lowers setting 8 by one step, which must reach the database as 59 once OK is pressed.
    window.box(8)->stepDown();
    snapshot(window, QStringLiteral("system-setting"));
    // Yes answers the restart question asked after the save.
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    QTest::mouseClick(window.okButton(), Qt::LeftButton);
    EXPECT_EQ(m_restarts, 1);
    const auto shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("Your changes have been saved.\r\nDo you want to restart service?"));
    EXPECT_EQ(shown[1].text, QStringLiteral("Service has been restarted."));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SYS_VALUE FROM SYSSETTING WHERE SYS_ID=8")), QStringLiteral("59"));
}

TEST_F(SettingsWindowTest, aStoppedServiceIsNeverRestarted)
{
    if (!m_storage)
        return;
    MessageBox::takeShown();
    console::SystemSettingWindow window(*m_storage, actions(false));
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    QTest::mouseClick(window.okButton(), Qt::LeftButton);
    // With the service stopped no restart question is asked, so the preset Yes goes unused and the
    // counter stays 0.
    EXPECT_EQ(m_restarts, 0);
    const auto shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("Your changes have been saved."));
}

TEST_F(SettingsWindowTest, missingRowsAreNotShownNorWritten)
{
    if (!m_storage)
        return;
    // Rows 5 and 7 are removed so that the window has nothing to load for them.
    exec(QStringLiteral("DELETE FROM SYSSETTING WHERE SYS_ID IN (5, 7)"));
    console::SystemSettingWindow window(*m_storage, actions(false));
    // The window is shown so that isVisible reflects the window's own hiding rather than an
    // unshown parent.
    window.show();
    QSpinBox* purge = window.box(7);
    QSpinBox* terminals = window.box(2);
    ASSERT_TRUE(purge && terminals && window.autoStartBox());
    EXPECT_FALSE(purge->isVisible());
    // The purge box still holds 3 even though no row was read for it.
    EXPECT_EQ(purge->value(), 3);
    EXPECT_FALSE(window.autoStartBox()->isVisible());
    EXPECT_TRUE(terminals->isVisible());
    purge->setValue(0); // the purge box cannot go below 1
    EXPECT_EQ(purge->value(), 1);
    QTest::mouseClick(window.okButton(), Qt::LeftButton);
    // The OK click must not insert rows for the settings that had none.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSSETTING WHERE SYS_ID IN (5, 7)")), QStringLiteral("0"));
}

} // namespace
} // namespace tavo::test
