#pragma once
// The scanner control: a small white form with our logo that owns one fingerprint engine. Hosts
// enroll and verify fingers through its modal dialogs, compare and convert templates, and choose the
// language. Every member is reachable late-bound: by name through Qt's meta-object system, or by
// dispatch id through Invoke(). Events go to Qt signals and to one connected event sink.
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace fp {
class FpEngineX;
}
class QLabel;

namespace zent {

class ZentMain : public QWidget {
    Q_OBJECT
public:
    enum TxActiveFormBorderStyle { afbNone = 0, afbSingle = 1, afbSunken = 2, afbRaised = 3 };
    Q_ENUM(TxActiveFormBorderStyle)
    enum TxPrintScale { poNone = 0, poProportional = 1, poPrintToFit = 2 };
    Q_ENUM(TxPrintScale)
    enum TxMouseButton { mbLeft = 0, mbRight = 1, mbMiddle = 2 };
    Q_ENUM(TxMouseButton)
    enum TxDragMode { dmManual = 0, dmAutomatic = 1 };
    Q_ENUM(TxDragMode)

    // Form properties.
    Q_PROPERTY(bool Visible READ getVisible WRITE putVisible DESIGNABLE false)
    Q_PROPERTY(bool AutoScroll MEMBER m_autoScroll)
    Q_PROPERTY(bool AutoSize READ getAutoSize WRITE putAutoSize)
    Q_PROPERTY(TxActiveFormBorderStyle AxBorderStyle READ getAxBorderStyle WRITE putAxBorderStyle)
    Q_PROPERTY(QString Caption READ getCaption WRITE putCaption)
    Q_PROPERTY(QColor Color READ getColor WRITE putColor)
    Q_PROPERTY(QFont Font READ getFont WRITE putFont)
    Q_PROPERTY(bool KeyPreview MEMBER m_keyPreview)
    Q_PROPERTY(int PixelsPerInch MEMBER m_pixelsPerInch)
    Q_PROPERTY(TxPrintScale PrintScale MEMBER m_printScale)
    Q_PROPERTY(bool Scaled MEMBER m_scaled)
    Q_PROPERTY(bool Active READ getActive DESIGNABLE false)
    Q_PROPERTY(bool DropTarget MEMBER m_dropTarget DESIGNABLE false)
    Q_PROPERTY(QString HelpFile MEMBER m_helpFile DESIGNABLE false)
    Q_PROPERTY(bool DoubleBuffered MEMBER m_doubleBuffered DESIGNABLE false)
    Q_PROPERTY(int VisibleDockClientCount READ getVisibleDockClientCount DESIGNABLE false)
    Q_PROPERTY(bool Enabled READ getEnabled WRITE putEnabled DESIGNABLE false)
    Q_PROPERTY(short Cursor READ getCursor WRITE putCursor)
    Q_PROPERTY(bool ParentFont MEMBER m_parentFont)
    // The control's own.
    Q_PROPERTY(QString RegisterTemplate MEMBER m_registerTemplate)
    Q_PROPERTY(int VerifyCount MEMBER m_verifyCount)
    Q_PROPERTY(QString VerifyTemplate MEMBER m_verifyTemplate)
    Q_PROPERTY(QString CheckFinger MEMBER m_checkFinger)
    Q_PROPERTY(int EnrollCount READ getEnrollCount WRITE putEnrollCount)
    Q_PROPERTY(int DefaultRegFinger READ getDefaultRegFinger WRITE putDefaultRegFinger)
    Q_PROPERTY(int DefaultWindowClose READ getDefaultWindowClose WRITE putDefaultWindowClose)
    Q_PROPERTY(QString SetVerHint MEMBER m_setVerHint)
    Q_PROPERTY(bool IsAutoRegister MEMBER m_isAutoRegister)
    Q_PROPERTY(QString SensorSN READ getSensorSN)
    Q_PROPERTY(int FingerIndex READ getFingerIndex)

public:
    explicit ZentMain(QWidget* parent = nullptr);
    ~ZentMain() override;

