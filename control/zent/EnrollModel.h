#pragma once
// What the enrollment dialog decides, without widgets: the chosen finger, the presses and their
// progress cells, hints, sounds, the per-finger template store and the result. The dialog shows this
// state and forwards clicks; tests drive it directly.
#include <QColor>
#include <QObject>
#include <QString>

#include <array>

#include "zent/EngineEvents.h"

namespace fp {
class FpEngineX;
}

namespace zent {

class EnrollModel : public QObject {
    Q_OBJECT
public:
    // What the finger view shows.
    enum class View { Hidden, Ellipse, Image, ErrorSign };

    explicit EnrollModel(fp::FpEngineX& engine, QObject* parent = nullptr);
    ~EnrollModel() override;

    // Starts the scanner when needed and binds the engine's events. False when it cannot start.
    bool InitSensor();
    // Marks the fingers of an enrolled-fingers string: "1" lime, any other character blue.
    void SetEnrollInfo(const QString& enrolledFingers);
    // A click on the finger selector (or the control's preselection) with the selector's
    // CurFinger and CurColor.
    void fingerClicked(int curFinger, const QColor& curColor);
    void okClicked();
    void cancelClicked();
    // The window is closing: unbinds the engine.
    void closing();

    // State for the window.
    int curFinger() const { return m_curFinger; }
    QString resultTemplate() const { return m_result; }
    QString hint() const { return m_hint; }
    QString countText() const { return m_count; }
    QColor cell(int i) const { return m_cells[static_cast<std::size_t>(i)]; } // 0..4
    bool progressVisible() const { return m_progressVisible; }
    View view() const { return m_view; }
    bool okEnabled() const { return m_okEnabled; }
    bool okVisible() const { return m_okVisible; }
    bool selectorEnabled() const { return m_selectorEnabled; }
    void setButtonsVisible(bool on);
    QColor fingerColor(int finger) const;
    fp::FpEngineX& engine() { return m_engine; }

signals:
    void changed();
    void fingerColorChanged(int finger, const QColor& colour);
    void focusOk();
    // The dialog closes: accepted = closed with OK.
    void closeRequested(bool accepted);

private slots:
    void onImageReceived(bool isRegister);
    void onFeatureInfo(int qualityCode, int imageQuality, bool isRegister, int enrollIndex);
    void onEnrolled(int actionResult, const QString& regText, const QString& verText);

private:
    void InitProgress();
    void InitRegister();
    void setHint(const QString& text);
    void paintFinger(int finger, const QColor& colour);
    void failStart(const char* key);

    fp::FpEngineX& m_engine;
    EngineEvents m_events;
    int m_curFinger = 0;
    QString m_result;
    QString m_hint;
    QString m_count;
    std::array<QColor, 5> m_cells;
    std::array<QColor, 10> m_fingers; // invalid = the picture's own grey
    bool m_progressVisible = false;
    View m_view = View::Hidden;
    bool m_okEnabled = false;
    bool m_okVisible = true;
    bool m_selectorEnabled = true;
    bool m_closed = false;
};

} // namespace zent
