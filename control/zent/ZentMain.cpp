/*
 * Implements a widget control that owns one fingerprint engine and exposes it to hosts as
 * properties, invokable methods and events. The constructor configures the engine and loads the
 * default language. Register, Verify and GetVerTemplate run modal dialogs over the same engine and
 * keep their templates in members that are also properties. A failing engine call records its
 * message through fail() into m_error, which Invoke clears before each call and reports
 * afterwards. Events are emitted as Qt signals and also passed by dispatch id to the one advised
 * sink through fire().
 */
#include "zent/ZentMain.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QPainter>
#include <QVBoxLayout>

#include <dlfcn.h>

#include "api/FpEngineX.h"
#include "api/OperatingPoints.h"
#include "lang/Language.h"
#include "zent/CheckDialog.h"
#include "zent/Colors.h"
#include "zent/ComponentObjects.h"
#include "zent/DispatchTable.h"
#include "zent/EnrollDialog.h"
#include "zent/FingerTemplateStore.h"
#include "zent/FingerView.h"
#include "zent/Prompts.h"
#include "selector/FingerSelector.h"

namespace zent {

ZentMain::ZentMain(QWidget* parent)
    : QWidget(parent)
    , m_engine(std::make_unique<fp::FpEngineX>())
{
    libraryLoaded();
    objectCreated();
    setObjectName(QStringLiteral("ZentMain"));
    setWindowTitle(QStringLiteral("ZENT 1.3"));
    setAutoFillBackground(true);
    putColor(Qt::white);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("ImgLogo"));
    m_logo->setPixmap(makeLogo());
    layout->addWidget(m_logo);
    adjustSize();
    // A DPI that is not positive falls back to 96.
    m_pixelsPerInch = logicalDpiY() > 0 ? logicalDpiY() : 96;

    (void)m_engine->SetEnrollCount(4);
    (void)m_engine->SetEngineOption(0, 2);
    // A verification compares with one reference: the engine's default (a 10% false-match chance) would let one
    // stranger in ten through. The door level of the lowest 1:1 setting keeps it near 1 in 100,000.
    (void)m_engine->SetOneToOneThreshold(
        fp::OperatingPoints::verificationThreshold(fp::OperatingPoints::kFirstVerificationLevel));
    // The default language goes through the same bare-name check as a host's call, so it is read
    // from the library's folder.
    SetLanguageFile(QStringLiteral("zent.en"));
    // No sink can be advised while the constructor runs, so OnCreate goes to signals only.
    emit OnCreate();
}

ZentMain::~ZentMain()
{
    // The sink and signals hear of the destruction before the engine is stopped.
    fire(205);
    emit OnDestroy();
    m_engine->StopEngine();
    objectDestroyed();
}

QString ZentMain::languageFolder()
{
    // dladdr finds the shared object that contains this function, so language files are looked up
    // beside the library rather than the executable; if that fails, the current directory is used.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ZentMain::languageFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QLatin1Char('/');
    return QDir::currentPath() + QLatin1Char('/');
}

void ZentMain::fail(const std::string& message)
{
    // Only records the text; the failing method still returns its own empty or false value, and
    // Invoke turns the record into a failing result code.
    m_error = QString::fromStdString(message);
}

// ---- Form properties ----------------------------------------------------------------------------

void ZentMain::putAutoSize(bool on)
{
    // Turning AutoSize off keeps the current size; only turning it on resizes the form to fit the
    // logo.
    m_autoSize = on;
    if (on)
        adjustSize();
}

void ZentMain::putAxBorderStyle(TxActiveFormBorderStyle style)
{
    m_borderStyle = style;
    update();
}

QColor ZentMain::getColor() const
{
    return palette().color(QPalette::Window);
}

void ZentMain::putColor(const QColor& colour)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
}

