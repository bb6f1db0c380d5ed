// The one main() every benchmark program shares. A program's file defines
// its benchmarks and, in one static bench::Program object, what main runs
// around them: an optional child role (for programs that start copies of
// themselves), the set-up that makes its data, and the closing lines that
// give its figures as ratios to a baseline measured in the same run.
//
// main, in order: a child role that claims the arguments runs alone and
// gives the exit status; otherwise a fresh platform root is made and used
// (children started later inherit it), the benchmark library reads its
// flags, the set-up runs (false ends the program with status 1), the
// benchmarks run, the report prints, and the root is removed.
#ifndef BENCH_BENCH_MAIN_H
#define BENCH_BENCH_MAIN_H

#include <chrono>
#include <string>
#include <vector>

namespace bench {

struct Program {
  // The exit status of a child role the arguments ask for, or -1 when they
  // ask for none.
  int (*childRole)(int argc, char** argv) = nullptr;
  // Makes what the benchmarks need; false when it could not.
  bool (*setUp)() = nullptr;
  // Prints the program's closing lines.
  void (*report)() = nullptr;
  // Frees what the set-up made, before the root goes.
  void (*tearDown)() = nullptr;
};

// Registers the program's parts; a program has one such object:
//   const bench::Registration kProgram({nullptr, SetUp, Report, TearDown});
class Registration {
 public:
  explicit Registration(const Program& program);
};

// The fresh root the program runs in ("" where the system is the root).
const std::string& Root();

// The mean time per iteration, in seconds, of the last finished run of the
// benchmark `name` (its function name, e.g. "BM_Expat"); 0 when none ran.
double MeanSeconds(const std::string& name);

// The seconds one call of `work` takes.
template <typename Work>
double Seconds(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median of `values` (0 for none).
double Median(std::vector<double> values);

}  // namespace bench

#endif  // BENCH_BENCH_MAIN_H
