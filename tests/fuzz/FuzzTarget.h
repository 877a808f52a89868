#pragma once
// One fuzz target per file format the program reads.
//
// A target is a file tests/fuzz/<name>_fuzz.cpp with two functions, registered by one
// line at its end:
//
//     SPINHALL_FUZZ_TARGET(<name>, run, seeds);
//
//   run(bytes)  reads the bytes the way the program reads that file, and checks a
//               property of the result with FUZZ_CHECK (a reader that gives what it
//               was given back, a range that holds...), besides what the sanitizers see;
//   seeds()     a few small inputs made by the program's own writers.
//
// The same file builds into two programs: the libFuzzer program fuzz_<name>
// (scripts/fuzz.sh), and fuzz_replay, which the normal test run uses to pass every
// seed and every saved input in tests/fuzz/corpus/<name>/ through run() once.

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <span>

using FuzzInput = std::span<const std::uint8_t>;

struct FuzzTarget {
    const char* name;
    void (*run)(FuzzInput bytes);
    QList<QByteArray> (*seeds)();
};

bool registerFuzzTarget(const FuzzTarget& target);
// The targets linked into this program, in no particular order.
const QList<FuzzTarget>& fuzzTargets();

// Reports a broken property with the input being run, then aborts (libFuzzer keeps
// the input as a crash; the replay fails).
[[noreturn]] void fuzzPropertyFailed(const char* condition, const char* file, int line);
// What the replay is running, for the report above.
void setFuzzInputName(const QByteArray& name);

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            fuzzPropertyFailed(#condition, __FILE__, __LINE__);                                                        \
    } while (false)

#define SPINHALL_FUZZ_TARGET(name, run, seeds)                                                                         \
    [[maybe_unused]] static const bool spinhallFuzzTarget_##name = registerFuzzTarget({ #name, run, seeds })

// The bytes as a view for the readers.
inline QByteArrayView fuzzBytes(FuzzInput bytes)
{
    return QByteArrayView(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// A folder of this process's own for targets that read real files; removed at exit.
QString fuzzScratchDir();