void ZentMain::putCursor(short cursor)
{
    // The number is stored as given even when it maps to the default cursor, so reading Cursor
    // returns what was written.
    m_cursor = cursor;
    // The common cursor numbers of the form designer: 0 default, -21 hand point, -11 hour glass.
    switch (cursor) {
    case -21: setCursor(Qt::PointingHandCursor); break;
    case -11: setCursor(Qt::WaitCursor); break;
    case -4: setCursor(Qt::IBeamCursor); break;
    case -3: setCursor(Qt::CrossCursor); break;
    default: unsetCursor(); break;
    }
}

// ---- The control's properties -------------------------------------------------------------------

int ZentMain::getEnrollCount() const
{
    return m_engine->EnrollCount();
}

void ZentMain::putEnrollCount(int count)
{
    // Counts outside 1..4 are ignored silently and the engine keeps its count.
    if (count >= 1 && count <= 4)
        (void)m_engine->SetEnrollCount(count);
}

void ZentMain::putDefaultRegFinger(int finger)
{
    // Values outside 1..10 are ignored; the default 0 means Register preselects no finger.
    if (finger >= 1 && finger <= 10)
        m_defaultRegFinger = finger;
}

void ZentMain::putDefaultWindowClose(int seconds)
{
    // Zero or negative values are ignored; the default 0 means GetVerTemplate starts no close
    // timer.
    if (seconds > 0)
        m_defaultWindowClose = seconds;
}

// Reading this property starts the engine to get the serial; the start result is ignored and the
// engine is left running.
QString ZentMain::getSensorSN()
{
    (void)m_engine->StartEngine();
    return QString::fromStdString(m_engine->SensorSN());
}

// ---- Dialogs ------------------------------------------------------------------------------------

bool ZentMain::Register()
{
    // Returns false without showing the dialog when the sensor does not start. A valid default
    // finger is clicked for the user only while the selector is enabled, and IsAutoRegister then
    // also hides the buttons.
    EnrollDialog dialog(*m_engine);
    if (!dialog.model().InitSensor())
        return false;
    dialog.model().SetEnrollInfo(m_checkFinger);
    if (dialog.selector()->isEnabled() && m_defaultRegFinger >= 1 && m_defaultRegFinger <= 10) {
        if (m_isAutoRegister)
            dialog.hideButtons();
        dialog.clickFinger(m_defaultRegFinger, kBlue);
    }
    dialog.exec();
    // FingerIndex and RegisterTemplate are overwritten even when the dialog is cancelled; an empty
    // template means nothing was registered.
    m_fingerIndex = dialog.model().curFinger();
    m_registerTemplate = dialog.model().resultTemplate();
    return !m_registerTemplate.isEmpty();
}

bool ZentMain::Verify()
{
    // Without a registered template there is nothing to compare with, so no dialog opens.
    if (m_registerTemplate.isEmpty())
        return false;
    // A reference that is no template cannot be verified against: say so before any capture.
    if (!m_engine->DecodeTemplate(m_registerTemplate.toStdString()).ok()) {
        Prompts::show(Prompts::Kind::Warning, msg("sVerifyTitle"), msg("sFPDataErr"));
        return false;
    }
    CheckDialog dialog(*m_engine);
    dialog.model().InitSensor();
    dialog.model().setAttempts(m_verifyCount);
    dialog.model().setReferenceTemplate(m_registerTemplate);
    dialog.model().setVerifyMode(true);
    dialog.model().setEnrolledFingers(m_checkFinger);
    dialog.model().InitCheck();
    // The captured template is kept whether or not the dialog was accepted.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_verifyTemplate = dialog.model().capturedTemplate();
    return accepted;
}

bool ZentMain::GetVerTemplate()
{
    CheckDialog dialog(*m_engine);
    dialog.model().setVerifyMode(false);
    dialog.model().setEnrolledFingers(m_checkFinger);
    dialog.model().InitCheck();
    if (!dialog.model().InitSensor())
        return false;
    // DefaultWindowClose is in seconds; 5 gives a 5000 ms timer.
    if (m_defaultWindowClose > 0)
        dialog.startCloseTimer(m_defaultWindowClose * 1000);
    // An empty SetVerHint keeps the dialog's own title.
    if (!m_setVerHint.isEmpty())
        dialog.setWindowTitle(m_setVerHint);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_verifyTemplate = dialog.model().capturedTemplate();
    return accepted;
}

