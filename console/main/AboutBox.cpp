/*
 * Builds a fixed-size dialog with a blue gradient background, the product title in a larger bold
 * font and the build text below it. The dialog closes on a mouse release.
 */
#include "AboutBox.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ConsoleTitles.h"

namespace tavo::console {

// The context is not used.
AboutBox::AboutBox(ConsoleContext& /*context*/, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setStyleSheet(QStringLiteral("QDialog#frmAbout { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                 " stop:0 #1f3a5f, stop:1 #4a6f9a); } QLabel { color: white; }"));
    auto* title = new QLabel(QString::fromLatin1(kProductTitle));
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont font = title->font();
    // Eight points above the label's default font size.
    font.setPointSize(font.pointSize() + 8);
    font.setBold(true);
    title->setFont(font);
    auto* build = new QLabel(QString::fromLatin1(kBuildText));
    build->setObjectName(QStringLiteral("lblBuild"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 30);
    layout->addWidget(title, 0, Qt::AlignCenter);
    layout->addSpacing(20);
    layout->addWidget(build, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutBox::mouseReleaseEvent(QMouseEvent* event)
{
    QDialog::mouseReleaseEvent(event);
    // Runs after the base handler, so a release anywhere on the dialog accepts and closes it.
    accept();
}

} // namespace tavo::console
