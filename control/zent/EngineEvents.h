#pragma once
// Brings the engine's events to the GUI thread. The engine raises them on its capture thread; what a
// dialog needs to know about the moment of the event (enrollment state, the templates of the capture)
// is read there and travels with the signal, so a later press cannot change it on the way.
#include <QObject>
#include <QString>

#include <memory>

namespace fp {
class FpEngineX;
}

namespace zent {

class EngineEvents : public QObject {
    Q_OBJECT
public:
    enum Binding { ImageReceived = 1, FeatureInfo = 2, Enroll = 4, Capture = 8 };

    explicit EngineEvents(fp::FpEngineX& engine, QObject* parent = nullptr);
    ~EngineEvents() override;

    // Binds the named handlers of the engine to this object's signals (others are unbound).
    void bind(int bindings);
    // Unbinds all four; queued events not yet delivered are dropped.
    void unbind();

signals:
    void imageReceived(bool isRegister);
    void featureInfo(int qualityCode, int imageQuality, bool isRegister, int enrollIndex);
    void enrolled(int actionResult, const QString& regText, const QString& verText);
    void captured(const QString& templateText, int quality);

private:
    struct Link;
    fp::FpEngineX& m_engine;
    std::shared_ptr<Link> m_link;
};

} // namespace zent
