/*
 * Wraps the library's scan in a hide and restore of the window. Two callbacks handed to ScanDrives
 * do the later work: one passes the counts to the dialog, the other tidies up.
 */
#include "library/ui/RunDriveScan.h"

#include "library/SongLibrary.h"
#include "library/ui/CSearchDialog.h"

#include <QPointer>
#include <QWidget>

bool RunDriveScan(SongLibrary& library, Clock& clock, ScanPlan plan, QWidget* window,
                  std::function<void()> onFinished)
{
    if (library.IsScanning())
        return false;
    // Guarded pointers become null when their widget is destroyed, so the callbacks can outlive
    // the window or the dialog.
    QPointer<QWidget> owner(window);
    // A top-level dialog: its parent window is hidden for the whole scan.
    QPointer<CSearchDialog> dialog(new CSearchDialog(clock));
    if (owner)
        owner->hide();
    dialog->show();

    return library.ScanDrives(
        std::move(plan),
        [dialog](const ScanProgress& progress) {
            if (dialog)
                dialog->SetProgress(progress);
        },
        [dialog, owner, done = std::move(onFinished)] {
            if (dialog) {
                dialog->hide();
                dialog->deleteLater();
            }
            if (owner)
                owner->show();
            if (done)
                done();
        });
}
