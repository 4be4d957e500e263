/*
 * Keeps one current language for the library: it finds and reads a language file, derives a font
 * from it, and pushes its texts onto every named top-level window. LoadLanguageByLocale and
 * LoadLanguageFile set m_font through fontFrom, then makeCurrent stores the file and calls
 * ApplyLanguage on each window, using the window's objectName as the section. message() sees new
 * texts only after LoadMessages runs; SetLanguageFile and reset call it, the two load functions do
 * not.
 */
#include "lang/Language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>

#include "lang/EscapeCodec.h"

namespace zent {
namespace {

// Windows locale ids of the languages we know, with their three-letter abbreviated names.
struct LocaleName {
    int id;
    const char* abbreviation;
    QLocale::Language language;
    QLocale::Territory territory;
};
// Row order matters to systemLocaleId: without a territory match, the first row of a language
// wins, so any English locale falls to 1033 before 2057.
constexpr LocaleName kLocales[] = {
    {1033, "ENU", QLocale::English, QLocale::UnitedStates},
    {2057, "ENG", QLocale::English, QLocale::UnitedKingdom},
    {2052, "CHS", QLocale::Chinese, QLocale::China},
    {1028, "CHT", QLocale::Chinese, QLocale::Taiwan},
    {3076, "ZHH", QLocale::Chinese, QLocale::HongKong},
    {1031, "DEU", QLocale::German, QLocale::Germany},
    {1036, "FRA", QLocale::French, QLocale::France},
    {1040, "ITA", QLocale::Italian, QLocale::Italy},
    {3082, "ESN", QLocale::Spanish, QLocale::Spain},
    {1046, "PTB", QLocale::Portuguese, QLocale::Brazil},
    {2070, "PTG", QLocale::Portuguese, QLocale::Portugal},
    {1041, "JPN", QLocale::Japanese, QLocale::Japan},
    {1042, "KOR", QLocale::Korean, QLocale::SouthKorea},
    {1049, "RUS", QLocale::Russian, QLocale::Russia},
    {1043, "NLD", QLocale::Dutch, QLocale::Netherlands},
    {1045, "PLK", QLocale::Polish, QLocale::Poland},
    {1055, "TRK", QLocale::Turkish, QLocale::Turkey},
    {1054, "THA", QLocale::Thai, QLocale::Thailand},
    {1066, "VIT", QLocale::Vietnamese, QLocale::Vietnam},
    {1057, "IND", QLocale::Indonesian, QLocale::Indonesia},
    {1086, "MSL", QLocale::Malay, QLocale::Malaysia},
    {1025, "ARA", QLocale::Arabic, QLocale::SaudiArabia},
};

// Widget kinds are checked in this order. A child widget that is none of them and not a window
// gets false, so the caller can try a Caption property instead.
bool setCaption(QObject* object, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(object))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(object))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(object))
        group->setTitle(text);
    else if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->isWindow())
        widget->setWindowTitle(text);
    else
        return false;
    return true;
}

// A string property of the object by name, when it has one.
bool setStringProperty(QObject* object, const char* name, const QString& text)
{
    // Only declared properties of type QString are set; dynamic properties are not in the
    // meta-object and are never found.
    const int index = object->metaObject()->indexOfProperty(name);
    if (index < 0 || object->metaObject()->property(index).metaType().id() != QMetaType::QString)
        return false;
    return object->setProperty(name, text);
}

// With withSize false only the family changes. The charset goes into a dynamic property, since
// QFont has no charset.
void applyFont(QWidget* widget, const LanguageFont& font, bool withSize)
{
    QFont f = widget->font();
    f.setFamily(font.name);
    if (withSize)
        f.setPointSize(font.size);
    widget->setFont(f);
    widget->setProperty("FontCharSet", font.charSet);
}

} // namespace

Language& Language::instance()
{
    static Language language;
    return language;
}

Language::Language()
{
    reset();
}

void Language::reset()
{
    // Clearing the file before LoadMessages makes every message its built-in default.
    m_current.reset();
    m_font = fontFor(1033);
    m_hostPath.clear();
    LoadMessages();
}

QString Language::hostProgramPath() const
{
    return m_hostPath.isEmpty() ? QCoreApplication::applicationFilePath() : m_hostPath;
}

QString Language::abbreviatedLanguageName(int localeId)
{
    for (const LocaleName& l : kLocales)
        if (l.id == localeId)
            return QString::fromLatin1(l.abbreviation);
    return {};
}

