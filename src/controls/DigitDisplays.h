#pragma once
// The LCD-style number displays.  Owners push values by method calls; each display
// keeps the last value, so a repaint (expose, resize) shows it again.
//
//   CDigitDisplay     three digits of strip 236 (volume and wave percentages, mix time)
//   CSignedDisplay    sign, two digits, point, two decimals of strip 236 (pitch)
//   CBigDigitDisplay  three digits of strip 283 on red (BPM counter)
//   CTimeDisplay      nn:nn:nn of strip 287 (the players' times)
//   CToggleTimeDisplay  a CTimeDisplay whose mode flag a click inverts (headphone times)

#include "controls/CGlyphStrip.h"
#include "controls/COffscreenWidget.h"

#include <array>

class CDigitDisplay : public COffscreenWidget {
    Q_OBJECT
public:
    explicit CDigitDisplay(QWidget* parent = nullptr);
    void SetValue(int value);
    int Value() const { return m_nValue; }
    QSize sizeHint() const override { return { 24, 11 }; }

protected:
    void Compose(QPainter& painter) const override;

private:
    CGlyphStrip m_strip;
    int m_nValue = 100;
};

class CSignedDisplay : public COffscreenWidget {
    Q_OBJECT
public:
    explicit CSignedDisplay(QWidget* parent = nullptr);
    void SetValue(double value);
    double Value() const { return m_value; }
    QSize sizeHint() const override { return { 48, 11 }; }

protected:
    void Compose(QPainter& painter) const override;

private:
    CGlyphStrip m_strip;
    double m_value = 0;
};

class CBigDigitDisplay : public COffscreenWidget {
    Q_OBJECT
public:
    explicit CBigDigitDisplay(QWidget* parent = nullptr);
    void ShowDigits(int hundreds, int tens, int ones);
    QSize sizeHint() const override { return { 78, 35 }; }

protected:
    void Compose(QPainter& painter) const override;

private:
    CGlyphStrip m_strip;
    std::array<int, 3> m_digits { 0, 0, 0 };
};

class CTimeDisplay : public COffscreenWidget {
    Q_OBJECT
public:
    explicit CTimeDisplay(QWidget* parent = nullptr);
    // Three numbers 0..99: the players show minutes, seconds and hundredths.
    void ShowTime(int first, int second, int third);
    QSize sizeHint() const override { return { 104, 20 }; }

protected:
    void Compose(QPainter& painter) const override;

private:
    CGlyphStrip m_strip;
    std::array<int, 3> m_numbers { 0, 0, 0 };
};

class CToggleTimeDisplay : public CTimeDisplay {
    Q_OBJECT
public:
    using CTimeDisplay::CTimeDisplay;
    bool Mode() const { return m_bMode; }

signals:
    void modeChanged(bool mode);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_bMode = false;
};
