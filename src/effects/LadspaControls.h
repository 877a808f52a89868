#pragma once
// The input control ports of a LADSPA plug-in as the configuration dialog shows them:
// each with a range, a starting value and a slider of whole steps over the range.
//
// A range the plug-in leaves open is closed around the starting value, so every control
// gets a slider.  Ranges given in multiples of the sample rate are worked out at 44.1 kHz.

#include <QString>

struct _LADSPA_Descriptor;

struct LadspaControl {
    unsigned long port = 0; // index among the plug-in's ports
    QString name;
    float lower = 0.0f;
    float upper = 1.0f;
    float initial = 0.0f;
    bool toggled = false;
    bool integer = false;
    bool logarithmic = false; // lower > 0: the slider moves in equal ratios
};

inline constexpr int kReferenceRate = 44100;

// The control of one input control port.
LadspaControl describeLadspaControl(const _LADSPA_Descriptor& descriptor, unsigned long port);

// The slider: 0 .. controlSliderMax.
int controlSliderMax(const LadspaControl& control);
int controlToSlider(const LadspaControl& control, float value);
float controlFromSlider(const LadspaControl& control, int position);
// value brought into the control's range (whole for integer controls, 0 or 1 for toggles).
float clampControl(const LadspaControl& control, float value);
// The value as the dialog shows it: "on"/"off", a whole number, or about three
// significant digits.
QString controlValueText(const LadspaControl& control, float value);
