// vorkast-bench: "generate DIR [FILTER] [--results N] [--topics N]" makes large databases, "run DIR [FILTER]"
// prints one line per measure, each measure in a fresh process (its peak memory its own):
// NAME ours=12.3ms raw=8.1ms ratio=1.52 cold: ours=20.1ms raw=9.0ms ratio=2.23 peak=64MB
// (medians of several runs, then the first runs alone).
#include "Bench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QApplication>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace vorkast::bench {

namespace {

// A function-local static exists from its first call, so the static Register objects in other
// files can add to it during their own initialisation whatever the file order. std::map keeps the
// names sorted, which sets the order of both "run" and "generate".
std::map<std::string, MeasureFn> &measures()
{
    static std::map<std::string, MeasureFn> m;
    return m;
}

std::map<std::string, GenerateFn> &generators()
{
    static std::map<std::string, GenerateFn> g;
    return g;
}

} // namespace

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is taken as kilobytes here, so 65,536 becomes 64.
    return usage.ru_maxrss / 1024;
}

// A second registration under the same name replaces the first.
Register::Register(const char *name, MeasureFn measure)
{
    measures()[name] = std::move(measure);
}

RegisterGenerator::RegisterGenerator(const char *name, GenerateFn generate)
{
    generators()[name] = std::move(generate);
}

// An empty list gives zeros. The cold value is the first sample in run order, not the smallest:
// samples 5, 3, 4, 9 give cold 5 and median (4 + 5) / 2 = 4.5.
Timing fromSamples(const std::vector<double> &samples)
{
    if (samples.empty())
        return {};
    std::vector<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    const double median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    return {samples.front(), median};
}

// Each run is timed on its own and converted from nanoseconds to milliseconds; runs of 0 or less
// give a zero Timing.
Timing timed(int runs, const std::function<void()> &work)
{
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        samples.push_back(t.nsecsElapsed() / 1e6);
    }
    return fromSamples(samples);
}

} // namespace vorkast::bench

using namespace vorkast::bench;

int main(int argc, char *argv[])
{
    // The offscreen platform lets widgets be built without a display, unless a platform has
    // already been chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // measures of windows need widgets
    const QStringList args = QCoreApplication::arguments();
    const QString command = args.value(1);
    if (command == QLatin1String("generate") && args.size() >= 3) {
        Sizes wanted;
        bool sized = false;
        QString filter;
        // Options start after DIR. A size flag takes the next argument only when it is a positive
        // number; otherwise the flag falls through to the usage error, as do a second filter and
        // any unknown "--" option.
        for (int i = 3; i < args.size(); ++i) {
            const bool size = (args.at(i) == QLatin1String("--results") || args.at(i) == QLatin1String("--topics"))
                && i + 1 < args.size();
            const int n = size ? args.at(i + 1).toInt() : 0;
            if (size && n > 0) {
                sized = true;
                (args.at(i) == QLatin1String("--results") ? wanted.results : wanted.topics) = n;
                ++i;
            } else if (filter.isEmpty() && !args.at(i).startsWith(QLatin1String("--"))) {
                filter = args.at(i);
            } else {
                std::fprintf(stderr, "usage: vorkast-bench generate DIR [FILTER] [--results N] [--topics N]\n");
                return 2;
            }
        }
        // A partial generation keeps the sizes the other databases were made with.
        if (filter.isEmpty() || sized)
            writeSizes(args.at(2), wanted);
        // Generators run in name order; a filter keeps only those whose names contain it.
        for (const auto &[name, generate] : generators()) {
            if (!filter.isEmpty() && !QString::fromStdString(name).contains(filter))
                continue;
            std::fprintf(stderr, "generating %s...\n", name.c_str());
            generate(args.at(2));
        }
        return 0;
    }
    if (command == QLatin1String("run") && (args.size() == 3 || args.size() == 4)) {
        // Each measure in a fresh process, so that its peak memory is its own.
        int failures = 0;
        for (const auto &[name, measure] : measures()) {
            if (args.size() == 4 && !QString::fromStdString(name).contains(args.at(3)))
                continue;
            // The child gets "run-one NAME DIR". Its stderr passes straight through, while its
            // stdout is read once it has ended and then copied out, so the lines appear in measure
            // order.
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("run-one"), QString::fromStdString(name), args.at(2)});
            // There is no timeout, so a hung measure blocks the whole run.
            child.waitForFinished(-1);
            const QByteArray out = child.readAllStandardOutput();
            std::fputs(out.constData(), stdout);
            std::fflush(stdout);
            if (child.exitCode() != 0) {
                std::fprintf(stderr, "%s failed\n", name.c_str());
                ++failures;
            }
        }
        // Exits with 1 if any measure failed, but only after all of them have run.
        return failures == 0 ? 0 : 1;
    }
    if (command == QLatin1String("run-one") && args.size() == 4) {
        const auto it = measures().find(args.at(2).toStdString());
        // An unknown measure name exits with 2 and prints nothing.
        if (it == measures().end())
            return 2;
        try {
            const Result r = it->second(args.at(3));
            // A raw time of 0 gives a ratio of 0 instead of a division by zero.
            const auto ratio = [](double ours, double raw) { return raw > 0 ? ours / raw : 0.0; };
            // A peakMb of 0 means the measure set none, so the peak at print time is used.
            std::printf("%s ours=%.1fms raw=%.1fms ratio=%.2f cold: ours=%.1fms raw=%.1fms ratio=%.2f peak=%ldMB\n",
                        it->first.c_str(), r.ours.medianMs, r.raw.medianMs, ratio(r.ours.medianMs, r.raw.medianMs),
                        r.ours.coldMs, r.raw.coldMs, ratio(r.ours.coldMs, r.raw.coldMs),
                        r.peakMb > 0 ? r.peakMb : peakMegabytes());
        } catch (const Skipped &e) {
            // A skipped measure prints its reason on stdout and still exits with 0, so "run" does
            // not count it as failed.
            std::printf("%s skipped: %s\n", it->first.c_str(), e.what());
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: %s\n", it->first.c_str(), e.what());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: vorkast-bench generate DIR [FILTER] [--results N] [--topics N] | run DIR [FILTER]\n");
    return 2;
}
