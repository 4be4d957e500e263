#pragma once
// Pieces both dialogs share: the logo and background pictures named by the language, labels.
class QDialog;
class QLabel;
class QSize;
class QWidget;
class QString;

namespace zent {

// Loads the picture file named by a language message into the label when that file exists.
void loadPictureFromMessage(QLabel* label, const char* key);
// A fixed-size white dialog with the control's form name.
void setUpDialog(QDialog* dialog, const char* formName, const QString& title, QSize size);
// The background, logo and the two hidden product labels both dialogs have.
void addCommonPictures(QWidget* dialog, QLabel*& background, QLabel*& logo, QSize backgroundSize);
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h);

} // namespace zent