// ---- Templates ----------------------------------------------------------------------------------

QString ZentMain::GetRegFingerTemplate(int AFingerOrder) const
{
    return FingerTemplateStore::instance().registration(AFingerOrder);
}

QString ZentMain::GetVerFingerTemplate(int AFingerOrder) const
{
    return FingerTemplateStore::instance().verification(AFingerOrder);
}

QVariant ZentMain::CompressTemplate(const QString& ATemplate)
{
    // On failure the engine's message is recorded and an invalid QVariant returned; on success the
    // bytes come back as a QByteArray.
    auto bytes = m_engine->CompressTemplateStr(ATemplate.toStdString());
    if (!bytes.ok()) {
        fail(bytes.error().message);
        return {};
    }
    return QByteArray(reinterpret_cast<const char*>(bytes.value().data()), static_cast<qsizetype>(bytes.value().size()));
}

bool ZentMain::MatchFinger(const QString& ARegTemplate, const QString& AVerTemplate)
{
    // The registration text is passed as a local copy and the changed flag is never read, so
    // nothing the engine does with them reaches the caller.
    std::string reg = ARegTemplate.toStdString();
    bool changed = false;
    auto match = m_engine->CompareTemplateStr(reg, AVerTemplate.toStdString(), false, changed);
    if (!match.ok()) {
        fail(match.error().message);
        return false;
    }
    // A failed comparison returns false like a non-match; only lastError or Invoke's result code
    // tells them apart.
    return match.value();
}

QVariant ZentMain::DecodeTemplate(const QString& ATemplate)
{
    auto bytes = m_engine->DecodeTemplate(ATemplate.toStdString());
    if (!bytes.ok()) {
        fail(bytes.error().message);
        return {};
    }
    return QByteArray(reinterpret_cast<const char*>(bytes.value().data()), static_cast<qsizetype>(bytes.value().size()));
}

QString ZentMain::EncodeTemplate(const QVariant& ATemplate)
{
    // A QByteArray is taken as is; a list gives one byte per element, keeping the low 8 bits (300
    // becomes 44); any other variant leaves the vector empty for the engine to judge.
    std::vector<std::uint8_t> bytes;
    if (ATemplate.typeId() == QMetaType::QByteArray) {
        const QByteArray raw = ATemplate.toByteArray();
        bytes.assign(raw.begin(), raw.end());
    } else if (ATemplate.canConvert<QVariantList>()) {
        for (const QVariant& v : ATemplate.toList())
            bytes.push_back(static_cast<std::uint8_t>(v.toUInt()));
    }
    auto text = m_engine->EncodeTemplate(bytes);
    if (!text.ok()) {
        fail(text.error().message);
        return {};
    }
    return QString::fromStdString(text.value());
}

QString ZentMain::GetTemplateString()
{
    auto text = m_engine->FetchTemplateStr();
    // An engine failure gives an empty string without recording an error.
    return text.ok() ? QString::fromStdString(text.value()) : QString();
}

// ---- Scanner and images -------------------------------------------------------------------------

int ZentMain::InitSensor()
{
    // Returns 0 at once when the engine already runs; otherwise returns the start code, stopping
    // the engine again for any code but StartReady so a failed start leaves it off.
    if (m_engine->Active())
        return 0;
    const int code = m_engine->StartEngine();
    if (code != fp::StartReady)
        m_engine->StopEngine();
    return code;
}

// Only a missing driver or missing reader is shown to the user and makes this fail; other start
// codes still allow file input, though the engine is stopped unless the code is StartReady.
bool ZentMain::startSensorForFile()
{
    if (m_engine->Active())
        return true;
    const int code = m_engine->StartEngine();
    bool ready = true;
    if (code == fp::StartNoScannerSupport || code == fp::StartNoReader) {
        Prompts::show(Prompts::Kind::Error, QStringLiteral("ZENT"),
                      msg(code == fp::StartNoScannerSupport ? "sNotInstallDriver" : "sNotConnectSensor"));
        ready = false;
    }
    if (code != fp::StartReady)
        m_engine->StopEngine();
    return ready;
}

