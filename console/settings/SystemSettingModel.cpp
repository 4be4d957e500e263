/*
 * Loads and saves the system settings through SystemSettingStore for the dialog. Storage failures
 * go both to the system log and to a message box. After a save it offers to restart the service if
 * one is running. load() fills the settings object the window reads, and save() stores whatever
 * the window has put back into it.
 */
#include "SystemSettingModel.h"

#include "FailureText.h"
#include "MessageBox.h"

namespace tavo::console {
namespace {

// "<class> error raised, with message : <message>" from a storage error.
QString raisedText(const fp::Error& error)
{
    // The text is split at its first dash. For example, "Class-message" becomes "Class error
    // raised, with message : message".
    const QString text = failureText(error);
    const int dash = text.indexOf(QLatin1Char('-'));
    return text.left(dash) + QStringLiteral(" error raised, with message : ") + text.mid(dash + 1);
}

} // namespace

SystemSettingModel::SystemSettingModel(Storage& storage, SettingActions actions, QWidget* dialogParent)
    : m_store(storage), m_actions(std::move(actions)), m_parent(dialogParent)
{
}

bool SystemSettingModel::load()
{
    auto stored = m_store.read();
    if (!stored) {
        m_actions.sysLog(QStringLiteral("Setting Retrieve System Setting Failed. Error:") + failureText(stored.error()));
        MessageBox::error(m_parent, QStringLiteral("RetrieveSysSetting-") + raisedText(stored.error()));
        return false;
    }
    // The settings change only after a successful read, so after a failure they keep what they
    // held.
    m_settings.load(*stored);
    return true;
}

void SystemSettingModel::save()
{
    if (auto saved = m_store.save(m_settings.toStore()); !saved) {
        m_actions.sysLog(QStringLiteral("Setting Save Setting Failed. Error:") + failureText(saved.error()));
        MessageBox::error(m_parent, QStringLiteral("Save System Setting Error-") + raisedText(saved.error()));
    }
    // A restart is offered only to a running service. The information box follows only an accepted
    // offer.
    if (m_actions.serviceRunning()) {
        if (MessageBox::confirm(m_parent, QStringLiteral("Your changes have been saved.\r\nDo you want to restart service?"))) {
            m_actions.restartService();
            MessageBox::information(m_parent, QStringLiteral("Service has been restarted."));
        }
        return;
    }
    // With no service running, the confirm box serves only as a notice, and its answer is ignored.
    MessageBox::confirm(m_parent, QStringLiteral("Your changes have been saved."));
}

bool SystemSettingModel::confirmCancel()
{
    return MessageBox::confirm(m_parent, QStringLiteral("\r\nAre you sure you want to exit ?"));
}

} // namespace tavo::console
