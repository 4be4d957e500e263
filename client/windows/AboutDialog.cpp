/*
 * Builds a modal about box: the ellipse picture shrunk to fit 80 by 106, a larger bold product
 * label, a build label and an OK button. The dialog filters events for its own picture label, so
 * releasing a mouse button over the picture accepts the dialog just as OK does.
 */
#include "AboutDialog.h"

#include "FingerPictures.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace tavo::client {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap::fromImage(ellipsePicture().scaled(80, 106, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    picture->setAlignment(Qt::AlignCenter);
    picture->setCursor(Qt::PointingHandCursor);
    picture->installEventFilter(this);
    m_picture = picture;
    auto* product = new QLabel(QStringLiteral("Vellor Meru Client v1.0.0"), this);
    product->setObjectName(QStringLiteral("lblProduct"));
    QFont font = product->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    product->setFont(font);
    auto* build = new QLabel(QStringLiteral("Build 15-08-2007"), this);
    build->setObjectName(QStringLiteral("lblBuild"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(picture);
    layout->addWidget(product, 0, Qt::AlignCenter);
    layout->addWidget(build, 0, Qt::AlignCenter);
    layout->addWidget(buttons);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only a mouse release on the picture is taken here. Returning true keeps the label from
    // handling it further, and every other event goes on to the base filter.
    if (watched == m_picture && event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tavo::client
