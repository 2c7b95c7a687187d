// In-process cost of each generator beside its floor, with the ratios printed at the end.
#include <benchmark/benchmark.h>


#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <sys/random.h>

#include "mintid/front_end.hpp"
#include "minting/time_ids.hpp"
#include "minting/uuids.hpp"
#include "sql/sql_reader.h"

namespace {

// One kernel call for 16 bytes, the size of a UUID, so BM_get_uuid divided by this time shows what
// the generator adds to it. PrintRatios finds each benchmark by its function's name, so renaming
// one needs the same change in its table.
void BM_floor_getrandom_16_bytes(benchmark::State& state) {
    unsigned char bytes[16];
    for (auto _ : state) {
        benchmark::DoNotOptimize(getrandom(bytes, sizeof bytes, 0));
        // DoNotOptimize keeps the returned count alive; the clobber makes the compiler treat the
        // buffer as read too.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_floor_getrandom_16_bytes);

void BM_get_uuid(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(get_uuid());
    }
}
BENCHMARK(BM_get_uuid);

void BM_get_uuid7(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(get_uuid7());
    }
}
BENCHMARK(BM_get_uuid7);

// One clock reading and one split into local fields, the floor that BM_get_ver_id4 is held
// against.
void BM_floor_clock_and_localtime(benchmark::State& state) {
    for (auto _ : state) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        tm fields{};
        benchmark::DoNotOptimize(localtime_r(&now.tv_sec, &fields));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_floor_clock_and_localtime);

void BM_get_time_id_ts(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(get_time_id(0));
    }
}
BENCHMARK(BM_get_time_id_ts);

void BM_get_ver_id4(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(get_ver_id4());
    }
}
BENCHMARK(BM_get_ver_id4);

using Generator = std::string (*)();
// All eight take no argument, so the sum below can call them through one pointer type.
constexpr Generator kVersionOperations[] = {get_ver_id,  get_ver_id3,   get_ver_id2,   get_ver_id2_s,
                                            get_ver_id4, get_ver_id4_n, get_ver_id4_s, get_ver_id4_s_n};

// The seventeen generators of the report, called the way the report calls them.
void BM_floor_sum_of_17_generators(benchmark::State& state) {
    // One iteration makes 2 UUIDs, 7 time ids and 8 version ids, 17 in all, so its time compares
    // directly with one iteration of BM_report.
    for (auto _ : state) {
        benchmark::DoNotOptimize(get_uuid());
        benchmark::DoNotOptimize(get_uuid7());
        for (const int id_type : {0, 5, 6, 1, 2, 3, 4}) {
            benchmark::DoNotOptimize(get_time_id(id_type));
        }
        for (const auto version : kVersionOperations) {
            benchmark::DoNotOptimize(version());
        }
    }
}
BENCHMARK(BM_floor_sum_of_17_generators);

// Counts the text and drops it. The context must point to a std::size_t that lives as long as the
// sink is used.
void discard(void* context, std::string_view text) {
    *static_cast<std::size_t*>(context) += text.size();
}

// Runs the whole front end in this process; its output goes to discard, so no terminal or pipe is
// timed.
void BM_report(benchmark::State& state) {
    const char* argv[] = {"mintid", nullptr};
    std::size_t bytes = 0;
    const OutputSink sink{discard, &bytes};
    for (auto _ : state) {
        benchmark::DoNotOptimize(run_front_end(1, argv, sink));
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_report);

// The SQL functions' share of a row: reading one identifier into the C face's record.
void BM_sql_read(benchmark::State& state, const char* id) {
    // Measured once, outside the loop, so the length count is not part of the timing.
    const std::string_view view(id);
    const mintid_sql_text text{view.data(), view.size()};
    const mintid_sql_text no_epoch{nullptr, 0};
    mintid_sql_reading reading{};
    for (auto _ : state) {
        mintid_sql_read(text, no_epoch, 0, &reading);
        benchmark::DoNotOptimize(reading.time_us);
    }
}
BENCHMARK_CAPTURE(BM_sql_read, ulid, "01ARZ3NDEKTSV4RRFFQ69G5FAV");
BENCHMARK_CAPTURE(BM_sql_read, uuid7, "018e424a-018b-7540-b102-47b2e50b249a");
BENCHMARK_CAPTURE(BM_sql_read, objectid, "507f1f77bcf86cd799439011");


// Remembers each benchmark's CPU time per iteration for the ratio table: the median where
// the run was repeated, else the single run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Stores the times first, then lets the console reporter print the runs as usual.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // The function's name alone, without suffixes such as the repetition count, so the
            // plain names in PrintRatios match.
            const std::string name = run.run_name.function_name;
            if (run.error_occurred) {
                continue;
            }
            // Once a median is stored, has_median_ keeps later single runs from replacing it.
            // Without one, the last single run stays.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                nanoseconds_[name] = run.GetAdjustedCPUTime();
                has_median_[name] = true;
            } else if (run.run_type == Run::RT_Iteration && !has_median_[name]) {
                nanoseconds_[name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        struct Target {
            const char* measured;
            const char* floor;
            double limit;
        };
        const Target targets[] = {
            {"BM_get_uuid", "BM_floor_getrandom_16_bytes", 1.3},
            {"BM_get_ver_id4", "BM_floor_clock_and_localtime", 1.5},
            {"BM_report", "BM_floor_sum_of_17_generators", 1.2},
        };
        std::printf("\n%-16s %-32s %8s %8s\n", "generator", "floor", "ratio", "target");
        for (const Target& target : targets) {
            const auto measured = nanoseconds_.find(target.measured);
            const auto floor = nanoseconds_.find(target.floor);
            // A filter on the command line or a failed run can leave one half of a pair without a
            // time; that row is left out.
            if (measured == nanoseconds_.end() || floor == nanoseconds_.end()) {
                continue;
            }
            const double ratio = measured->second / floor->second;
            // Adding 3 skips "BM_", so BM_get_uuid prints as get_uuid. A ratio equal to the limit
            // counts as met.
            std::printf("%-16s %-32s %8.2f %7s%.1f %s\n", target.measured + 3, target.floor + 3, ratio,
                        "<= ", target.limit, ratio <= target.limit ? "met" : "MISSED");
        }
    }

private:
    std::map<std::string, double> nanoseconds_;
    std::map<std::string, bool> has_median_;
};

}  // namespace

int main(int argc, char** argv) {
    // On a shared machine the floors and the generators must see the same noise: repeat
    // every benchmark, interleave the repetitions at random and compare medians. Flags on
    // the command line come later and win.
    std::vector<char*> args{argv[0]};
    // Writable arrays, because Initialize takes char pointers; they must outlive args, which only
    // points to them.
    char repetitions[] = "--benchmark_repetitions=10";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.end(), {repetitions, interleaving, aggregates});
    args.insert(args.end(), argv + 1, argv + argc);
    int arg_count = static_cast<int>(args.size());
    // Takes out the flags it knows and lowers arg_count to match.
    benchmark::Initialize(&arg_count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The times are collected while the benchmarks run, so the ratios can only come afterwards.
    reporter.PrintRatios();
    benchmark::Shutdown();
    // A missed target shows in the table only; the exit status stays 0.
    return 0;
}

