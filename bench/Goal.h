#pragma once
// How a benchmark states a goal. Report() puts the figure into the benchmark's counters and label
// ("12.3 ms, goal <= 150 ms: ok") and remembers it; when the program ends, every figure it
// reported is appended, its last value, as one line to the file named by $MODBAY_BENCH_TABLE
// (bench/run-all sets it and prints the table). Each line is tab-separated:
//   figure  value  unit  <= or >=  goal  ok|over
// A figure that could not be measured is reported with Missing(), which counts as over.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace benchgoal {

enum class Direction { AtMost, AtLeast };

struct Figure {
  double value = 0;
  std::string unit;
  Direction direction = Direction::AtMost;
  double goal = 0;
  bool measured = true;
  bool Ok() const { return measured && (direction == Direction::AtMost ? value <= goal : value >= goal); }
};

inline std::string Format(double value) {
  char text[64];
  std::snprintf(text, sizeof text, value >= 100 ? "%.0f" : value >= 10 ? "%.1f" : "%.3g", value);
  return text;
}

inline std::string Describe(const std::string& name, const Figure& figure) {
  std::string sign = figure.direction == Direction::AtMost ? "<=" : ">=";
  std::string value = figure.measured ? Format(figure.value) : "-";
  return name + " " + value + " " + figure.unit + ", goal " + sign + " " + Format(figure.goal) + " " + figure.unit +
         ": " + (figure.Ok() ? "ok" : "over");
}

// Figures of this program, written out at exit (the last value of each wins: Google Benchmark
// calls a benchmark more than once while it settles the iteration count).
class Table {
 public:
  static Table& Get() {
    static Table table;
    return table;
  }
  void Put(const std::string& name, const Figure& figure) { figures[name] = figure; }
  const Figure* Find(const std::string& name) const {
    auto it = figures.find(name);
    return it == figures.end() ? nullptr : &it->second;
  }
  ~Table() {
    const char* path = std::getenv("MODBAY_BENCH_TABLE");
    if (!path || !*path || figures.empty()) return;
    std::FILE* file = std::fopen(path, "a");
    if (!file) return;
    for (const auto& [name, figure] : figures) {
      std::fprintf(file, "%s\t%s\t%s\t%s\t%s\t%s\n", name.c_str(), figure.measured ? Format(figure.value).c_str() : "-",
                   figure.unit.c_str(), figure.direction == Direction::AtMost ? "<=" : ">=",
                   Format(figure.goal).c_str(), figure.Ok() ? "ok" : "over");
    }
    std::fclose(file);
  }

 private:
  Table() = default;
  std::map<std::string, Figure> figures;
};

// Reports `value` against its goal: as a counter named `name` and in the label, after the other
// figures this run of the benchmark reported.
inline void Report(benchmark::State& state, const std::string& name, double value, const std::string& unit,
                   Direction direction, double goal) {
  Figure figure{value, unit, direction, goal, true};
  Table::Get().Put(name, figure);
  state.counters[name] = value;
  // This run's figures are the counters it has set so far (each run starts with none).
  std::string label;
  for (const auto& [counter, unused] : state.counters) {
    if (const Figure* known = Table::Get().Find(counter)) label += (label.empty() ? "" : "; ") + Describe(counter, *known);
  }
  state.SetLabel(label);
}

inline void AtMost(benchmark::State& state, const std::string& name, double value, const std::string& unit, double goal) {
  Report(state, name, value, unit, Direction::AtMost, goal);
}
inline void AtLeast(benchmark::State& state, const std::string& name, double value, const std::string& unit, double goal) {
  Report(state, name, value, unit, Direction::AtLeast, goal);
}

// A figure whose measurement failed; `why` goes to SkipWithError.
inline void Missing(benchmark::State& state, const std::string& name, const std::string& unit, Direction direction,
                    double goal, const std::string& why) {
  Table::Get().Put(name, Figure{0, unit, direction, goal, false});
  state.SkipWithError(why.c_str());
}

}  // namespace benchgoal
