#pragma once
// The skin's one font family.  Every text the program draws or shows is set in it, chosen
// by name: left to font fallback, a face name such as "Arial" or "Sans Serif" becomes
// whatever the machine happens to have (with the URW fonts installed, Nimbus Sans), and
// the window would look different from one machine to the next.  The set-up installs
// the family (fonts-dejavu-core), and WenQuanYi Micro Hei (fonts-wqy-microhei) for the
// Chinese and Japanese that tags hold, which DejaVu lacks.

#include <QFont>
#include <QString>
#include <QStringList>

namespace skin {

inline QString fontFamily() { return QStringLiteral("DejaVu Sans"); }
// The family, then the one that draws what it lacks.
inline QStringList fontFamilies() { return { fontFamily(), QStringLiteral("WenQuanYi Micro Hei") }; }

// The widgets' font: the family at 9 points.
inline QFont uiFont()
{
    QFont font(fontFamily(), 9);
    font.setFamilies(fontFamilies());
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace skin
