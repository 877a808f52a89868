/*
 * Shows the progress of a drive scan in a window that the user cannot dismiss. The constructor
 * starts the animation and fills the counts label; after that the owner pushes new counts through
 * SetProgress, and one function words them for both.
 */
#include "library/ui/CSearchDialog.h"

#include "controls/CAnimateCtrl.h"
#include "resources/ResourceIds.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

QString searchProgressText(const ScanProgress& progress)
{
    QString text = QStringLiteral("Folders searched: %1    Songs found: %2")
                       .arg(progress.foldersSearched)
                       .arg(progress.songsFound);
    // The third count appears only once a song has been read, so the line is shorter until then.
    if (progress.songsRead > 0)
        text += QStringLiteral("    Songs read: %1").arg(progress.songsRead);
    return text;
}

CSearchDialog::CSearchDialog(Clock& clock, QWidget* parent)
    : CBaseDialog(kTemplateId, parent)
    , m_pAnimate(new CAnimateCtrl(clock, this))
    , m_pCounts(new QLabel(this))
{
    SetModeless(true);
    setWindowTitle(QStringLiteral("Searching Drives for MP3 Files..... Please Wait....."));
    // No close box: the scan cannot be cancelled.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* text = new QLabel(QStringLiteral("Searching all drives for MP3 files. This may take a few minutes depending on "
                                           "how many drives and MP3 files you have. Please Wait..."),
                            this);
    text->setWordWrap(true);
    m_pAnimate->setObjectName(QString::number(kAnimationId));
    m_pCounts->setText(searchProgressText({}));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pAnimate, 0, Qt::AlignHCenter);
    layout->addWidget(text);
    layout->addWidget(m_pCounts);

    m_pAnimate->Open(res::kSearchAnimation);
    m_pAnimate->Play(0, -1, -1);
}

void CSearchDialog::SetProgress(const ScanProgress& progress)
{
    m_pCounts->setText(searchProgressText(progress));
}

QString CSearchDialog::ProgressText() const
{
    // Read back from the label, so this is exactly the text on display.
    return m_pCounts->text();
}

// Ignoring the event keeps the window open. hide() sends no close event, so the owner's way of
// ending the dialog still works.
void CSearchDialog::closeEvent(QCloseEvent* event)
{
    // A close request from the window system; the owner closes the dialog by hiding it.
    event->ignore();
}
