/*
 * Builds the whole dialog in its constructor: a box of fixed text lines above a row of buttons.
 * The lines are typed out here, not derived from shortcutFor, so a key changed there needs its
 * line changed by hand.
 */
#include "app/KeyboardShortcutsDialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

KeyboardShortcutsDialog::KeyboardShortcutsDialog(QWidget* parent)
    : CBaseDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Hot Keys"), this);
    auto* lines = new QVBoxLayout(group);
    // The texts as the program has always shown them, trailing spaces and all.
    const char* const texts[] = {
        "Play - <Ctrl>+<Z>",
        "Stop - <Ctrl>+<X>",
        "Pause - <Ctrl>+<C>",
        "Skip - <Ctrl>+<SPACEBAR>",
        "EQ- <Ctrl>+<E>",
        "Increase Vol - <Ctrl>+<+> ",
        "Decrease Vol - <Ctrl>+<-> ",
        "Increase Wav- <Ctrl>+<UP ARROW> ",
        "Decrease Wav- <Ctrl>+<DOWN ARROW> ",
        "Increase Pitch - <Ctrl>+<PAGE UP> ",
        "Decrease Pitch - <Ctrl>+<PAGE DOWN> ",
        "Find Song Dialog - <Ctrl>+<F>",
        "Record - <Ctrl>+<R>",
    };
    for (const char* text : texts) {
        auto* label = new QLabel(QString::fromLatin1(text), group);
        // The texts hold words in angle brackets, such as <Ctrl>. Left to detect the format
        // itself, the label could take them for markup and drop them.
        label->setTextFormat(Qt::PlainText);
        lines->addWidget(label);
    }
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Either button closes the dialog; only the result code differs.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
