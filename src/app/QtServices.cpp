/*
 * Implements the application's message boxes and file dialogs with Qt's modal ones. Callers see
 * only the application's own types: the helpers turn icons and button sets into Qt's values, and
 * the button pressed back into a MsgAnswer. Each call blocks until the user has answered, with the
 * active window as parent, and the file dialogs return an empty string when cancelled.
 */
#include "app/QtServices.h"

#include "controls/PressCapture.h"

#include <QApplication>
#include <QFileDialog>
#include <QRegularExpression>
#include <QMessageBox>

#include <cstdio>

namespace {

QMessageBox::Icon toQt(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The button set matters only in the default case, where it picks an answer that the box offered:
// No for YesNo, Cancel for the two sets with a Cancel button.
MsgAnswer fromQt(int button, MsgButtons buttons)
{
    switch (button) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    default:
        // Closed by the window manager: the safe answer.
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : (buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel);
    }
}

} // namespace

MsgAnswer QtMessageService::show(const Message& message)
{
    // The session's log keeps what the user was told.
    std::fprintf(stderr, "spinhall: %s\n", message.text.simplified().toLocal8Bit().constData());
    // No box opens while a grab is held: its clicks would go to the grabbing window.
    releaseInputGrabs();
    QMessageBox box(toQt(message.icon), message.caption, message.text, toQt(message.buttons), QApplication::activeWindow());
    return fromQt(box.exec(), message.buttons);
}

QString QtFileDialogs::openFile(const FileDialogRequest& r)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), r.caption, r.directory, r.filter);
}

QString QtFileDialogs::saveFile(const FileDialogRequest& r)
{
    // Built as an object rather than through getSaveFileName because the default suffix has to
    // change while the dialog is open. Until another type is chosen, the request's own suffix
    // applies.
    QFileDialog dialog(QApplication::activeWindow(), r.caption, r.directory, r.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(r.defaultSuffix);
    // A name typed without an extension takes the one of the type chosen in the list.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        // Captures the first extension in the filter: "Lists (*.m3u *.pls)" gives "m3u". "All
        // files (*)" does not match, so the suffix set before stays.
        static const QRegularExpression firstPattern(QStringLiteral("\\(\\*\\.([^ )*]+)"));
        const QRegularExpressionMatch m = firstPattern.match(filter);
        if (m.hasMatch())
            dialog.setDefaultSuffix(m.captured(1));
    });
    if (!r.fileName.isEmpty())
        dialog.selectFile(r.fileName);
    // Accepting without a selected file counts as cancelling, which also keeps constFirst() off an
    // empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtFileDialogs::chooseFolder(const FileDialogRequest& r)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), r.caption, r.directory);
}
