// CBaseDialog: modal and modeless ends, validation keeping the dialog open.

#include "controls/CBaseDialog.h"
#include "resources/SkinColors.h"

#include <QPointer>
#include <QtTest>

namespace {

// Lets a test decide whether validation passes and counts how often accept() asked for it.
class RefusingDialog : public CBaseDialog {
public:
    using CBaseDialog::CBaseDialog;
    bool valid = false;
    int validations = 0;

protected:
    bool UpdateData() override
    {
        ++validations;
        return valid;
    }
};

// deleteLater() posts an event that is handled on return to an event loop. The tests run none
// between their steps, so the deletions are sent by hand, for all objects.
void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class BaseDialogTest : public QObject {
    Q_OBJECT
private slots:
    void modelessEndsDeleteTheObject_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("close box") << 1;
        QTest::newRow("OK with valid data") << 2;
    }
    void modelessEndsDeleteTheObject()
    {
        QFETCH(int, how);
        // Made with new because a modeless dialog deletes itself when it ends; on the stack it
        // would be destroyed twice.
        auto* dlg = new RefusingDialog(224);
        dlg->valid = true;
        dlg->SetModeless(true);
        dlg->show();
        // QPointer turns null when the object is destroyed, so it can be asked afterwards while
        // dlg itself must not be touched.
        QPointer<CBaseDialog> alive(dlg);
        if (how == 0)
            dlg->reject();
        else if (how == 1)
            dlg->close();
        else
            dlg->accept();
        processDeferredDeletes();
        QVERIFY(alive.isNull());
    }

    void okWithInvalidDataStaysOpen()
    {
        auto* dlg = new RefusingDialog(224);
        dlg->SetModeless(true);
        dlg->show();
        QPointer<CBaseDialog> alive(dlg);
        // Refused by validation: the dialog must neither hide nor queue its own deletion, which is
        // why the deferred deletes are run before looking.
        dlg->accept();
        processDeferredDeletes();
        QVERIFY(!alive.isNull());
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->validations, 1);
        dlg->reject(); // Cancel does not validate
        processDeferredDeletes();
        QVERIFY(alive.isNull());
    }

    void modalEndsKeepTheObject()
    {
        // A modal dialog belongs to its caller, here the stack, which reads the result after the
        // end. It must therefore never delete itself.
        RefusingDialog dlg(347);
        QVERIFY(!dlg.IsModeless());
        QVERIFY(!dlg.testAttribute(Qt::WA_DeleteOnClose));
        dlg.show();
        dlg.accept();
        QVERIFY(dlg.isVisible()); // refused
        dlg.valid = true;
        dlg.accept();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        dlg.show();
        dlg.reject();
        // Gives a wrongly queued deletion the chance to run before the result is read.
        processDeferredDeletes();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    void backgroundIsTheButtonFace()
    {
        CBaseDialog dlg(100);
        dlg.resize(40, 30);
        // grab() paints the dialog without showing it. The pixel taken is the middle of the 40 by
        // 30 area.
        const QImage img = dlg.grab().toImage();
        QCOMPARE(img.pixelColor(20, 15), skin::panel());
        QCOMPARE(dlg.TemplateId(), 100);
    }
};

QTEST_MAIN(BaseDialogTest)
#include "basedialog_test.moc"
