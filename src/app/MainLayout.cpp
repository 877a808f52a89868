#include "app/MainLayout.h"

#include "app/MainControlIds.h"

#include <algorithm>
#include <iterator>

namespace mainlayout {

namespace {

struct Place {
    int id;
    QRect rect;
};

// Right edge (exclusive) of the vertical bar 1072 at the design size: the controls right
// of it stand at their offsets from here (the splitter keeps those offsets).
constexpr int kBarEnd = 716;
constexpr int after(int offset) { return kBarEnd + offset; }

// Effect pads: two rows of eight.
constexpr QPoint kPadOrigin { 12, 580 };
constexpr QSize kPadSize { 35, 29 };
constexpr int kPadPitchX = 38;
constexpr int kPadPitchY = 32;

const Place kPlaces[] = {
    // Top band, deck: logo, transport bitmaps (35 x 34), status, times, pan, clock, position.
    { ctl::Logo, { 8, 16, 144, 34 } },
    { ctl::Play, { 160, 16, 35, 34 } },
    { ctl::Stop, { 199, 16, 35, 34 } },
    { ctl::Pause, { 238, 16, 35, 34 } },
    { ctl::Skip, { 277, 16, 35, 34 } },
    { ctl::Equalizer, { 316, 16, 35, 34 } },
    { ctl::StatusFader, { 360, 16, 180, 34 } },
    { ctl::Elapsed, { 12, 74, 104, 20 } },
    { ctl::Remaining, { 128, 74, 104, 20 } },
    { ctl::Pan, { 250, 72, 142, 24 } },
    // The clock stands low enough for its caption to clear the status display above.
    { ctl::Clock, { 406, 64, 130, 35 } },
    { ctl::PositionSlider, { 8, 110, 532, 30 } },
    // Pitch.
    { ctl::PitchSlider, { 570, 32, 24, 96 } },
    { ctl::PitchDisplay, { 558, 134, 48, 11 } },
    // Crossfade curves and the mix length.
    { ctl::Crossfade, { 630, 32, 150, 88 } },
    { ctl::MixLength, { 626, 126, 124, 22 } },
    { ctl::MixLengthDisplay, { 756, 131, 24, 11 } },
    // Output: the mixer's card, master and wave volume.
    { ctl::MixerList, { 802, 32, 100, 22 } },
    { ctl::MasterVolume, { 806, 60, 24, 70 } },
    { ctl::WaveVolume, { 856, 60, 24, 70 } },
    { ctl::MasterDisplay, { 806, 134, 24, 11 } },
    { ctl::WaveDisplay, { 856, 134, 24, 11 } },
    // Tools: find, refresh, configure; the hidden plug-in button.
    { ctl::Find, { 918, 32, 35, 34 } },
    { ctl::Refresh, { 966, 36, 26, 26 } },
    { ctl::Configure, { 918, 74, 35, 34 } },
    { ctl::DspEffect, { 962, 74, 35, 34 } },

    // The lists: directory filter and play list over played list on the left, the
    // column-order buttons and the library on the right.
    { ctl::DirectoryFilter, { 8, 159, 702, 24 } },
    { ctl::PlayList, { 8, 188, 702, 158 } },
    { ctl::HSplitBar, { 8, 347, 702, 5 } },
    { ctl::PlayedList, { 8, 353, 702, 203 } },
    { ctl::VSplitBar, { 711, 158, 5, 554 } },
    { ctl::BpmColumnButton, { after(15), 158, 49, 26 } },
    { ctl::AlbumColumnButton, { after(63), 158, 49, 26 } },
    { ctl::SongColumnButton, { after(111), 158, 49, 26 } },
    { ctl::ArtistColumnButton, { after(159), 158, 49, 26 } },
    { ctl::GenreColumnButton, { after(207), 158, 49, 26 } },
    { ctl::LibraryList, { after(1), 188, 299, 252 } },

    // Bottom left: the sound-effect panel and the loop control.
    { ctl::EffectLabel, { 12, 563, 200, 15 } },
    { ctl::Duck, { 322, 578, 20, 64 } },
    { ctl::LoopLabel, { 12, 649, 113, 15 } },
    { ctl::StartLoop, { 12, 665, 35, 34 } },
    { ctl::EndLoop, { 51, 665, 35, 34 } },
    { ctl::ClearLoop, { 90, 665, 35, 34 } },
    { ctl::StartLamp, { 24, 702, 11, 11 } },
    { ctl::EndLamp, { 63, 702, 11, 11 } },
    { ctl::LoopLamp, { 102, 702, 11, 11 } },
    // Right of the loop control, within the play list's narrowest width: the analysis
    // line on the caption row, the recording and the stream under it.
    { ctl::AnalysisPanel, { 137, 650, 205, 13 } },
    { ctl::RecordPanel, { 137, 665, 205, 40 } },

    // Bottom right: the tag editor (labels over their fields) ...
    { ctl::TitleLabel, { after(1), 448, 160, 14 } },
    { ctl::TitleEdit, { after(1), 462, 220, 24 } },
    { ctl::SaveTags, { after(226), 461, 33, 26 } },
    { ctl::ArtistLabel, { after(1), 490, 160, 14 } },
    { ctl::BpmLabel, { after(172), 490, 50, 14 } },
    { ctl::ArtistEdit, { after(1), 504, 165, 24 } },
    { ctl::BpmEdit, { after(172), 504, 50, 24 } },
    { ctl::BpmCounter, { after(226), 503, 33, 26 } },
    { ctl::AlbumLabel, { after(1), 532, 160, 14 } },
    { ctl::GenreLabel, { after(172), 532, 80, 14 } },
    { ctl::AlbumEdit, { after(1), 546, 165, 24 } },
    { ctl::GenreCombo, { after(172), 546, 88, 24 } },
    // ... and the headphone player.
    { ctl::HeadphoneFader, { after(1), 580, 258, 26 } },
    { ctl::HeadphonePlay, { after(90), 612, 35, 34 } },
    { ctl::HeadphoneStop, { after(127), 612, 35, 34 } },
    { ctl::HeadphoneStart, { after(162), 612, 35, 34 } },
    { ctl::HeadphoneReset, { after(198), 612, 35, 34 } },
    { ctl::TimeLabel, { after(1), 632, 86, 14 } },
    { ctl::HeadphoneTime, { after(1), 648, 104, 20 } },
    { ctl::HeadphonePosition, { after(92), 670, 167, 20 } },
    { ctl::StartTimeLabel, { after(1), 674, 86, 14 } },
    { ctl::StartTime, { after(1), 690, 104, 20 } },
};

QRect padRect(int slot)
{
    const int row = slot / 8;
    const int column = slot % 8;
    return QRect(kPadOrigin + QPoint(column * kPadPitchX, row * kPadPitchY), kPadSize);
}

} // namespace

QRect designRect(int controlId)
{
    const auto pad = std::find(ctl::kEffectButtons.begin(), ctl::kEffectButtons.end(), controlId);
    if (pad != ctl::kEffectButtons.end())
        return padRect(int(std::distance(ctl::kEffectButtons.begin(), pad)));
    for (const Place& place : kPlaces)
        if (place.id == controlId)
            return place.rect;
    return {};
}

QList<int> placedIds()
{
    QList<int> ids;
    for (const Place& place : kPlaces)
        ids.append(place.id);
    ids.append(QList<int>(ctl::kEffectButtons.begin(), ctl::kEffectButtons.end()));
    return ids;
}

} // namespace mainlayout
