// Exporting a 1024 x 768 bitmap member with the built Keplex module through
// kemhost (the whole method: the member's picture from the host, the
// temporary media folder, the temporary file, its measurement, the move into
// the cache media folder over the file of the last export, the result list
// and the removal of the temporary folder), against a floor measured in the
// same run, by turns:
// - as JPEG at quality 75, against libjpeg-turbo compressing the same
//   pixels (red, green, blue rows from the top) into memory with the same
//   settings: no files, no host. Target: at most 1.3 times.
// - as a 24-bit BMP, against writing the same number of bytes in one fwrite
//   to a file that exists already (opened "wb", so its old bytes go, as the
//   export's move takes the old file's place). Target: at most 2 times.
// With the JPEG figure, not a target: the folder and file steps every export
// takes whatever the module does (three temporary folders made, a file of
// the JPEG's size written in the innermost, the last export's file deleted
// and the new one moved into its place, the three folders removed), made
// straight through the platform layer, over the same floor. On a disk that
// discards each freed block as it is freed, these alone take a good part of
// the JPEG target's room.
// Each of the five runs is kRounds rounds of one floor and one export; its
// ratio is the median export over the median floor. The ratios are
// reported as min / median / max over the five runs.
#include <benchmark/benchmark.h>

#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_host.h"
#include "bench/bench_main.h"
#include "host/host.h"
#include "host/media.h"
#include "platform/files.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int kRuns = 5;
constexpr int kRounds = 9;  // exports and floors in one run, by turns
const char* const kCache = "C:\\windows\\VuZeduvi Modlet Cache\\zkpMedia\\noSave\\";

std::unique_ptr<kemhost::Host> g_host;
kemhost::Value g_instance;
std::vector<uint8_t> g_rgb;  // the member's pixels, red, green, blue
std::vector<double> g_jpegRatios;
std::vector<double> g_bmpRatios;
std::vector<double> g_stepsRatios;
double g_jpegFloor = 0, g_jpegOurs = 0, g_bmpFloor = 0, g_bmpOurs = 0, g_steps = 0;
uint64_t g_bmpBytes = 0, g_jpegBytes = 0;

// A picture with smooth areas and detail: two gradients, a grid of
// squares and a little noise from a fixed sequence.
void MakeMember() {
  kemhost::Member& m = g_host->services.cast->cast.Make(1, 1, "bitmap");
  kemhost::Picture& p = m.picture;
  p.width = kWidth;
  p.height = kHeight;
  p.depth = 32;
  p.pixels.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
  g_rgb.assign(static_cast<size_t>(kWidth) * kHeight * 3, 0);
  uint32_t seed = 12345;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int noise = static_cast<int>(seed >> 28) - 8;
      const bool square = ((x / 64) + (y / 64)) % 2 == 0;
      const int r = std::clamp(x * 255 / kWidth + noise, 0, 255);
      const int g = std::clamp(y * 255 / kHeight + (square ? 40 : 0), 0, 255);
      const int b = std::clamp((square ? 200 : 60) + noise, 0, 255);
      const size_t at = static_cast<size_t>(y) * kWidth + static_cast<size_t>(x);
      p.pixels[4 * at] = static_cast<uint8_t>(b);
      p.pixels[4 * at + 1] = static_cast<uint8_t>(g);
      p.pixels[4 * at + 2] = static_cast<uint8_t>(r);
      g_rgb[3 * at] = static_cast<uint8_t>(r);
      g_rgb[3 * at + 1] = static_cast<uint8_t>(g);
      g_rgb[3 * at + 2] = static_cast<uint8_t>(b);
    }
  }
}

// libjpeg-turbo alone: the same settings the module uses, into memory.
size_t CompressDirectly() {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = kWidth;
  info.image_height = kHeight;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 75, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = &g_rgb[static_cast<size_t>(info.next_scanline) * kWidth * 3];
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::free(out);
  return size;
}

// One export through the module; true when it gave its list.
bool Export(const char* name) {
  std::vector<kemhost::Value> args{g_instance, kemhost::Value::Member(1, 1), kemhost::Value::String(kCache),
                                   kemhost::Value::String(name), kemhost::Value::String("")};
  kemhost::Value result;
  return g_host->modules.CallByName("kpexExportMedia", args, &result) && result.kind() == kemhost::Kind::kList;
}