bool ZentMain::AddImageFile(const QString& AFileName, int dpi)
{
    if (!startSensorForFile())
        return false;
    bool result = false;
    // A load that succeeds but yields false returns false without an error text; the engine is
    // stopped afterwards in every case, even when it was running before the call.
    if (m_engine->StartFileInput().ok()) {
        auto loaded = m_engine->LoadImageFile(AFileName.toStdString(), dpi);
        result = loaded.ok() && loaded.value();
        if (!loaded.ok())
            fail(loaded.error().message);
    }
    m_engine->StopEngine();
    return result;
}

bool ZentMain::SaveFingerTemplateAsJPG(const QString& FileName)
{
    // The engine's error is dropped; only success or failure is reported.
    return m_engine->WriteImageJPG(FileName.toStdString()).ok();
}

bool ZentMain::SaveFingerTemplateAsBMP(const QString& FileName)
{
    return m_engine->WriteImageBMP(FileName.toStdString()).ok();
}

bool ZentMain::SetLanguageFile(const QString& FileName)
{
    // Only a file of the language folder: a name that climbs out of it or names another folder loads nothing.
    const bool bare = !FileName.isEmpty() && !FileName.contains(QLatin1Char('/')) && FileName != QLatin1String("..")
                      && FileName != QLatin1String(".");
    return Language::instance().SetLanguageFile(bare ? languageFolder() + FileName : QString());
}

// ---- Events -------------------------------------------------------------------------------------

void ZentMain::Advise(QObject* sink)
{
    // QPointer clears itself when the sink is destroyed, so fire() then finds no sink instead of
    // calling a deleted object.
    m_sink = sink;
}

void ZentMain::Unadvise()
{
    m_sink = nullptr;
}

QVariant ZentMain::fire(int dispId, const QVariantList& args)
{
    if (!m_sink)
        return {};
    QVariant answer;
    // The call is direct, so the sink runs before the event continues; if the sink has no matching
    // Invoke, answer stays invalid.
    QMetaObject::invokeMethod(m_sink, "Invoke", Qt::DirectConnection, Q_RETURN_ARG(QVariant, answer), Q_ARG(int, dispId),
                              Q_ARG(QVariantList, args));
    return answer;
}

void ZentMain::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            fire(201);
            emit OnActivate();
        } else {
            fire(206);
            emit OnDeactivate();
        }
    }
    QWidget::changeEvent(event);
}

void ZentMain::mouseReleaseEvent(QMouseEvent* event)
{
    fire(202);
    emit OnClick();
    QWidget::mouseReleaseEvent(event);
}

void ZentMain::mouseDoubleClickEvent(QMouseEvent* event)
{
    fire(204);
    emit OnDblClick();
    QWidget::mouseDoubleClickEvent(event);
}

void ZentMain::keyPressEvent(QKeyEvent* event)
{
    // A key with text is reported by its first UTF-16 unit ('a' gives 97), otherwise by the Qt key
    // code masked to 15 bits so it fits a non-negative short.
    short key = event->text().isEmpty() ? static_cast<short>(event->key() & 0x7fff)
                                        : static_cast<short>(event->text().at(0).unicode());
    if (m_sink) {
        // A valid answer from the sink replaces the key; slots then get it by reference and a
        // directly connected slot can change it again, and lastKey keeps the final value.
        const QVariant answer = fire(207, {QVariant::fromValue(key)});
        if (answer.isValid())
            key = static_cast<short>(answer.toInt());
    }
    emit OnKeyPress(key);
    m_lastKey = key;
    QWidget::keyPressEvent(event);
}

void ZentMain::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // Sunken borders are dark grey, single and raised ones the same lighter grey; the rect is
    // shrunk by one so the right and bottom lines fall inside the widget.
    if (m_borderStyle != afbNone) {
        QPainter p(this);
        p.setPen(m_borderStyle == afbSunken ? Qt::darkGray : Qt::gray);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    fire(208);
    emit OnPaint();
}

