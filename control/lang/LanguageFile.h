#pragma once
// A language file read whole into memory: INI sections of key=value lines, UTF-8. Keys keep their case
// and may hold dots and brackets ("FMRegister.lblMsg.Caption", "Caption[0]"). Lines starting with ';'
// or '#' are comments; values are taken as written (escapes are decoded by whoever uses them).
#include <QHash>
#include <QString>

#include <optional>

namespace zent {

class LanguageFile {
public:
    // Reads the file; nullopt when it cannot be read.
    static std::optional<LanguageFile> read(const QString& path);
    static LanguageFile parse(const QByteArray& text);

    QString path() const { return m_path; }
    bool hasSection(const QString& section) const { return m_sections.contains(section.toLower()); }
    // The value, or nullopt when the key is absent (a value of exactly CR LF counts as absent).
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& defaultValue) const;

private:
    QString m_path;
    QHash<QString, QHash<QString, QString>> m_sections; // section (lower case) -> key (lower case) -> value
};

} // namespace zent
