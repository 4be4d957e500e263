#pragma once
// The library's language: the current language file, its fonts, and the message texts the dialogs use.
// One language is current at a time for the whole library; everything runs on the GUI thread.
#include <QString>
#include <QStringList>

#include <optional>

#include "lang/LanguageFile.h"

class QWidget;

namespace zent {

struct LanguageFont {
    QString name;
    int size = 8;
    int charSet = 1; // kept for the language files' sake; Qt picks glyphs by font family
};

class Language {
public:
    static Language& instance();

    // Searches the language file of a Windows locale id beside the host program (see .cpp), falling
    // back to 1033; applies it to every open window. True when a file was found.
    bool LoadLanguageByLocale(int localeId);
    // Loads a file (a bare name is taken from the host program's folder) and applies it to every open
    // window. False when the file does not exist; the current one then stays.
    bool LoadLanguageFile(const QString& name);
    // Fonts, then the captions, hints and texts of the component and of everything it owns, from the
    // keys of `section`. False when a value holds a malformed escape (keys before it stay applied).
    bool ApplyLanguage(QWidget* component, const LanguageFile& file, const QString& section) const;
    // LoadLanguageFile, then LoadMessages (which runs whatever the load gave).
    bool SetLanguageFile(const QString& path);
    // The message texts from "MSGResource" of the current file, built-in defaults for the rest.
    void LoadMessages();

    // A message text by key ("sRegisterTitle"); empty for an unknown key.
    QString message(const QString& key) const;
    static QStringList messageKeys();
    static QString defaultMessage(const QString& key);

    const LanguageFont& font() const { return m_font; }
    const std::optional<LanguageFile>& current() const { return m_current; }

    // The host program's path (the running program unless set, for tests and hosts that embed us).
    void setHostProgramPath(const QString& path) { m_hostPath = path; }
    QString hostProgramPath() const;
    // The files LoadLanguageByLocale tries for a locale, in order.
    QStringList localeCandidates(int localeId) const;
    static QString abbreviatedLanguageName(int localeId);
    static int systemLocaleId();

    // Back to the state of a freshly loaded library (tests).
    void reset();

private:
    Language();
    void makeCurrent(LanguageFile file);
    static LanguageFont fontFor(int localeId);
    static LanguageFont fontFrom(const LanguageFile& file, LanguageFont defaults);

    std::optional<LanguageFile> m_current;
    LanguageFont m_font;
    QHash<QString, QString> m_messages;
    QString m_hostPath;
};

// Shorthand for the dialogs.
inline QString msg(const char* key)
{
    return Language::instance().message(QString::fromLatin1(key));
}

} // namespace zent