// ---- Late binding -------------------------------------------------------------------------------

int ZentMain::GetIDOfName(const QString& name) const
{
    // Returns -1 for names the dispatch table does not know.
    const DispatchEntry* entry = memberByName(name);
    return entry ? entry->id : -1;
}

QVariantList ZentMain::Invoke(int dispId, int kinds, const QVariantList& args)
{
    const DispatchEntry* entry = memberById(dispId);
    // The entry must allow at least one of the requested kinds; otherwise the member is reported
    // missing.
    if (!entry || !(entry->kinds & kinds))
        return {QVariant::fromValue(kMemberNotFound), QVariant(), QStringLiteral("no such member")};
    // Cleared first so that an error left by an earlier member cannot fail this call.
    m_error.clear();
    const QMetaObject* meta = metaObject();
    const char* name = entry->name;
    // The property path runs only when a Qt property of that name exists; otherwise the request
    // falls through to the method search.
    if (kinds & (DispatchPropertyGet | DispatchPropertyPut | DispatchPropertyPutRef)) {
        const int index = meta->indexOfProperty(name);
        if (index >= 0) {
            QMetaProperty property = meta->property(index);
            // A get with no arguments reads; any other property request, a get with arguments
            // included, must carry exactly one value, which is converted to the property's type
            // and written (the string "3" works for an int property).
            if (kinds & DispatchPropertyGet && args.isEmpty())
                return {QVariant::fromValue(kOk), property.read(this), QString()};
            if (args.size() != 1)
                return {QVariant::fromValue(kBadParamCount), QVariant(), QStringLiteral("a property takes one value")};
            QVariant value = args.first();
            if (!value.convert(property.metaType()))
                return {QVariant::fromValue(kTypeMismatch), QVariant(), QStringLiteral("value of the wrong type")};
            property.write(this, value);
            return {QVariant::fromValue(kOk), QVariant(), QString()};
        }
    }
    // A method: find it by name and call it with the arguments converted to its parameter types.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Method || method.name() != name)
            continue;
        if (method.parameterCount() != args.size())
            return {QVariant::fromValue(kBadParamCount), QVariant(), QStringLiteral("wrong number of arguments")};
        QVariantList converted = args;
        std::array<QGenericArgument, 2> generic{};
        // At most two arguments are forwarded; a QVariant parameter receives its argument
        // unconverted.
        for (int a = 0; a < args.size() && a < 2; ++a) {
            const QMetaType type = method.parameterMetaType(a);
            if (type.id() != QMetaType::QVariant && !converted[a].convert(type))
                return {QVariant::fromValue(kTypeMismatch), QVariant(), QStringLiteral("argument of the wrong type")};
            generic[static_cast<std::size_t>(a)] = type.id() == QMetaType::QVariant
                                                       ? QGenericArgument("QVariant", &converted[a])
                                                       : QGenericArgument(type.name(), converted[a].constData());
        }
        const QMetaType returnType = method.returnMetaType();
        QVariant result;
        // A typed return gets a default-constructed value of that type whose storage the method
        // writes into; for a QVariant return, result itself is the slot.
        if (returnType.id() != QMetaType::QVariant)
            result = QVariant(returnType, nullptr);
        void* returnSlot = returnType.id() == QMetaType::QVariant ? static_cast<void*>(&result) : result.data();
        const bool called = method.invoke(this, Qt::DirectConnection,
                                          QGenericReturnArgument(returnType.name(), returnSlot), generic[0], generic[1]);
        if (!called)
            return {QVariant::fromValue(kFail), QVariant(), QStringLiteral("call failed")};
        // A method that returned normally but recorded an engine error through fail() still
        // reports failure with that message.
        if (!m_error.isEmpty())
            return {QVariant::fromValue(kFail), QVariant(), m_error};
        return {QVariant::fromValue(kOk), result, QString()};
    }
    // No invokable method has the entry's name.
    return {QVariant::fromValue(kMemberNotFound), QVariant(), QStringLiteral("no such member")};
}

} // namespace zent
