/*
 * Holds the settings window's values and moves them to and from SYSSETTING. SystemSettings keeps
 * one int per entry of kSettingRanges, starting at its preset, plus whether that row was found in
 * the store. The expected path is SystemSettingStore::read, then load, then setValue edits, then
 * toStore, then SystemSettingStore::save. Both read and save drop ids that have no range.
 */
#include "SystemSettingStore.h"

#include <QSqlQuery>
#include <QVariant>

#include "Storage.h"

namespace tavo::admin {

SystemSettings::SystemSettings()
{
    // Every known id starts at its preset, so value() gives the preset for rows the store lacks.
    for (const SettingRange& r : kSettingRanges)
        m_values[r.id] = r.preset;
}

const SettingRange* SystemSettings::range(int id)
{
    // The returned pointer points into the constexpr array and stays valid for the program's life.
    // nullptr marks an id outside rows 2 to 8.
    for (const SettingRange& r : kSettingRanges)
        if (r.id == id)
            return &r;
    return nullptr;
}

void SystemSettings::load(const QMap<int, QString>& stored)
{
    for (const SettingRange& r : kSettingRanges) {
        // Existence is recorded before parsing, so a row with unparsable text still exists and is
        // saved back with its preset.
        m_exists[r.id] = stored.contains(r.id);
        if (!stored.contains(r.id))
            continue;
        const QString text = stored.value(r.id).trimmed();
        if (r.id == kAutoStartSetting) {
            // Any text but exactly "1", such as "2" or "true", becomes 0.
            m_values[r.id] = text == QLatin1String("1") ? 1 : 0;
            continue;
        }
        bool ok = false;
        const int number = text.toInt(&ok);
        // This goes through setValue to clamp: row 7 stored as "500" becomes 120. Text that fails
        // toInt keeps the preset.
        if (ok)
            setValue(r.id, number);
    }
}

void SystemSettings::setValue(int id, int value)
{
    // Example: row 8 set to -5 gives 0, and 2000 gives 1440. Unknown ids are ignored.
    if (const SettingRange* r = range(id))
        m_values[id] = qBound(r->minimum, value, r->maximum);
}

QMap<int, QString> SystemSettings::toStore() const
{
    QMap<int, QString> out;
    for (const SettingRange& r : kSettingRanges)
        if (exists(r.id))
            out[r.id] = QString::number(value(r.id));
    return out;
}

fp::Result<QMap<int, QString>> SystemSettingStore::read()
{
    auto q = m_storage.query({QStringLiteral("SELECT  *  FROM SYSSETTING "), {}});
    if (!q)
        return q.error();
    QMap<int, QString> rows;
    while (q->next()) {
        const int id = q->value(QStringLiteral("SYS_ID")).toInt();
        // Rows outside 2 to 8 are dropped here.
        if (SystemSettings::range(id))
            rows[id] = q->value(QStringLiteral("SYS_VALUE")).toString();
    }
    return rows;
}

fp::Status SystemSettingStore::save(const QMap<int, QString>& values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!SystemSettings::range(it.key()))
            continue;
        // A row that is missing is not created: the update changes nothing then.
        auto q = m_storage.query({QStringLiteral("UPDATE SYSSETTING SET SYS_VALUE=? WHERE SYS_ID=?"), {it.value(), it.key()}});
        if (!q)
            return q.error();
    }
    return fp::Ok{};
}

} // namespace tavo::admin
