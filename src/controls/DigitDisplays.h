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
#include <optional>
#include <vector>

// A row of glyph cells from one strip, left to right from x = 0, on a background.
class CGlyphDisplay : public COffscreenWidget {
    Q_OBJECT
public:
    CGlyphDisplay(int bitmapId, int glyphWidth, int glyphHeight, const QColor& background, QWidget* parent);

    QSize sizeHint() const override;

protected:
    // The glyphs shown now, one per cell.
    virtual std::vector<int> Cells() const = 0;
    void SetStrip(int bitmapId, int glyphWidth, int glyphHeight);
    void Compose(QPainter& painter) const override;

private:
    std::optional<CGlyphStrip> m_strip;
    QColor m_background;
};

class CDigitDisplay : public CGlyphDisplay {
    Q_OBJECT
public:
    explicit CDigitDisplay(QWidget* parent = nullptr);
    void SetValue(int value);
    int Value() const { return m_nValue; }
    // No value to show (a volume that could not be read): three dashes until the next
    // SetValue.
    void Clear();
    bool HasValue() const { return m_bHasValue; }

protected:
    std::vector<int> Cells() const override;

private:
    int m_nValue = 100;
    bool m_bHasValue = true;
};

class CSignedDisplay : public CGlyphDisplay {
    Q_OBJECT
public:
    explicit CSignedDisplay(QWidget* parent = nullptr);
    void SetValue(double value);
    double Value() const { return m_value; }

protected:
    std::vector<int> Cells() const override;

private:
    double m_value = 0;
};

class CBigDigitDisplay : public CGlyphDisplay {
    Q_OBJECT
public:
    explicit CBigDigitDisplay(QWidget* parent = nullptr);
    void ShowDigits(int hundreds, int tens, int ones);

protected:
    std::vector<int> Cells() const override;

private:
    std::array<int, 3> m_digits { 0, 0, 0 };
};

class CTimeDisplay : public CGlyphDisplay {
    Q_OBJECT
public:
    explicit CTimeDisplay(QWidget* parent = nullptr);
    // Three numbers 0..99: the players show minutes, seconds and hundredths.
    void ShowTime(int first, int second, int third);
    // The three numbers shown.
    const std::array<int, 3>& Numbers() const { return m_numbers; }

protected:
    std::vector<int> Cells() const override;

private:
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
