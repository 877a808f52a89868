#pragma once
// The skin's one font family.  Every text the program draws or shows is set in it, chosen
// by name: left to font fallback, a face name such as "Arial" or "Sans Serif" becomes
// whatever the machine happens to have (with the URW fonts installed, Nimbus Sans), and
// the window would look different from one machine to the next.  The set-up installs
// the family (fonts-dejavu-core).

#include <QFont>
#include <QString>

namespace skin {

inline QString fontFamily() { return QStringLiteral("DejaVu Sans"); }

// The widgets' font: the family at 9 points.
inline QFont uiFont()
{
    QFont font(fontFamily(), 9);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace skin
