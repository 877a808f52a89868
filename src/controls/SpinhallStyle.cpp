/*
 * Builds a palette from the skin's colours and installs it on the application together with the
 * Fusion style, the skin's font and a style sheet. The palette colours what the style draws; the
 * sheet adds rules for tooltips, header sections and sliders, with the same skin colours written
 * in as text. The colours are read when these functions run, so a colour changed later shows only
 * after another call.
 */
#include "controls/SpinhallStyle.h"

#include "resources/SkinColors.h"
#include "resources/SkinFont.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

QPalette spinhallPalette()
{
    QPalette pal;
    // Active and Inactive get the same colours, so a window does not change its look when it loses
    // the focus. Disabled is filled separately below, and only for the roles named there.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        pal.setColor(group, QPalette::Window, skin::panel());
        pal.setColor(group, QPalette::WindowText, skin::text());
        pal.setColor(group, QPalette::Base, skin::base());
        pal.setColor(group, QPalette::AlternateBase, skin::alternateBase());
        pal.setColor(group, QPalette::Text, skin::text());
        pal.setColor(group, QPalette::Button, skin::panel());
        pal.setColor(group, QPalette::ButtonText, skin::text());
        pal.setColor(group, QPalette::BrightText, skin::accent());
        pal.setColor(group, QPalette::Highlight, skin::accent());
        pal.setColor(group, QPalette::HighlightedText, Qt::black);
        pal.setColor(group, QPalette::Light, skin::light());
        pal.setColor(group, QPalette::Midlight, skin::midlight());
        // A factor of 130 divides the brightness by 1.3: a value of 130 becomes 100.
        pal.setColor(group, QPalette::Mid, skin::panel().darker(130));
        pal.setColor(group, QPalette::Dark, skin::dark());
        pal.setColor(group, QPalette::Shadow, skin::shadow());
        // The style sheet repeats this colour as #26282e for QToolTip, so the two must be changed
        // together.
        pal.setColor(group, QPalette::ToolTipBase, QColor(0x26, 0x28, 0x2e));
        pal.setColor(group, QPalette::ToolTipText, skin::text());
        pal.setColor(group, QPalette::PlaceholderText, skin::dimText());
        pal.setColor(group, QPalette::Link, skin::accent());
    }
    // A control that does nothing must look it: dim text, and buttons, combo boxes and
    // fields sunk flat into the panel, without the raised edge of a live one.
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        pal.setColor(QPalette::Disabled, role, skin::dimText());
    pal.setColor(QPalette::Disabled, QPalette::Window, skin::panel());
    pal.setColor(QPalette::Disabled, QPalette::Base, skin::panel());
    // A live button has the panel's colour; a disabled one takes the window's instead, so the two
    // differ in their faces and not only in their text.
    pal.setColor(QPalette::Disabled, QPalette::Button, skin::window());
    pal.setColor(QPalette::Disabled, QPalette::Light, skin::panel());
    pal.setColor(QPalette::Disabled, QPalette::Midlight, skin::panel());
    pal.setColor(QPalette::Disabled, QPalette::Highlight, skin::accentDark());
    return pal;
}

void applySpinhallStyle(QApplication& app)
{
    // An unknown style name gives null, and the application then keeps its present style while the
    // palette, font and sheet still apply. The application takes ownership of the style passed to
    // it.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.setPalette(spinhallPalette());
    app.setFont(skin::uiFont());
    // name() gives the #rrggbb form that a style sheet reads, without the alpha.
    const QString accent = skin::accent().name();
    const QString panel = skin::panel().name();
    const QString light = skin::light().name();
    // The places are filled in the order of the arguments: %1 text, %2 light, %3 panel, %4 accent,
    // %5 midlight. A colour added to the sheet needs its argument at the matching position. The
    // handles' negative margins let them reach 6 pixels past the thin groove on both sides.
    app.setStyleSheet(QStringLiteral(
        "QToolTip { color: %1; background-color: #26282e; border: 1px solid %2; padding: 3px; }"
        "QHeaderView::section { background-color: %3; color: %1; border: 0; border-right: 1px solid #0a0b0d;"
        " padding: 2px 4px; }"
        "QSlider::groove:vertical { background: #0c0d10; width: 6px; border: 1px solid #000; border-radius: 2px; }"
        "QSlider::handle:vertical { background: %2; border: 1px solid #000; height: 10px; margin: 0 -6px;"
        " border-radius: 2px; }"
        "QSlider::handle:vertical:hover { background: %4; }"
        "QSlider::groove:horizontal { background: #0c0d10; height: 6px; border: 1px solid #000; border-radius: 2px; }"
        "QSlider::handle:horizontal { background: %2; border: 1px solid #000; width: 10px; margin: -6px 0;"
        " border-radius: 2px; }"
        "QSlider::handle:horizontal:hover { background: %4; }"
        // Disabled: a hollow handle on a flat groove, so a slider that does nothing (no
        // mixer, nothing playing) does not pass for a live one.
        "QSlider::groove:vertical:disabled, QSlider::groove:horizontal:disabled { background: %3;"
        " border: 1px solid %5; }"
        "QSlider::handle:vertical:disabled, QSlider::handle:horizontal:disabled { background: %3;"
        " border: 1px solid %2; }")
                         .arg(skin::text().name(), light, panel, accent, skin::midlight().name()));
}
