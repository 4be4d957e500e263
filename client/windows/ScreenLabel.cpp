/*
 * Creates a named label whose inherited font is enlarged by pointDelta points, and made bold if
 * asked.
 */
#include "ScreenLabel.h"

namespace tavo::client {

QLabel* screenLabel(QWidget* parent, const char* name, const QString& text, int pointDelta, bool bold)
{
    auto* box = new QLabel(text, parent);
    box->setObjectName(QLatin1String(name));
    QFont font = box->font();
    font.setPointSize(font.pointSize() + pointDelta);
    font.setBold(bold);
    box->setFont(font);
    return box;
}

} // namespace tavo::client
