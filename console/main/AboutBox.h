#pragma once
// "About": the product's title and build. A click anywhere on it closes it.
#include <QDialog>

namespace tavo::console {

class ConsoleContext;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(ConsoleContext& context, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace tavo::console
