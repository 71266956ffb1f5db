#pragma once

#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

namespace vorkast::bench {

// The runs of one piece of work: the first (cold: caches, ranks and pages not yet made) and
// the median of all runs, in milliseconds.
struct Timing {
    double coldMs = 0;
    double medianMs = 0;
    static Timing once(double ms) { return {ms, ms}; }
    Timing operator/(double d) const { return {coldMs / d, medianMs / d}; }
};

// The cold run and the median of samples taken in order.
Timing fromSamples(const std::vector<double> &samples);

// One measured line: our time, the time of the same work done directly, peak memory.
struct Result {
    Timing ours;
    Timing raw;
    long peakMb = 0;  // the process's peak when our part ended; 0: the peak at the end
};

// Thrown by a measure that cannot run here (a server not named); reported, not failed.
struct Skipped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The process's peak resident memory so far, in MB.
long peakMegabytes();

// A measure runs in a process of its own (so its peak memory is its own) over the
// databases that `generate` made in `dir`.
using MeasureFn = std::function<Result(const QString &dir)>;
using GenerateFn = std::function<void(const QString &dir)>;

// Registers a measure; use from a static object in the measure's own source file.
struct Register {
    Register(const char *name, MeasureFn measure);
};

// Registers a generator step run by "vorkast-bench generate DIR", in name order.
struct RegisterGenerator {
    RegisterGenerator(const char *name, GenerateFn generate);
};

// Milliseconds taken by `work` run `runs` times: the first run and the median.
Timing timed(int runs, const std::function<void()> &work);

// The sizes "generate" was given (--results N --topics N), kept in the bench directory for "run".
struct Sizes {
    int results = 100000;
    int topics = 10000;
};
Sizes sizes(const QString &dir);
void writeSizes(const QString &dir, const Sizes &s);

} // namespace vorkast::bench
