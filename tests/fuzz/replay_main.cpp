// Replays fuzz inputs without libFuzzer: every seed of a target and every file saved in
// its corpus folder, once each, through the same run() that fuzzing uses.
//
//   fuzz_replay TARGET CORPUS_ROOT     seeds, then CORPUS_ROOT/TARGET/*
//
// Exits 0 when every input went through; a broken property or a sanitizer aborts with
// the input's name.

#include "FuzzTarget.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET CORPUS_ROOT\n");
        return 2;
    }
    const QByteArray wanted(argv[1]);
    for (const FuzzTarget& target : fuzzTargets()) {
        if (wanted != target.name)
            continue;
        int runs = 0;
        const QList<QByteArray> seeds = target.seeds();
        for (qsizetype i = 0; i < seeds.size(); ++i) {
            setFuzzInputName(QByteArray("seed ") + QByteArray::number(i));
            target.run({ reinterpret_cast<const std::uint8_t*>(seeds[i].constData()), size_t(seeds[i].size()) });
            ++runs;
        }
        const QDir corpus(QFile::decodeName(argv[2]) + QLatin1Char('/') + QLatin1String(target.name));
        for (const QFileInfo& file : corpus.entryInfoList(QDir::Files, QDir::Name)) {
            QFile f(file.filePath());
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file.filePath()));
                return 1;
            }
            const QByteArray bytes = f.readAll();
            setFuzzInputName(QFile::encodeName(file.filePath()));
            target.run({ reinterpret_cast<const std::uint8_t*>(bytes.constData()), size_t(bytes.size()) });
            ++runs;
        }
        std::printf("%s: %d inputs replayed\n", target.name, runs);
        return runs > 0 ? 0 : 1;
    }
    std::fprintf(stderr, "no fuzz target named %s\n", argv[1]);
    return 2;
}
