#pragma once
// A drop-down list as wide as its longest entry (the library's directory filter, whose
// entries are long paths), however narrow the box itself is.

#include <QComboBox>

class CWideComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    // The width the list gets when it drops down.
    int DropDownWidth() const;
    void showPopup() override;
};
