#pragma once
// The About dialog: caption "About Spinhall v2.83.04", the program line, our logo.

#include <QDialog>

class CAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDialog(QWidget* parent = nullptr);
};
