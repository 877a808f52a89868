#pragma once
// The main window's place on the desktop kept from one run to the next, beside the play
// list (CurrentPlayList) and the played list (PlayedHistory): the frame's corner and the
// client size of the last normal (neither maximised nor full-screen) window, and the
// positions of the two bars between the lists, under "Main Window\" in the settings.
//
// Pixels as stored; the window keeps them on the screens there are now
// (controls/WindowPlacement.h).  User-interface thread only.

#include <QPoint>
#include <QSize>

#include <optional>

class SettingsStore;

struct WindowSession {
    std::optional<QPoint> corner;    // signed: a screen left of or above the primary one
    std::optional<QSize> size;       // only with both width and height
    std::optional<int> libraryBar;   // the vertical bar 1072: its left edge
    std::optional<int> playListBar;  // the horizontal bar 1171: its top edge

    // The largest width, height or bar position a window can take; a larger stored one
    // is read as this (a damaged or hand-edited file).
    static constexpr int kMaxPixels = (1 << 24) - 1;

    // What the last run stored; nothing at a first start.
    static WindowSession Read(SettingsStore& store);
    // Stores a normal window's place: corner and size both, and the bars (a negative
    // position as 0).
    void Save(SettingsStore& store) const;
};