    // Dialogs.
    Q_INVOKABLE bool Register();
    Q_INVOKABLE bool Verify();
    Q_INVOKABLE bool GetVerTemplate();
    // Templates.
    Q_INVOKABLE QString GetRegFingerTemplate(int AFingerOrder) const;
    Q_INVOKABLE QString GetVerFingerTemplate(int AFingerOrder) const;
    Q_INVOKABLE QVariant CompressTemplate(const QString& ATemplate);
    Q_INVOKABLE bool MatchFinger(const QString& ARegTemplate, const QString& AVerTemplate);
    Q_INVOKABLE QVariant DecodeTemplate(const QString& ATemplate);
    Q_INVOKABLE QString EncodeTemplate(const QVariant& ATemplate);
    Q_INVOKABLE QString GetTemplateString();
    // Scanner and images.
    Q_INVOKABLE int InitSensor();
    Q_INVOKABLE bool AddImageFile(const QString& AFileName, int dpi);
    Q_INVOKABLE bool SaveFingerTemplateAsJPG(const QString& FileName);
    Q_INVOKABLE bool SaveFingerTemplateAsBMP(const QString& FileName);
    // Language.
    Q_INVOKABLE bool SetLanguageFile(const QString& FileName);

    // Late binding by dispatch id: returns {result code, value, error text}.
    Q_INVOKABLE QVariantList Invoke(int dispId, int kinds, const QVariantList& args = {});
    Q_INVOKABLE int GetIDOfName(const QString& name) const;
    // Event sink: an object with an invokable "QVariant Invoke(int dispId, QVariantList args)"; for
    // OnKeyPress its answer is the key written back. One sink at a time; null disconnects.
    Q_INVOKABLE void Advise(QObject* sink);
    Q_INVOKABLE void Unadvise();

    // The error of the last member that failed (what a failing result code carries).
    QString lastError() const { return m_error; }
    fp::FpEngineX& engine() { return *m_engine; }
    // The folder the language files are read from (the library's own folder).
    static QString languageFolder();
    // Key of the last key press after the sink had its say (0 = swallowed).
    int lastKey() const { return m_lastKey; }

    bool getVisible() const { return isVisible(); }
    void putVisible(bool on) { setVisible(on); }
    bool getAutoSize() const { return m_autoSize; }
    void putAutoSize(bool on);
    TxActiveFormBorderStyle getAxBorderStyle() const { return m_borderStyle; }
    void putAxBorderStyle(TxActiveFormBorderStyle style);
    QString getCaption() const { return windowTitle(); }
    void putCaption(const QString& caption) { setWindowTitle(caption); }
    QColor getColor() const;
    void putColor(const QColor& colour);
    QFont getFont() const { return font(); }
    void putFont(const QFont& f) { setFont(f); }
    bool getActive() const { return isActiveWindow(); }
    int getVisibleDockClientCount() const { return 0; }
    bool getEnabled() const { return isEnabled(); }
    void putEnabled(bool on) { setEnabled(on); }
    short getCursor() const { return m_cursor; }
    void putCursor(short cursor);
    int getEnrollCount() const;
    void putEnrollCount(int count);
    int getDefaultRegFinger() const { return m_defaultRegFinger; }
    void putDefaultRegFinger(int finger);
    int getDefaultWindowClose() const { return m_defaultWindowClose; }
    void putDefaultWindowClose(int seconds);
    QString getSensorSN();
    int getFingerIndex() const { return m_fingerIndex; }

signals:
    void OnActivate();
    void OnClick();
    void OnCreate();
    void OnDblClick();
    void OnDestroy();
    void OnDeactivate();
    void OnKeyPress(short& Key);
    void OnPaint();

protected:
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QVariant fire(int dispId, const QVariantList& args = {});
    bool startSensorForFile();
    void fail(const std::string& message);

    std::unique_ptr<fp::FpEngineX> m_engine;
    QLabel* m_logo = nullptr;
    QPointer<QObject> m_sink;
    QString m_error;
    int m_lastKey = 0;

    bool m_autoScroll = false;
    bool m_autoSize = true;
    TxActiveFormBorderStyle m_borderStyle = afbSingle;
    bool m_keyPreview = false;
    int m_pixelsPerInch = 96;
    TxPrintScale m_printScale = poProportional;
    bool m_scaled = true;
    bool m_dropTarget = false;
    QString m_helpFile;
    bool m_doubleBuffered = false;
    short m_cursor = 0;
    bool m_parentFont = false;

    QString m_registerTemplate;
    QString m_verifyTemplate;
    int m_verifyCount = 3;
    QString m_checkFinger;
    int m_defaultRegFinger = 0;
    int m_defaultWindowClose = 0;
    QString m_setVerHint;
    bool m_isAutoRegister = false;
    int m_fingerIndex = 0;
};

} // namespace zent