// The folder and file steps of one export, through the platform layer
// alone: true when each of them worked.
bool FileSteps(const std::string& bytes) {
  const std::string unique = "C:\\windows\\temp\\steps";
  const std::string media = unique + "\\zkpMedia";
  const std::string inner = media + "\\noSave";
  const std::string temporary = inner + "\\steps.jpg";
  const std::string target = std::string(kCache) + "steps.jpg";
  bool done = platform::CreateFolder(unique.c_str()) && platform::CreateFolder(media.c_str()) &&
              platform::CreateFolder(inner.c_str());
  FILE* file = done ? platform::OpenFile(temporary.c_str(), "wb") : nullptr;
  done = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (file) done = std::fclose(file) == 0 && done;
  done = done && platform::DeleteFile(target.c_str()) && platform::MoveEntry(temporary.c_str(), target.c_str());
  return platform::RemoveFolder(inner.c_str()) && platform::RemoveFolder(media.c_str()) &&
         platform::RemoveFolder(unique.c_str()) && done;
}

bool SetOptions(const char* method, std::vector<kemhost::Value> values) {
  std::vector<kemhost::Value> args{g_instance};
  for (auto& v : values) args.push_back(v);
  kemhost::Value result;
  return g_host->modules.CallByName(method, args, &result) && result.kind() == kemhost::Kind::kInteger &&
         result.integer() == 0;
}

void Summary(std::vector<double> ratios, const char* what, double target) {
  if (ratios.empty()) return;
  std::sort(ratios.begin(), ratios.end());
  std::printf("%s over %zu runs: min %.2f, median %.2f, max %.2f (target at most %.1f)\n", what, ratios.size(),
              ratios.front(), ratios[ratios.size() / 2], ratios.back(), target);
}

// One run's figures: the median export and floor of its rounds, and their
// ratio.
struct RunFigures {
  double* floor;
  double* ours;
  std::vector<double>* ratios;
};

void Record(benchmark::State& state, const std::vector<double>& floors, const std::vector<double>& ours,
            RunFigures figures) {
  *figures.floor = bench::Median(floors);
  *figures.ours = bench::Median(ours);
  const double ratio = *figures.ours / *figures.floor;
  state.SetIterationTime(*figures.ours);
  figures.ratios->push_back(ratio);
  state.counters["floor_ms"] = *figures.floor * 1e3;
  state.counters["ratio"] = ratio;
}

void BM_ExportJpeg(benchmark::State& state) {
  if (!SetOptions("kpexExportJpegOptions", {kemhost::Value::Integer(75), kemhost::Value::Integer(0)})) {
    state.SkipWithError("the options were refused");
    return;
  }
  const std::string jpegBytes(static_cast<size_t>(g_jpegBytes), 'j');
  for (auto _ : state) {
    std::vector<double> floors, ours, steps;
    for (int round = 0; round < kRounds; ++round) {
      size_t size = 0;
      bool exported = false, stepped = false;
      floors.push_back(bench::Seconds([&] { size = CompressDirectly(); }));
      ours.push_back(bench::Seconds([&] { exported = Export("bench.jpg"); }));
      steps.push_back(bench::Seconds([&] { stepped = FileSteps(jpegBytes); }));
      if (!exported || size == 0 || !stepped) {
        state.SkipWithError(exported ? "the plain folder and file steps failed" : "the export failed");
        return;
      }
    }
    Record(state, floors, ours, {&g_jpegFloor, &g_jpegOurs, &g_jpegRatios});
    g_steps = bench::Median(steps);
    g_stepsRatios.push_back(g_steps / g_jpegFloor);
  }
}

