// `spinhall --analyze`: one JSON line per file, in the order given, and the exit status.

#include "library/AnalysisCommand.h"
#include "platform/FileNames.h"

#include "LibraryTestFiles.h"
#include "support/DrumSong.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Runs the command into a temporary file; its lines and the status.
std::pair<QList<QByteArray>, int> run(const QStringList& files, const QStringList& shown, int threads)
{
    // The command writes to a C stream, so the same handle is rewound and read back; a temporary
    // file from tmpfile goes away when it is closed.
    std::FILE* out = std::tmpfile();
    const int status = runAnalyzeCommand(files, shown, TempoRange {}, out, threads);
    std::rewind(out);
    QByteArray text;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, out))
        text.append(buffer, qsizetype(n));
    std::fclose(out);
    // Text that ends in a line feed splits into one piece more than it has lines: "a\nb\n" gives
    // "a", "b" and an empty piece, which is dropped below so that the list's size is the number of
    // lines.
    QList<QByteArray> lines = text.split('\n');
    EXPECT_TRUE(lines.back().isEmpty()); // every line ends with a line feed
    lines.removeLast();
    return { lines, status };
}

} // namespace

// A mix of good and bad files goes through the whole command: the bad one costs the exit status
// and its own line, but not the lines around it.
TEST(AnalyzeCommand, OneLinePerFileInTheOrderGiven)
{
    QTemporaryDir dir;
    // The music begins after 1.5 s of head and lasts 10 s, hence the audible span from 1.5 to 11.5
    // expected below; the 2 s tail must not count.
    DrumSong song;
    song.bpm = 122.0;
    song.head = 1.5;
    song.music = 10.0;
    song.tail = 2.0;
    const QString drums = makeDrumSongMp3(song, dir.path(), QStringLiteral("drums"));
    ASSERT_FALSE(drums.isEmpty());
    const QString text = dir.filePath(QStringLiteral("text.mp3"));
    ASSERT_TRUE(writeBytes(text, QByteArray(2000, 't')));
    const QString tone = fixturePath(QStringLiteral("tone440_stereo_44k"));

    // With three threads the files may finish in another order than given; the same checks must
    // hold as with one.
    for (const int threads : { 1, 3 }) {
        // The drums are given twice under different shown names, so the last line proves that the
        // printed path comes from the second list.
        const auto [lines, status] = run({ drums, text, tone, drums }, { "drums.mp3", "text.mp3", "tone.mp3", "again.mp3" },
                                         threads);
        EXPECT_EQ(status, 1); // one file failed
        ASSERT_EQ(lines.size(), 4);
        const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
        // QJsonObject sorts its keys, so this checks which fields are there, not their order in
        // the line.
        EXPECT_EQ(first.keys(), (QStringList { "bpm", "end", "first_beat", "loudness", "path", "peak", "start" }));
        EXPECT_EQ(first["path"].toString(), QStringLiteral("drums.mp3"));
        EXPECT_NEAR(first["bpm"].toDouble(), 122.0, 0.1);
        EXPECT_NEAR(first["first_beat"].toDouble(), 1.5, 0.015);
        EXPECT_NEAR(first["start"].toDouble(), 1.5, 0.015);
        EXPECT_NEAR(first["end"].toDouble(), 11.5, 0.015);
        EXPECT_LT(first["loudness"].toDouble(), 0.0);
        EXPECT_LE(first["peak"].toDouble(), 0.0);
        // Two decimals for the tempo, three for seconds.
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"("bpm":\d+\.\d\d,"first_beat":\d+\.\d\d\d,)"))
                        .match(QString::fromUtf8(lines[0]))
                        .hasMatch())
            << lines[0].toStdString();
        EXPECT_EQ(lines[1], QByteArray(R"({"path":"text.mp3","error":"not an MP3 file"})"));
        // A tone has no beat: null, not 0.
        const QJsonObject third = QJsonDocument::fromJson(lines[2]).object();
        // A missing key would read as undefined, for which isNull() is false, so the field must be
        // present and null.
        EXPECT_TRUE(third["bpm"].isNull());
        EXPECT_TRUE(third["first_beat"].isNull());
        EXPECT_FALSE(third["loudness"].isNull());
        EXPECT_EQ(QJsonDocument::fromJson(lines[3]).object()["path"].toString(), QStringLiteral("again.mp3"));
    }
    // A thread count of 0 must still analyse the file, and with no failure the status is 0.
    const auto [lines, status] = run({ drums }, { drums }, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lines.size(), 1);
}

// The formatter is called directly with made-up outcomes and compared byte for byte, which fixes
// field order, decimals and escaping.
TEST(AnalyzeCommand, LinesAreJsonWhateverThePathAndTheNumbers)
{
    AnalysisOutcome silence;
    silence.result = AnalysisResult {};
    silence.result->duration = 3.0;
    EXPECT_EQ(analysisJsonLine(QStringLiteral("quiet.mp3"), silence),
              QByteArray(R"({"path":"quiet.mp3","bpm":null,"first_beat":null,"loudness":null,"peak":null,"start":0.000,"end":0.000})"));

    AnalysisOutcome full;
    full.result = AnalysisResult {};
    // Rounded, not cut: 127.996 gives 128.00. A first beat of 0.0004 s gives 0.000 and not null,
    // as there is a tempo.
    full.result->bpm = 127.996;
    full.result->firstBeat = 0.0004;
    full.result->loudness = -8.004;
    full.result->peak = -0.001; // rounds to nothing: 0.00, not -0.00
    full.result->start = 1.25;
    full.result->end = 200.1234;
    EXPECT_EQ(analysisJsonLine(QStringLiteral("a.mp3"), full),
              QByteArray(R"({"path":"a.mp3","bpm":128.00,"first_beat":0.000,"loudness":-8.00,"peak":0.00,"start":1.250,"end":200.123})"));

    // Quotes, backslashes, control characters, text beyond Latin-1 and a byte that is
    // not UTF-8 in a file name.
    AnalysisOutcome failed;
    failed.error = QStringLiteral("no such file");
    const QString path = decodeFileName("/m/\"q\" \\ tab\t \xc3\xa9 \xe2\x99\xab \xf0\x9f\x8e\xb5 bad\xff.mp3");
    const QByteArray line = analysisJsonLine(path, failed);
    EXPECT_EQ(line, QByteArray("{\"path\":\"/m/\\\"q\\\" \\\\ tab\\t \xc3\xa9 \xe2\x99\xab \xf0\x9f\x8e\xb5 bad\\udcff.mp3\","
                               "\"error\":\"no such file\"}"));
    QJsonParseError error;
    // Besides matching the expected bytes, the line must be accepted by a real JSON parser, lone
    // surrogate included.
    QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
}
