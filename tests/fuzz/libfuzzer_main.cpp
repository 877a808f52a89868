// The libFuzzer entry points for a program built from one target file (scripts/fuzz.sh).
//
// With SPINHALL_FUZZ_WRITE_SEEDS=DIR set, the program writes the target's seeds into DIR
// and exits, so fuzzing starts from inputs the program's own writers made.

#include "FuzzTarget.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzzTargets().size() != 1) {
        std::fprintf(stderr, "a fuzz program holds exactly one target\n");
        std::exit(2);
    }
    if (const char* dir = std::getenv("SPINHALL_FUZZ_WRITE_SEEDS")) {
        const QString folder = QFile::decodeName(dir);
        QDir().mkpath(folder);
        const QList<QByteArray> seeds = fuzzTargets().front().seeds();
        for (qsizetype i = 0; i < seeds.size(); ++i) {
            QFile f(folder + QStringLiteral("/seed-%1").arg(i, 3, 10, QLatin1Char('0')));
            if (!f.open(QIODevice::WriteOnly) || f.write(seeds[i]) != seeds[i].size())
                std::exit(1);
        }
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzTargets().front().run({ data, size });
    return 0;
}
