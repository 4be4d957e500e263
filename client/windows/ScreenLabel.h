#pragma once
#include <QLabel>

namespace tavo::client {

// A label of the screens: its control name, text and a font `pointDelta` points above the window's.
QLabel* screenLabel(QWidget* parent, const char* name, const QString& text, int pointDelta, bool bold = false);

} // namespace tavo::client
