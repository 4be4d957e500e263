#pragma once
// The verification screen: a press is shown in the ellipse, its template goes to the server
// (command "1"), and the screen names the person or asks for the finger again, then returns to the
// clock.
#include <QImage>
#include <QObject>
#include <QString>

#include "EngineBridge.h"
#include "ScreenTimings.h"
#include "StationSession.h"

namespace tavo::client {

inline constexpr char kPlaceFingerAgain[] = "Place Finger Again  ";

class VerifyModel : public QObject {
    Q_OBJECT
public:
    VerifyModel(StationSession& session, EngineBridge& engine, QObject* parent = nullptr);

    void setTimings(const ScreenTimings& timings) { m_timings = timings; }

    // `StartVerify`: the scanner started (`InitSensor`) and its hint shown.
    void StartVerify();

    // The engine's events while this screen is the active one.
    void ImageReceivedEvent();
    void FeatureInfoEvent(int qualityCode);
    void CaptureEvent();

    // What the screen shows.
    QString header() const { return m_header; }
    bool headerVisible() const { return m_headerVisible; }
    QString hint() const { return m_hint; }
    bool hintVisible() const { return m_hintVisible; }
    bool clockVisible() const { return m_clockVisible; }
    bool resultVisible() const { return m_resultVisible; }
    QString name() const { return m_name; }
    QString userId() const { return m_userId; }
    QString verified() const { return m_verified; }
    // The press in the ellipse; a null image shows the plain ellipse.
    QImage fingerView() const { return m_fingerView; }
    bool busy() const { return m_busy; }

signals:
    void changed();
    // A verification has been answered and shown (ID "-1" for nobody).
    void resultShown(const QString& userId, const QString& name);

private:
    void Verify(const QString& templateText);
    void DisplayInfo(bool idle);
    void DisplayVerifyResult(const QString& userId, const QString& name);
    void setHint(const QString& hint);

    StationSession& m_session;
    EngineBridge& m_engine;
    ScreenTimings m_timings;
    QString m_header = QStringLiteral("Welcome");
    bool m_headerVisible = true;
    QString m_hint;
    bool m_hintVisible = false;
    bool m_clockVisible = true;
    bool m_resultVisible = false;
    QString m_name;
    QString m_userId;
    QString m_verified;
    QImage m_fingerView;
    bool m_busy = false;
    quint64 m_viewGeneration = 0;
    quint64 m_resultGeneration = 0;
};

} // namespace tavo::client
