/*
 * Paints the background that the main window's controls stand on and works out the captions
 * written on it. Child widgets are found by object name, the control id written as a number, so
 * they must be created and placed before painting. Nothing is kept between calls: the tables are
 * constant and the rectangles are measured afresh. Painting goes in layers, from the window colour
 * through the top band, footer and panels to the text, which comes from mainFaceplateCaptions and
 * can also be asked for without painting.
 */
#include "app/MainFaceplate.h"

#include "app/MainControlIds.h"
#include "app/MainLayout.h"
#include "resources/Resources.h"
#include "resources/SkinColors.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <initializer_list>

namespace {

// The topmost controls are placed from y 16, just under the strip's rows 0 to 14.
constexpr int kStripHeight = 15;
constexpr int kCaptionHeight = 14;

struct Section {
    const char* caption; // drawn over the group, or nullptr
    // An initializer_list only points at its numbers. They live as long as the static tables here,
    // but a Section built inside a function and returned would be left pointing at dead ones.
    std::initializer_list<int> ids;
};

// Groups of the top band, each on a recessed section with its caption; they all span
// the band's height.
const Section kTopSections[] = {
    { nullptr, { ctl::Logo, ctl::StatusFader, ctl::PositionSlider } },
    { "PITCH", { ctl::PitchSlider, ctl::PitchDisplay } },
    { "CROSSFADE", { ctl::Crossfade, ctl::MixLength, ctl::MixLengthDisplay } },
    { "OUTPUT", { ctl::MixerList, ctl::MasterVolume, ctl::WaveVolume, ctl::MasterDisplay, ctl::WaveDisplay } },
    { "LIBRARY", { ctl::Find, ctl::Refresh, ctl::Configure } },
};

// Groups below the lists; their own labels name them.
const Section kBottomSections[] = {
    { nullptr, { ctl::EffectLabel, 1104, 1123, ctl::Duck } },
    { nullptr, { ctl::LoopLabel, ctl::StartLoop, ctl::ClearLoop, ctl::StartLamp, ctl::LoopLamp } },
    { nullptr, { ctl::AnalysisPanel, ctl::RecordPanel } },
    { nullptr, { ctl::TitleLabel, ctl::TitleEdit, ctl::SaveTags, ctl::AlbumEdit, ctl::GenreCombo, ctl::BpmCounter } },
    { nullptr,
      { ctl::HeadphoneFader, ctl::HeadphonePlay, ctl::HeadphoneReset, ctl::HeadphonePosition, ctl::StartTime } },
};

// Small captions over single controls of the deck.
struct Caption {
    const char* text;
    int id;
};
const Caption kDeckCaptions[] = {
    { "ELAPSED", ctl::Elapsed },
    { "REMAIN", ctl::Remaining },
    { "PAN", ctl::Pan },
    { "TIME", ctl::Clock },
    { "POSITION", ctl::PositionSlider },
    { "DUCK", ctl::Duck },
};

// Captions beside the volume sliders.
const Caption kSideCaptions[] = {
    { "VOL", ctl::MasterVolume },
    { "WAV", ctl::WaveVolume },
};

// Ids without a widget are skipped, and the null rectangle at the start adds nothing to the union;
// if no id is found the result stays null. Hidden widgets still count, so a panel keeps its size
// when the Save button disappears. Geometry is relative to a widget's parent, so the controls must
// be direct children of the window for the result to be in window coordinates.
QRect unitedRect(const QWidget& window, std::initializer_list<int> ids)
{
    QRect r;
    for (int id : ids)
        if (const QWidget* w = window.findChild<QWidget*>(QString::number(id)))
            r = r.united(w->geometry());
    return r;
}

// Sizes are in pixels, like the boxes the captions must fit, so the text does not grow with the
// screen's font resolution.
QFont captionFont(const QWidget& window, int pixelSize)
{
    QFont f = window.font();
    f.setPixelSize(pixelSize);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return f;
}

void drawDragStrip(QPainter& p, int width)
{
    QLinearGradient g(0, 0, 0, kStripHeight);
    g.setColorAt(0, skin::light());
    g.setColorAt(1, skin::panel());
    p.fillRect(0, 0, width, kStripHeight, g);
    // Grip grooves at both ends say the strip can be grabbed.
    p.setPen(skin::dark());
    // Three grooves, at y 4, 7 and 10, inside the 15-pixel strip.
    for (int y = 4; y <= 10; y += 3) {
        p.drawLine(8, y, 140, y);
        p.drawLine(width - 140, y, width - 8, y);
    }
}

void drawSection(QPainter& p, const QRect& r)
{
    p.setPen(QPen(skin::light(), 1));
    p.setBrush(skin::base().lighter(130));
    // The half-pixel inset puts the one-pixel outline on pixel centres; with antialiasing it would
    // otherwise blur over two rows or columns and spill outside r.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

// Only the left and right edges come from the controls. PITCH, for example, has controls from x
// 558 to 605 at the design size, so its section runs from 552 to 611 and, like the others, from y
// 15 to 148.
QRect topSectionRect(const QWidget& window, const Section& s)
{
    const QRect r = unitedRect(window, s.ids);
    return QRect(QPoint(r.left() - 6, kStripHeight), QPoint(r.right() + 6, mainlayout::kTopBandBottom - 6));
}

FaceplateCaption caption(const QString& text, const QFont& font, const QRect& box, int alignment, bool section = false)
{
    // The letters are measured with the same font, box and alignment that the painting uses, so
    // textRect must be recomputed if one of them changes.
    return { text, font, box, alignment, QFontMetrics(font).boundingRect(box, alignment, text), section };
}

// The footer under the play lists: the effect and loop panels sit at its left; the rest
// of it carries the record and the name, faintly, as on the splash.
void drawFooter(QPainter& p, const QWidget& window)
{
    // These ids are enough to span both panels: the effect label gives the top, the duck slider
    // the right edge and the start lamp the bottom.
    const QRect groups = unitedRect(window, { ctl::EffectLabel, 1123, ctl::Duck, ctl::StartLamp, ctl::LoopLabel });
    // It ends at the bar beside the library list, which it follows.
    const QWidget* libraryBar =
        window.findChild<QWidget*>(QString::number(ctl::VSplitBar), Qt::FindDirectChildrenOnly);
    const int right = libraryBar ? libraryBar->x() - 2 : window.width() - 8;
    // The lower edge stays 4 pixels inside the window. At the design size the groups end at y 712,
    // so 720 is cut to 716.
    const QRect footer(QPoint(4, groups.top() - 8), QPoint(right, qMin(groups.bottom() + 8, window.height() - 4)));
    p.setPen(QPen(skin::dark(), 1));
    p.setBrush(skin::panel());
    p.drawRoundedRect(QRectF(footer).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);

    // What is left between the panels and the footer's right end, after a gap of 12 pixels.
    const QRect free(groups.right() + 12, footer.top(), footer.right() - groups.right() - 12, footer.height());
    const int side = qMin(free.height() - 24, 96);
    // The picture and name are left out when they do not fit. With the full side of 96 they need
    // 276 free pixels; the design size leaves 709 - 341 - 12 = 356.
    if (free.width() < side + 180 || side <= 0)
        return;
    // Saved and restored so that the faint opacity does not carry over to the sections, bezel and
    // captions painted afterwards.
    p.save();
    p.setOpacity(0.22);
    p.setRenderHint(QPainter::Antialiasing);
    // Set from the right: 170 pixels beyond the picture are kept for the name.
    const QRect mark(free.right() - side - 170, free.center().y() - side / 2, side, side);
    p.drawImage(mark, res::iconImage(res::kAppIcon, side));
    QFont name = captionFont(window, 30);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(name);
    p.setPen(skin::text());
    p.drawText(QRect(mark.right() + 12, mark.top(), 170, side), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Spinhall"));
    p.restore();
}

} // namespace

void paintMainFaceplate(QPainter& p, const QWidget& window)
{
    const int width = window.width();
    p.fillRect(window.rect(), skin::window());

    // The top band: a raised faceplate under the deck, with the strip along its top.
    QLinearGradient plate(0, kStripHeight, 0, mainlayout::kTopBandBottom);
    plate.setColorAt(0, skin::panel().lighter(115));
    plate.setColorAt(1, skin::panel());
    p.fillRect(QRect(0, kStripHeight, width, mainlayout::kTopBandBottom - kStripHeight), plate);
    // A dark line on the band's last pixel row, y 153 when the band ends at 154.
    p.fillRect(QRect(0, mainlayout::kTopBandBottom - 1, width, 1), skin::dark());
    drawDragStrip(p, width);

    for (const Section& s : kTopSections)
        drawSection(p, topSectionRect(window, s));
    // The footer has to come before the bottom sections, because the effect and loop panels lie on
    // top of it and would be covered otherwise.
    drawFooter(p, window);
    for (const Section& s : kBottomSections)
        drawSection(p, unitedRect(window, s.ids).adjusted(-5, -4, 5, 4));

    // The deck's displays sit in one dark bezel.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(unitedRect(window, { ctl::Elapsed, ctl::Remaining }).adjusted(-4, -4, 4, 4), 3, 3);

    // The captions go last, over the sections and the bezel.
    const QList<FaceplateCaption> captions = mainFaceplateCaptions(window);
    for (const FaceplateCaption& c : captions) {
        p.setFont(c.font);
        p.setPen(c.section ? skin::accent() : skin::dimText());
        p.drawText(c.box, c.alignment, c.text);
    }
}

QList<FaceplateCaption> mainFaceplateCaptions(const QWidget& window)
{
    QList<FaceplateCaption> captions;
    const QFont sectionFont = captionFont(window, 10);
    // The logo's section has no caption and is passed over. The bottom table is not read here, so
    // a caption given to one of its entries would not appear.
    for (const Section& s : kTopSections)
        if (s.caption)
            captions << caption(QString::fromLatin1(s.caption), sectionFont,
                                topSectionRect(window, s).adjusted(6, 2, -6, 0), Qt::AlignLeft | Qt::AlignTop, true);

    const QFont small = captionFont(window, 9);
    for (const Caption& c : kDeckCaptions) {
        const QRect r = unitedRect(window, { c.id });
        // Over a narrow control the caption ends at its right edge.
        const bool narrow = r.width() < 40;
        // A narrow control's box is 80 pixels wide and ends on the control's own last pixel. The
        // duck slider, 20 wide with its right edge at 341, gets a box from x 262 to 341 with the
        // text aligned right.
        const QRect box = narrow ? QRect(r.right() + 1 - 80, r.top() - 14, 80, 12) : QRect(r.left(), r.top() - 14, r.width(), 12);
        captions << caption(QString::fromLatin1(c.text), small, box,
                            (narrow ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom);
    }
    for (const Caption& c : kSideCaptions) {
        const QRect r = unitedRect(window, { c.id });
        // The 24-pixel box fits between the two sliders: VOL takes x 831 to 854 at the design
        // size, and the wave slider starts at 856.
        captions << caption(QString::fromLatin1(c.text), small, QRect(r.right() + 2, r.top(), 24, r.height()),
                            Qt::AlignLeft | Qt::AlignVCenter);
    }
    return captions;
}

// The rules match dynamic properties, which Qt evaluates when it polishes a widget; one set later
// shows only after the widget is polished again.
QString mainWindowStyleSheet()
{
    // The colours are filled in by position: %1 dim text, %2 accent, %3 text, %4 dark, %5 base, %6
    // panel. A new colour must be added at the same place in the argument list as its number.
    return QStringLiteral("QLabel[fieldLabel=\"true\"] { color: %1; font-size: 11px; font-weight: bold; }"
                          "QLabel[panelCaption=\"true\"] { color: %2; font-size: 11px; font-weight: bold; }"
                          "QPushButton[effectPad=\"true\"] { color: %3; font-size: 13px; font-weight: bold;"
                          " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #454952, stop:1 #23252b);"
                          " border: 1px solid %4; border-radius: 3px; }"
                          "QPushButton[effectPad=\"true\"]:hover { border-color: %2; }"
                          "QPushButton[effectPad=\"true\"]:pressed { background: %5; color: %2; }"
                          "QPushButton[effectPad=\"true\"]:disabled { background: %6; color: %1; }")
        .arg(skin::dimText().name(), skin::accent().name(), skin::text().name(), skin::dark().name(),
             skin::base().name(), skin::panel().name());
}