void BM_ExportBmp24(benchmark::State& state) {
  if (!SetOptions("kpexExportBMPOptions", {kemhost::Value::Integer(24), kemhost::Value::Integer(0),
                                           kemhost::Value::Integer(0), kemhost::Value::Integer(0)})) {
    state.SkipWithError("the options were refused");
    return;
  }
  const std::string target = std::string(kCache) + "bench.bmp";
  const std::string plain = std::string(kCache) + "plain.bin";
  for (auto _ : state) {
    std::vector<double> floors, ours;
    for (int round = 0; round < kRounds; ++round) {
      bool exported = false;
      ours.push_back(bench::Seconds([&] { exported = Export("bench.bmp"); }));
      if (!exported || !platform::GetFileSize(target.c_str(), &g_bmpBytes)) {
        state.SkipWithError("the export failed");
        return;
      }
      const std::string bytes(static_cast<size_t>(g_bmpBytes), 'b');
      bool written = false;
      floors.push_back(bench::Seconds([&] {
        FILE* file = platform::OpenFile(plain.c_str(), "wb");
        written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (file) written = std::fclose(file) == 0 && written;
      }));
      if (!written) {
        state.SkipWithError("the plain file was not written");
        return;
      }
    }
    Record(state, floors, ours, {&g_bmpFloor, &g_bmpOurs, &g_bmpRatios});
  }
}

BENCHMARK(BM_ExportJpeg)->UseManualTime()->Iterations(1)->Repetitions(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportBmp24)->UseManualTime()->Iterations(1)->Repetitions(kRuns)->Unit(benchmark::kMillisecond);

bool SetUp() {
  g_host = bench::MakeHost();
  if (!bench::RunSetUpScript(*g_host, "mkdir \"C:\\windows\\temp\\\"\nmovie 1 \"C:\\Titles\\bench\\main.dir\"\nload \"Keplex\"\n")) return false;
  g_instance = g_host->modules.New(g_host->modules.Require("Keplex"));
  MakeMember();
  // One of each first, so that every run finds the files (the ones each
  // export and floor write over) and the library warm.
  CompressDirectly();
  if (!SetOptions("kpexExportBMPOptions", {kemhost::Value::Integer(24), kemhost::Value::Integer(0),
                                            kemhost::Value::Integer(0), kemhost::Value::Integer(0)}) ||
      !Export("bench.bmp")) {
    return false;
  }
  // The floor's file, as large as the picture's, for the first floor to
  // write over.
  uint64_t bytes = 0;
  if (!platform::GetFileSize((std::string(kCache) + "bench.bmp").c_str(), &bytes)) return false;
  const std::string filler(static_cast<size_t>(bytes), 'b');
  FILE* plain = platform::OpenFile((std::string(kCache) + "plain.bin").c_str(), "wb");
  const bool written = plain && std::fwrite(filler.data(), 1, filler.size(), plain) == filler.size();
  if (!plain || std::fclose(plain) != 0 || !written) return false;
  if (!SetOptions("kpexExportJpegOptions", {kemhost::Value::Integer(75), kemhost::Value::Integer(0)}) ||
      !Export("bench.jpg") || !platform::GetFileSize((std::string(kCache) + "bench.jpg").c_str(), &g_jpegBytes)) {
    return false;
  }
  // The plain steps' file, for the first of them to take the place of.
  FILE* steps = platform::OpenFile((std::string(kCache) + "steps.jpg").c_str(), "wb");
  return steps && std::fclose(steps) == 0;
}

void Report() {
  Summary(g_jpegRatios, "JPEG q75 export / direct libjpeg-turbo", 1.3);
  std::printf("  (last run's medians: export %.2f ms, libjpeg-turbo %.2f ms, 1024 x 768)\n", g_jpegOurs * 1e3,
              g_jpegFloor * 1e3);
  if (!g_stepsRatios.empty()) {
    std::sort(g_stepsRatios.begin(), g_stepsRatios.end());
    std::printf(
        "  not a target: the folder and file steps alone, through the platform layer / libjpeg-turbo: min %.2f, "
        "median %.2f, max %.2f (last run's median %.0f us)\n",
        g_stepsRatios.front(), g_stepsRatios[g_stepsRatios.size() / 2], g_stepsRatios.back(), g_steps * 1e6);
  }
  Summary(g_bmpRatios, "24-bit BMP export / plain write of the same bytes", 2.0);
  std::printf("  (last run's medians: export %.2f ms, plain write %.2f ms, %llu bytes)\n", g_bmpOurs * 1e3, g_bmpFloor * 1e3,
              static_cast<unsigned long long>(g_bmpBytes));
}

void TearDown() {
  g_instance = kemhost::Value();
  bench::EndHost(g_host);
}

const bench::Registration kProgram({nullptr, SetUp, Report, TearDown});

}  // namespace
