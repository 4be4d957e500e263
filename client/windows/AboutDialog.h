#pragma once
// "About": the product and its build; a click on the picture closes it.
#include <QDialog>

namespace tavo::client {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_picture;
};

} // namespace tavo::client
