#pragma once
// "System Setting": the operating parameters in SYSSETTING rows 2 to 8. The number boxes change only
// with their arrows, which hold them within range; rows missing from the table are not shown.
#include <QDialog>
#include <QMap>

#include "SystemSettingModel.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace tavo::console {

class ConsoleContext;

class SystemSettingWindow : public QDialog {
    Q_OBJECT
public:
    SystemSettingWindow(ConsoleContext& context, QWidget* parent = nullptr);
    // For tests: the window over a model's actions without a program around it.
    SystemSettingWindow(Storage& storage, SettingActions actions, QWidget* parent = nullptr);

    SystemSettingModel& model() { return m_model; }
    QSpinBox* box(int id) const { return m_boxes.value(id); }
    QCheckBox* autoStartBox() const { return m_autoStart; }
    QPushButton* okButton() const { return m_ok; }

public slots:
    void reject() override;

private:
    void build();
    void showValues();
    void takeValues();
    void ok();

    SystemSettingModel m_model;
    QMap<int, QSpinBox*> m_boxes;
    QMap<int, QWidget*> m_rows;
    QCheckBox* m_autoStart = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace tavo::console
