#pragma once
// What the verification and capture dialog decides, without widgets: attempts, the reference template,
// capture mode, hints and sounds. The dialog shows this state; tests drive it directly.
#include <QColor>
#include <QObject>
#include <QString>

#include <array>

#include "zent/EngineEvents.h"

namespace fp {
class FpEngineX;
}

namespace zent {

class CheckModel : public QObject {
    Q_OBJECT
public:
    enum class View { Ellipse, Image };

    explicit CheckModel(fp::FpEngineX& engine, QObject* parent = nullptr);
    ~CheckModel() override;

    bool InitSensor();
    // Binds the engine's events and paints the enrolled fingers.
    void InitCheck();

    void setVerifyMode(bool on) { m_verifyMode = on; }
    bool verifyMode() const { return m_verifyMode; }
    void setAttempts(int attempts) { m_attempts = attempts; }
    int attemptsLeft() const { return m_attempts; }
    void setReferenceTemplate(const QString& text) { m_reference = text; }
    void setEnrolledFingers(const QString& fingers) { m_enrolled = fingers; }
    // The close timer ran out.
    void closeTimerFired();
    void closing();

    QString capturedTemplate() const { return m_captured; }
    QString hint() const { return m_hint; }
    View view() const { return m_view; }
    bool notConnectVisible() const { return m_notConnect; }
    bool selectorVisible() const { return m_selectorVisible; }
    QColor fingerColor(int finger) const;
    fp::FpEngineX& engine() { return m_engine; }

signals:
    void changed();
    void fingerColorChanged(int finger, const QColor& colour);
    void closeRequested(bool accepted);

private slots:
    void onImageReceived(bool isRegister);
    void onFeatureInfo(int qualityCode, int imageQuality, bool isRegister, int enrollIndex);
    void onCaptured(const QString& templateText, int quality);

private:
    void setHint(const QString& text);
    void close(bool accepted);

    fp::FpEngineX& m_engine;
    EngineEvents m_events;
    bool m_verifyMode = true;
    int m_attempts = 0;
    QString m_reference;
    QString m_enrolled;
    QString m_captured;
    QString m_hint;
    View m_view = View::Ellipse;
    bool m_notConnect = false;
    bool m_selectorVisible = true;
    bool m_closed = false;
    std::array<QColor, 10> m_fingers;
};

} // namespace zent
