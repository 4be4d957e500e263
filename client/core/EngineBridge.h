#pragma once
// The fingerprint engine as the station's screens see it: its events arrive as signals on the thread
// of this object (the scanner raises them on a thread of its own). What an event says about the
// enrollment in progress is read while the event runs, since the engine moves on before the signal
// is handled.
#include <QImage>
#include <QObject>
#include <QString>

#include <vector>

#include "api/FpEngineX.h"

namespace tavo::client {

class EngineBridge : public QObject {
    Q_OBJECT
public:
    explicit EngineBridge(fp::FpEngineX& engine, QObject* parent = nullptr);
    ~EngineBridge() override;

    fp::FpEngineX& engine() { return m_engine; }

    // Draws the last captured image into the rectangle of a picture filled with `back`.
    QImage paintFinger(QSize size, QRect rect, QRgb back) const;
    // Text form of the last capture's template; empty when there is none.
    QString currentTemplateText() const;
    // Text forms of the finished enrollment: its verification and registration templates.
    bool enrolledTemplates(QString& verification, QString& registration) const;

signals:
    void imageReceived(bool enrolling);
    void featureInfo(int qualityCode, bool enrolling, int enrollIndex);
    void captured();
    void enrolled(int actionResult);

private:
    fp::FpEngineX& m_engine;
};

} // namespace tavo::client
