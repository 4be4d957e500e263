/*
 * Builds the System Setting dialog from a caption table, loads the stored settings into it and
 * writes them back on OK. Each table entry gives one row of caption, spin box, unit and hint, all
 * tagged with the setting id, so showValues() can hide a whole row that the store lacks. The
 * auto-start check box sits on its own line after id 4. build() ends by loading through the model
 * and then showing whatever the settings hold. OK copies the boxes into the settings, saves and
 * closes; Cancel closes only after confirmation.
 */
#include "SystemSettingWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ConsoleContext.h"

namespace tavo::console {
namespace {

// One screen row: the setting id, used for the range lookup, the object name and the row tag, plus
// three fixed texts.
struct SettingCaption {
    int id;
    const char* caption;
    const char* unit;
    const char* hint;
};

// The order of entries is the order on screen. Ids 1 and 5 have no entry here.
constexpr SettingCaption kCaptions[] = {
    {2, "MaximumTerminal :", "", "( 1-5 )"},
    {3, "1:N Thresold :", "", "( 1:Lowest - 10:Highest )"},
    {4, "1:1 Thresold :", "", "( 1:Low, 2:Medium, 3:High )"},
    {6, "Register Template Checking :", "", "( 0:Off, 1: Check in User, 2: Check All )"},
    {7, "Automatic Purge Transaction >", "Days", "( 1 - 120 )"},
    {8, "Refresh User Data Every", "Minutes", "( 0 = Never Refresh )"},
};

// The three lambdas fill SettingActions in declaration order: log, running test, restart. The
// context must outlive the dialog.
SettingActions actionsOf(ConsoleContext& context, QWidget* window)
{
    return {[&context](const QString& line) { context.writeSysLog(line); },
            [&context] { return context.serviceRunning(); },
            [&context, window] { context.host().restartService(window); }};
}

} // namespace

SystemSettingWindow::SystemSettingWindow(ConsoleContext& context, QWidget* parent)
    : QDialog(parent), m_model(context.storage(), actionsOf(context, this), this)
{
    build();
}

SystemSettingWindow::SystemSettingWindow(Storage& storage, SettingActions actions, QWidget* parent)
    : QDialog(parent), m_model(storage, std::move(actions), this)
{
    build();
}

void SystemSettingWindow::build()
{
    setWindowTitle(QStringLiteral("System Setting"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int line = 0;
    for (const SettingCaption& c : kCaptions) {
        // range() is used without a null test, so every id in kCaptions needs a range.
        const admin::SettingRange* range = admin::SystemSettings::range(c.id);
        auto* box = new QSpinBox(this);
        // The range is set before the preset value, because a spin box clamps any value outside
        // its range.
        box->setRange(range->minimum, range->maximum);
        box->setValue(range->preset);
        if (auto* text = box->findChild<QLineEdit*>())
            text->setReadOnly(true); // only the arrows change the value
        box->setObjectName(QStringLiteral("edtSetting%1").arg(c.id));
        auto* label = new QLabel(QString::fromLatin1(c.caption), this);
        auto* unit = new QLabel(QString::fromLatin1(c.unit), this);
        auto* hint = new QLabel(QString::fromLatin1(c.hint), this);
        grid->addWidget(label, line, 0);
        grid->addWidget(box, line, 1);
        grid->addWidget(unit, line, 2);
        grid->addWidget(hint, line, 3);
        // m_boxes is keyed by setting id; showValues() and takeValues() walk it in ascending id
        // order.
        m_boxes[c.id] = box;
        // Tagging all four widgets lets showValues() hide the row as one unit.
        for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(box), static_cast<QWidget*>(unit),
                           static_cast<QWidget*>(hint)})
            w->setProperty("settingRow", c.id);
        ++line;
        // The check box takes a grid line of its own spanning the four columns, and line moves
        // past it.
        if (c.id == 4) {
            m_autoStart = new QCheckBox(QStringLiteral("Automatic start services "), this);
            m_autoStart->setObjectName(QStringLiteral("chkAutoService"));
            grid->addWidget(m_autoStart, line++, 0, 1, 4);
        }
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &SystemSettingWindow::ok);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_model.confirmCancel())
            done(QDialog::Rejected);
    });
    // The size is fixed from the layout while every row is still visible, before load and
    // showValues may hide any.
    setFixedSize(sizeHint());

    m_model.load();
    showValues();
}

void SystemSettingWindow::showValues()
{
    admin::SystemSettings& s = m_model.settings();
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it) {
        // A spin box clamps, so a stored value outside the range shows as the nearest bound.
        it.value()->setValue(s.value(it.key()));
        // A row missing from the table is neither shown nor saved.
        const bool shown = s.exists(it.key());
        // Every child is scanned again for each box. Widgets without the property read as 0, which
        // matches no id in the table.
        const auto row = findChildren<QWidget*>();
        for (QWidget* w : row)
            if (w->property("settingRow").toInt() == it.key())
                w->setVisible(shown);
    }
    // The box is ticked only for a stored value of exactly 1.
    m_autoStart->setChecked(s.value(admin::kAutoStartSetting) == 1);
    m_autoStart->setVisible(s.exists(admin::kAutoStartSetting));
}

void SystemSettingWindow::takeValues()
{
    admin::SystemSettings& s = m_model.settings();
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it)
        s.setValue(it.key(), it.value()->value());
    // The check box goes back into the settings as 1 or 0.
    s.setValue(admin::kAutoStartSetting, m_autoStart->isChecked() ? 1 : 0);
}

void SystemSettingWindow::ok()
{
    // The model reads only its settings object, so the boxes are copied in first. The dialog then
    // closes as accepted whatever the save did.
    takeValues();
    m_model.save();
    done(QDialog::Accepted);
}

void SystemSettingWindow::reject()
{
    // The title bar's close button and Escape discard the changes without a question.
    done(QDialog::Rejected);
}

} // namespace tavo::console
