/*
 * Declares the "Terminal Management" window. It is a MasterDataWindow that holds its TerminalModel
 * by value and keeps non-owning pointers to the widgets build creates as its children. One
 * constructor takes the console context; the other takes storage and explicit actions. Both
 * default selectIp to "0", which selects no terminal. The accessors hand the model and the main
 * widgets to outside code.
 */
#pragma once
// "Terminal Management": the terminal list, the edit panel with "Read Terminal Details", the
// terminal's details, and the server box with its zone. The caption shows a read's progress.
#include "MasterDataWindow.h"
#include "TerminalModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tavo::console {

class ConsoleContext;
class LookupBox;
class RowTableModel;

class TerminalWindow : public MasterDataWindow {
    Q_OBJECT
public:
    ~TerminalWindow() override;
    TerminalWindow(ConsoleContext& context, QWidget* parent = nullptr, const QString& selectIp = QStringLiteral("0"));
    TerminalWindow(Storage& storage, TerminalActions actions, QWidget* parent = nullptr,
                   const QString& selectIp = QStringLiteral("0"));

    // Each accessor returns a child widget that the window created. Callers must not delete it,
    // and it lives only as long as the window.
    TerminalModel& model() { return m_model; }
    QTableView* list() const { return m_list; }
    QLineEdit* ipBox() const { return m_ip; }
    QLineEdit* idBox() const { return m_id; }
    QComboBox* enableBox() const { return m_valid; }
    QLineEdit* modelBox() const { return m_modelBox; }
    LookupBox* serverBox() const { return m_server; }
    QLabel* zoneLabel() const { return m_zone; }
    QLabel* serialLabel() const { return m_serial; }
    QPushButton* readButton() const { return m_read; }

private:
    void build(const QString& selectIp);
    void showList();
    void showRecord();
    void takeEdits();
    void saveClicked();

    TerminalModel m_model;
    RowTableModel* m_rows = nullptr;
    QTableView* m_list = nullptr;
    QLineEdit* m_ip = nullptr;
    QLineEdit* m_id = nullptr;
    QComboBox* m_valid = nullptr;
    QLineEdit* m_modelBox = nullptr;
    LookupBox* m_server = nullptr;
    QLabel* m_ipText = nullptr;
    QLabel* m_idText = nullptr;
    QLabel* m_validText = nullptr;
    QLabel* m_modelText = nullptr;
    QLabel* m_serverText = nullptr;
    QLabel* m_serial = nullptr;
    QLabel* m_firmware = nullptr;
    QLabel* m_zone = nullptr;
    QPushButton* m_read = nullptr;
    // Set while the window changes the table's rows or selection itself. The currentRowChanged
    // handler then ignores the signal.
    bool m_showing = false;
};

} // namespace tavo::console
