#pragma once
// The control ids of the main window (template 102).  Each child control carries its id
// as its objectName ("1040"), so tests and other subsystems find it by number.

#include <array>

namespace ctl {

enum : int {
    LibraryList = 1008,
    PositionSlider = 1009,
    PlayList = 1010,
    Clock = 1011,
    PlayedList = 1012,
    PitchSlider = 1004,
    BpmColumnButton = 1019,
    ArtistColumnButton = 1021,
    GenreColumnButton = 1022,
    AlbumColumnButton = 1023,
    SongColumnButton = 1024,
    Crossfade = 1035,
    SaveTags = 1037,
    Configure = 1038,
    Play = 1040,
    Stop = 1041,
    Pause = 1042,
    Skip = 1043,
    Equalizer = 1044,
    TitleEdit = 1056,
    ArtistEdit = 1057,
    BpmEdit = 1058,
    AlbumEdit = 1059,
    GenreCombo = 1061,
    DirectoryFilter = 1064,
    Refresh = 1065,
    MasterDisplay = 1067,
    WaveDisplay = 1068,
    MasterVolume = 1069,
    Pan = 1070,
    WaveVolume = 1071,
    VSplitBar = 1072,
    PitchDisplay = 1073,
    TitleLabel = 1074,
    ArtistLabel = 1075,
    AlbumLabel = 1076,
    GenreLabel = 1077,
    BpmLabel = 1078,
    MixLength = 1079,
    Find = 1080,
    MixLengthDisplay = 1081,
    HeadphoneList = 1086,
    HeadphonePlay = 1087,
    HeadphoneStop = 1088,
    Elapsed = 1094,
    Remaining = 1095,
    HeadphoneFader = 1097,
    HeadphoneTime = 1099,
    HeadphoneStart = 1100,
    StatusFader = 1103,
    HeadphonePosition = 1107,
    BpmCounter = 1113,
    DeviceList = 1133,
    MixerList = 1137,
    StartTime = 1138,
    HeadphoneReset = 1140,
    StartLoop = 1147,
    EndLoop = 1148,
    Logo = 1155,
    DspEffect = 1163,
    HSplitBar = 1171,
    TimeLabel = 1179,
    StartTimeLabel = 1180,
    ClearLoop = 1181,
    StartLamp = 1182,
    EndLamp = 1183,
    LoopLamp = 1184,
    LoopLabel = 1186,
    EffectLabel = 1187,
    Duck = 1188,
    // The record button and the live output's display beside it (one panel).
    RecordPanel = 1190,
    // The line over it: the songs the background analysis has still to measure.
    AnalysisPanel = 1191,
};

inline constexpr int kEffectSlots = 16;

// The sound-effect buttons by slot: index 0 is the button captioned "1".  Slots 1 to 8
// form the first row, 9 to 16 the second.
inline constexpr std::array<int, kEffectSlots> kEffectButtons { 1104, 1105, 1106, 1108, 1109, 1110, 1121, 1111,
                                                                1112, 1115, 1117, 1118, 1119, 1120, 1122, 1123 };

// The transport bitmaps in the order Play, Stop, Pause, Skip, Equalizer, Refresh.
inline constexpr std::array<int, 6> kTransportBitmaps { Play, Stop, Pause, Skip, Equalizer, Refresh };

} // namespace ctl