int Language::systemLocaleId()
{
    // An exact language and territory match wins, else the first row of that language, else 1033;
    // German (Austria) has no row of its own and maps to 1031.
    const QLocale system = QLocale::system();
    int languageOnly = 0;
    for (const LocaleName& l : kLocales) {
        if (l.language == system.language() && l.territory == system.territory())
            return l.id;
        if (l.language == system.language() && !languageOnly)
            languageOnly = l.id;
    }
    return languageOnly ? languageOnly : 1033;
}

QStringList Language::localeCandidates(int localeId) const
{
    const QString three = abbreviatedLanguageName(localeId);
    // An id missing from kLocales gives no candidates, so LoadLanguageByLocale goes straight to
    // 1033.
    if (three.isEmpty())
        return {};
    const QString two = three.left(2);
    const QFileInfo program(hostProgramPath());
    // The program's path without its extension letters, the dot kept; a program without an
    // extension (as usual here) gets the dot added.
    QString base = program.filePath();
    // A three-letter suffix is replaced: "/opt/app/host.exe" with 2052 gives host.CHS,
    // punchbook.CHS, host.CH, then punchbook.CH, all in /opt/app. Any other suffix length is kept
    // and a dot added.
    if (program.suffix().size() == 3)
        base.chop(3);
    else
        base += QLatin1Char('.');
    const QString folder = program.absolutePath() + QLatin1Char('/');
    return {base + three, folder + QStringLiteral("punchbook.") + three, base + two,
            folder + QStringLiteral("punchbook.") + two};
}

LanguageFont Language::fontFor(int localeId)
{
    // Only the two Chinese ids get their own face and size 9; every other id gets size 8.
    if (localeId == 1028)
        return {QStringLiteral("MingLiU"), 9, 136};
    if (localeId == 2052)
        return {QStringLiteral("宋体"), 9, 134};
    return {QStringLiteral("MS Sans Serif"), 8, 1};
}

LanguageFont Language::fontFrom(const LanguageFile& file, LanguageFont defaults)
{
    const QString section = QStringLiteral("LanguageOptions");
    LanguageFont font = defaults;
    font.name = file.value(section, QStringLiteral("FontName"), defaults.name);
    bool ok = false;
    // A missing, non-numeric or non-positive FontSize keeps the default; FontCharSet takes any
    // integer, 0 and negatives included.
    const int size = file.value(section, QStringLiteral("FontSize"), QString()).trimmed().toInt(&ok);
    if (ok && size > 0)
        font.size = size;
    const int charSet = file.value(section, QStringLiteral("FontCharSet"), QString()).trimmed().toInt(&ok);
    if (ok)
        font.charSet = charSet;
    return font;
}

void Language::makeCurrent(LanguageFile file)
{
    m_current = std::move(file);
    // Without a QApplication the file still becomes current, but no widget is touched.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* form : QApplication::topLevelWidgets())
        if (!form->objectName().isEmpty())
            ApplyLanguage(form, *m_current, form->objectName());
}

bool Language::LoadLanguageByLocale(int localeId)
{
    // Tries the requested id, then 1033, and the break keeps 1033 from being tried twice. The
    // first candidate that exists and reads wins, with font defaults from the id that matched.
    for (int id : {localeId, 1033}) {
        for (const QString& candidate : localeCandidates(id)) {
            if (!QFileInfo(candidate).isFile())
                continue;
            std::optional<LanguageFile> file = LanguageFile::read(candidate);
            if (!file)
                continue;
            m_font = fontFrom(*file, fontFor(id));
            makeCurrent(std::move(*file));
            return true;
        }
        if (id == 1033)
            break;
    }
    return false;
}

bool Language::LoadLanguageFile(const QString& name)
{
    QString path = name;
    // A name without a slash is taken beside the host program; a name with one is used as given,
    // so a relative path resolves against the working directory.
    if (!path.contains(QLatin1Char('/')))
        path = QFileInfo(hostProgramPath()).absolutePath() + QLatin1Char('/') + name;
    if (!QFileInfo(path).isFile())
        return false;
    std::optional<LanguageFile> file = LanguageFile::read(path);
    if (!file)
        return false;
    // No locale id is known here, so the generic defaults apply.
    m_font = fontFrom(*file, LanguageFont{QStringLiteral("MS Sans Serif"), 8, 1});
    makeCurrent(std::move(*file));
    return true;
}

bool Language::SetLanguageFile(const QString& path)
{
    const bool loaded = LoadLanguageFile(path);
    LoadMessages();
    return loaded;
}

void Language::LoadMessages()
{
    // The table is rebuilt from messageKeys alone, so message() is empty for any other key.
    m_messages.clear();
    for (const QString& key : messageKeys()) {
        const QString fallback = defaultMessage(key);
        QString text = fallback;
        if (m_current) {
            const QString raw = m_current->value(QStringLiteral("MSGResource"), key, fallback);
            // A value with an octal escape above 255 falls back to this key's default instead of
            // failing.
            if (!decodeEscapes(raw, text))
                text = fallback;
        }
        m_messages.insert(key, text);
    }
}

