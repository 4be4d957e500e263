#pragma once
// SYSSETTING rows 2 to 8 as the settings window shows and saves them: each box's range and preset,
// only rows that exist shown and saved, one row at a time (an error stops the rest).
#include <QMap>
#include <QString>

#include <array>
#include <optional>

#include "core/Result.h"

namespace tavo {
class Storage;
}

namespace tavo::admin {

struct SettingRange {
    int id;
    int minimum;
    int maximum;
    int preset;
};

// Row 5 is the check box (0 or 1), the others number boxes held within their range.
inline constexpr std::array<SettingRange, 7> kSettingRanges{{
    {2, 1, 5, 1}, {3, 1, 10, 1}, {4, 1, 3, 3}, {5, 0, 1, 0}, {6, 0, 2, 0}, {7, 1, 120, 3}, {8, 0, 1440, 60},
}};
inline constexpr int kAutoStartSetting = 5;

// What the window holds: a value per box, and which rows exist.
class SystemSettings {
public:
    SystemSettings();

    // Stored text to box: a number within the range (row 5: 1 exactly when the text is "1").
    void load(const QMap<int, QString>& stored);
    bool exists(int id) const { return m_exists.value(id, false); }
    int value(int id) const { return m_values.value(id, 0); }
    // Held within the row's range, as the up-down arrows do.
    void setValue(int id, int value);
    // The texts to save, only for rows that exist.
    QMap<int, QString> toStore() const;

    static const SettingRange* range(int id);

private:
    QMap<int, int> m_values;
    QMap<int, bool> m_exists;
};

class SystemSettingStore {
public:
    explicit SystemSettingStore(Storage& storage) : m_storage(storage) {}

    // SYS_ID -> SYS_VALUE of the rows 2 to 8 that exist.
    fp::Result<QMap<int, QString>> read();
    // Posts each row by itself in key order; the first failure stops the rest and is returned.
    fp::Status save(const QMap<int, QString>& values);

private:
    Storage& m_storage;
};

} // namespace tavo::admin
