#pragma once
// Controls that carry their own tooltip: one tool covering the control, whose text is
// the latest one set, wrapped to the class's width limit (none for buttons, 100 pixels
// for sliders, 200 for statics).
//
//   CToolTipButton  the sixteen sound-effect buttons (tip: the effect's file path)
//   CToolTipSlider  pan, pitch, volume, wave, mix time and duck sliders
//   CToolTipStatic  the effect panel and loop labels; the crossfade curve panel

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QString>

// The tooltip state shared by the three classes.
class CToolTip {
public:
    explicit CToolTip(int widthLimit);

    // Sets the text and activates or deactivates the tip.  The first call registers the
    // tool; later calls only replace its text.
    void Set(QWidget& owner, const QString& text, bool activate);

    int ToolCount() const { return m_bHasTool ? 1 : 0; }
    QString Text() const { return m_strText; } // as given, before wrapping
    bool Active() const { return m_bActive; }
    int WidthLimit() const { return m_nWidthLimit; }

private:
    int m_nWidthLimit;
    bool m_bHasTool = false;
    bool m_bActive = false;
    QString m_strText;
};

// Adds SetToolTip to a Qt control class.
template <typename Base, int WidthLimit>
class TToolTipCarrier : public Base {
public:
    using Base::Base;
    static constexpr int kWidthLimit = WidthLimit;

    void SetToolTip(const QString& text, bool activate = true) { m_toolTip.Set(*this, text, activate); }
    const CToolTip& ToolTip() const { return m_toolTip; }

private:
    CToolTip m_toolTip { WidthLimit };
};

class CToolTipButton : public TToolTipCarrier<QPushButton, 0> {
    Q_OBJECT
public:
    using TToolTipCarrier::TToolTipCarrier;
};

class CToolTipSlider : public TToolTipCarrier<QSlider, 100> {
    Q_OBJECT
public:
    using TToolTipCarrier::TToolTipCarrier;
};

class CToolTipStatic : public TToolTipCarrier<QLabel, 200> {
    Q_OBJECT
public:
    using TToolTipCarrier::TToolTipCarrier;
};
