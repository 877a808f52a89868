/*
 * Stacks labels and an OK button in a column; the button's accepted signal closes the dialog with
 * an accepted result.
 */
#include "app/AboutDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CAboutDialog::CAboutDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("100"));
    setWindowTitle(QStringLiteral("About Spinhall v2.83.04"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(QStringLiteral("Spinhall v2.83.04"), this);
    QFont big = name->font();
    // The program line takes the label's own font size times 1.6, so a 10 point font gives 16
    // point.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(tr("A DJ program for Linux: two decks, automatic crossfades,\n"
                                    "a headphone cue player and sixteen sound-effect pads."),
                                 this),
                      0, Qt::AlignHCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
