#pragma once
// The drive scan's dialog (template 224): the search animation (control 1123), the
// waiting text and the live counts of the scan.  Modeless and without buttons: Escape
// and the close box do nothing; its owner hides and deletes it when the scan ends.

#include "controls/CBaseDialog.h"
#include "library/DriveScanner.h"

class CAnimateCtrl;
class Clock;
class QLabel;

class CSearchDialog : public CBaseDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 224;
    static constexpr int kAnimationId = 1123;

    explicit CSearchDialog(Clock& clock, QWidget* parent = nullptr);

    void SetProgress(const ScanProgress& progress);
    QString ProgressText() const;
    CAnimateCtrl* Animation() const { return m_pAnimate; }

    // Only the owner ends the dialog.
    void reject() override { }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CAnimateCtrl* m_pAnimate;
    QLabel* m_pCounts;
};

// The counts as the dialog shows them.
QString searchProgressText(const ScanProgress& progress);
