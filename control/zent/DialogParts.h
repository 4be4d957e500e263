#pragma once
// Pieces both dialogs share: the logo and background pictures named by the language, labels.
class QLabel;
class QWidget;
class QString;

namespace zent {

// Loads the picture file named by a language message into the label when that file exists.
void loadPictureFromMessage(QLabel* label, const char* key);
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h);

} // namespace zent
