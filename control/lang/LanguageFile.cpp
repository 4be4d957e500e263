#include "lang/LanguageFile.h"

#include <QFile>

namespace zent {

std::optional<LanguageFile> LanguageFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    LanguageFile result = parse(file.readAll());
    result.m_path = path;
    return result;
}

LanguageFile LanguageFile::parse(const QByteArray& text)
{
    LanguageFile result;
    QString section;
    QByteArray data = text;
    // A UTF-8 byte order mark would otherwise become part of the first section or key name.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    for (const QByteArray& rawLine : data.split('\n')) {
        QByteArray line = rawLine;
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
            continue;
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
            // Repeated headers merge into one section; the bare lookup creates the section, so
            // hasSection is true even when it holds no keys.
            section = QString::fromUtf8(trimmed.mid(1, trimmed.size() - 2)).trimmed().toLower();
            result.m_sections[section];
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // Lines without '=' or starting with it are skipped. A later duplicate key overwrites the
        // earlier one, and the value keeps spaces on both ends.
        if (eq <= 0)
            continue;
        const QString key = QString::fromUtf8(line.left(eq)).trimmed().toLower();
        result.m_sections[section].insert(key, QString::fromUtf8(line.mid(eq + 1)));
    }
    return result;
}

std::optional<QString> LanguageFile::value(const QString& section, const QString& key) const
{
    const auto s = m_sections.constFind(section.toLower());
    if (s == m_sections.cend())
        return std::nullopt;
    const auto v = s->constFind(key.toLower());
    if (v == s->cend() || *v == QLatin1String("\r\n"))
        return std::nullopt;
    return *v;
}

QString LanguageFile::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    // Falls back to defaultValue in the same cases where the one-argument value gives nullopt.
    return value(section, key).value_or(defaultValue);
}

} // namespace zent