QString Language::message(const QString& key) const
{
    return m_messages.value(key);
}

bool Language::ApplyLanguage(QWidget* component, const LanguageFile& file, const QString& section) const
{
    // A null component counts as success and changes nothing.
    if (!component)
        return true;
    const QString name = component->objectName();
    // The component always takes the full font, size included, whatever keys the file has.
    applyFont(component, m_font, true);
    // Three outcomes: nullopt when the key is absent (skip), false on a bad escape (abort), true
    // with out filled.
    auto decoded = [&](const QString& key, QString& out) -> std::optional<bool> {
        const std::optional<QString> raw = file.value(section, key);
        if (!raw)
            return std::nullopt;
        return decodeEscapes(*raw, out);
    };
    QString text;
    if (auto ok = decoded(name + QStringLiteral(".Caption"), text)) {
        if (!*ok)
            return false;
        if (!text.isEmpty())
            setCaption(component, text);
    }
    // Applying a text may replace a component's own internal children: hold them weakly.
    QList<QPointer<QObject>> owned;
    for (QObject* child : component->findChildren<QObject*>())
        owned << child;
    // A child deleted by an earlier setter reads as null here and is skipped instead of dangling.
    for (const QPointer<QObject>& held : owned) {
        QObject* child = held.data();
        if (!child)
            continue;
        const QString childName = child->objectName();
        // Unnamed children and Qt's internal "qt_" children have no keys to match.
        if (childName.isEmpty() || childName.startsWith(QLatin1String("qt_")))
            continue;
        // Only widgets with an explicitly set font change. Their size is replaced only at 8 or 9,
        // the sizes fontFor gives, so a deliberately larger font keeps its size.
        if (auto* widget = qobject_cast<QWidget*>(child); widget && widget->testAttribute(Qt::WA_SetFont)) {
            const int size = widget->font().pointSize();
            applyFont(widget, m_font, size == 8 || size == 9);
        }
        // findChildren is recursive, yet each key uses just the component's and the child's names:
        // child "lblMsg" of "FMRegister" reads "FMRegister.lblMsg.Caption", grandchildren
        // included.
        const QString prefix = name + QLatin1Char('.') + childName + QLatin1Char('.');
        // Text edits take "lines" as their whole plain text and skip all other keys.
        if (qobject_cast<QPlainTextEdit*>(child) || qobject_cast<QTextEdit*>(child)) {
            if (auto ok = decoded(prefix + QStringLiteral("lines"), text)) {
                if (!*ok)
                    return false;
                if (auto* plain = qobject_cast<QPlainTextEdit*>(child))
                    plain->setPlainText(text);
                else
                    qobject_cast<QTextEdit*>(child)->setPlainText(text);
            }
            continue;
        }
        if (auto* tree = qobject_cast<QTreeWidget*>(child)) {
            // Headers use Caption[i] per column, raw with no escape decoding; a column without a
            // key keeps its header.
            for (int i = 0; i < tree->columnCount(); ++i)
                if (auto raw = file.value(section, prefix + QStringLiteral("Caption[%1]").arg(i)))
                    tree->headerItem()->setText(i, *raw);
            continue;
        }
        if (auto* table = qobject_cast<QTableWidget*>(child)) {
            for (int i = 0; i < table->columnCount(); ++i)
                if (auto raw = file.value(section, prefix + QStringLiteral("Caption[%1]").arg(i)))
                    table->setHorizontalHeaderItem(i, new QTableWidgetItem(*raw));
            continue;
        }
        if (auto ok = decoded(prefix + QStringLiteral("Caption"), text)) {
            if (!*ok)
                return false;
            if (!text.isEmpty())
                setCaption(child, text) || setStringProperty(child, "Caption", text);
        }
        if (auto ok = decoded(prefix + QStringLiteral("Hint"), text)) {
            if (!*ok)
                return false;
            if (auto* widget = qobject_cast<QWidget*>(child); widget && !text.isEmpty())
                widget->setToolTip(text);
        }
        // Each of these keys is applied only where the child declares a QString property of that
        // name.
        for (const char* property : {"DataField", "Filter", "Title", "DialogTitle"}) {
            if (auto ok = decoded(prefix + QLatin1String(property), text)) {
                if (!*ok)
                    return false;
                if (!text.isEmpty())
                    setStringProperty(child, property, text);
            }
        }
    }
    return true;
}

} // namespace zent
