/*
 * Builds the parts shared by the control's dialogs. setUpDialog gives a dialog a fixed size, its
 * title, its object name and a white window background. addCommonPictures lays out the background,
 * the logo and two hidden product labels through makeLabel. It then swaps in picture files named
 * by language messages, where those files load.
 */
#include "zent/DialogParts.h"

#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

#include "lang/Language.h"
#include "zent/FingerView.h"

namespace zent {

void loadPictureFromMessage(QLabel* label, const char* key)
{
    const QString file = msg(key);
    // An empty message, or a path that is not a regular file, leaves the label as it was.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    const QPixmap picture(file);
    // A file that exists but does not decode as an image gives a null pixmap, so the label also
    // keeps its old picture.
    if (!picture.isNull())
        label->setPixmap(picture);
}

void setUpDialog(QDialog* dialog, const char* formName, const QString& title, QSize size)
{
    dialog->setObjectName(QString::fromLatin1(formName));
    dialog->setWindowTitle(title);
    dialog->setFixedSize(size);
    // Without autoFillBackground the palette's Window colour is not painted behind the children,
    // so the dialog would not turn white.
    dialog->setAutoFillBackground(true);
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Window, Qt::white);
    dialog->setPalette(pal);
}

void addCommonPictures(QWidget* dialog, QLabel*& background, QLabel*& logo, QSize backgroundSize)
{
    background = makeLabel(dialog, "ImgBackground", {}, 0, 0, backgroundSize.width(), backgroundSize.height());
    logo = makeLabel(dialog, "ImgLogo", {}, 320, 8, 130, 42);
    logo->setPixmap(makeLogo());
    makeLabel(dialog, "lblProductName1", msg("sProductName1"), 16, 8, 280, 20)->hide();
    makeLabel(dialog, "lblProductName2", msg("sProductName2"), 16, 28, 280, 20)->hide();
    // Runs after makeLogo, so a logo file named by the language replaces the built-in one; the
    // background has no default picture and stays empty without its file.
    loadPictureFromMessage(logo, "sLogoPath");
    loadPictureFromMessage(background, "sBackground");
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h)
{
    // The label is owned by parent through Qt's parent-child tree, so callers never delete it.
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x, y, w, h);
    return label;
}

} // namespace zent
