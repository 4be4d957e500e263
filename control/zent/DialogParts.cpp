#include "zent/DialogParts.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

#include "lang/Language.h"

namespace zent {

void loadPictureFromMessage(QLabel* label, const char* key)
{
    const QString file = msg(key);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    const QPixmap picture(file);
    if (!picture.isNull())
        label->setPixmap(picture);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x, y, w, h);
    return label;
}

} // namespace zent
