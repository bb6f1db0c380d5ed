// The tag reader's throughput on 10,000 generated title metadata files,
// against libexpat parsing the same bytes in the same run.
//
// Each file is what the machine writes for a saved title: a urls section
// of five URLs, a parameters section of four and a misc section of eight
// values, as read back in text mode (LF line ends). Both readers get the
// same callbacks to make (start, end, text) and count them; the result
// line gives expat's time over ours, so a ratio of at least 1.0 means the
// tag reader is at least as fast. A third run reads the files into title
// containers through the metadata reader, for scale.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/ptr_group.h"
#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/micro_xml.h"
#include "vaultkeep/database/title_metadata.h"

namespace {

constexpr int kFiles = 10000;

// A small deterministic generator, so every run parses the same bytes.
class Numbers {
 public:
  uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  uint32_t Below(uint32_t n) { return Next() % n; }

 private:
  uint32_t state_ = 12345;
};

std::string Item(const char* name, const std::string& text) {
  return "    <" + std::string(name) + ">" + text + "</" + name + ">\n";
}

std::string MakeFile(Numbers& numbers, int index) {
  const std::string site = "http://www.site" + std::to_string(numbers.Below(50)) + ".com/";
  const std::string folder = site + "games/title" + std::to_string(index) + "/";
  std::string file = "<urls>\n";
  file += Item("url", folder + "movie" + std::to_string(numbers.Below(1000)) + ".swf");
  const char* const kinds[] = {"intro.swf", "level1.swf", "sound/music.mp3", "art/back.jpg"};
  for (const char* kind : kinds) file += Item("url", folder + kind);
  file += "</urls>\n<parameters>\n";
  file += Item("bgcolor", "#" + std::to_string(100000 + numbers.Below(899999)));
  file += Item("kpheight", std::to_string(200 + numbers.Below(400)));
  file += Item("kpwidth", std::to_string(300 + numbers.Below(500)));
  file += Item("quality", numbers.Below(2) ? "high" : "best");
  file += "</parameters>\n<misc>\n";
  file += Item("allowzooming", std::to_string(numbers.Below(2)));
  file += Item("candelete", "1");
  file += Item("datesaved", "2004-0" + std::to_string(1 + numbers.Below(9)) + "-1" + std::to_string(numbers.Below(10)));
  file += Item("noads", "0");
  file += Item("pageurl", site + "play.asp?id=" + std::to_string(index) + "&amp;from=guide");
  file += Item("piconfile", "__zontrix_picon__.bmp");
  file += Item("sizeinbytes", std::to_string(10000 + numbers.Below(5000000)));
  file += Item("sourceurl", folder + "movie.swf");
  file += "</misc>\n";
  return file;
}

const std::vector<std::string>& Files() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> made;
    made.reserve(kFiles);
    Numbers numbers;
    for (int i = 0; i < kFiles; ++i) made.push_back(MakeFile(numbers, i));
    return made;
  }();
  return files;
}

int64_t TotalBytes() {
  int64_t total = 0;
  for (const std::string& file : Files()) total += static_cast<int64_t>(file.size());
  return total;
}

struct Counts {
  int64_t starts = 0;
  int64_t ends = 0;
  int64_t texts = 0;
  int64_t textBytes = 0;
};

class CountingTarget : public vk::TMicroXmlParserTarget {
 public:
  void StartElement(const char*, int32_t) override { ++counts.starts; }
  void EndElement(const char*, int32_t) override { ++counts.ends; }
  void Characters(const char*, int32_t length) override {
    ++counts.texts;
    counts.textBytes += length;
  }
  void ParseError() override { ++errors; }

  Counts counts;
  int64_t errors = 0;
};

void BM_TagReader(benchmark::State& state) {
  const std::vector<std::string>& files = Files();
  CountingTarget target;
  vk::TMicroXmlParser parser(&target);
  for (auto _ : state) {
    for (const std::string& file : files) parser.Parse(file.data(), static_cast<int32_t>(file.size()));
    benchmark::DoNotOptimize(target.counts);
  }
  if (target.errors != 0) state.SkipWithError("the tag reader reported errors");
  state.SetBytesProcessed(state.iterations() * TotalBytes());
}

void XMLCALL ExpatStart(void* data, const XML_Char*, const XML_Char**) { ++static_cast<Counts*>(data)->starts; }
void XMLCALL ExpatEnd(void* data, const XML_Char*) { ++static_cast<Counts*>(data)->ends; }
void XMLCALL ExpatText(void* data, const XML_Char*, int length) {
  auto* counts = static_cast<Counts*>(data);
  ++counts->texts;
  counts->textBytes += length;
}

// Expat needs one root element: each file is given to it inside an outer
// element, fed in three pieces without copying the file.
void BM_Expat(benchmark::State& state) {
  const std::vector<std::string>& files = Files();
  static const char kOpen[] = "<title>";
  static const char kClose[] = "</title>";
  Counts counts;
  XML_Parser parser = XML_ParserCreate(nullptr);
  int64_t failures = 0;
  for (auto _ : state) {
    for (const std::string& file : files) {
      XML_ParserReset(parser, nullptr);
      XML_SetUserData(parser, &counts);
      XML_SetElementHandler(parser, ExpatStart, ExpatEnd);
      XML_SetCharacterDataHandler(parser, ExpatText);
      if (XML_Parse(parser, kOpen, sizeof kOpen - 1, 0) != XML_STATUS_OK ||
          XML_Parse(parser, file.data(), static_cast<int>(file.size()), 0) != XML_STATUS_OK ||
          XML_Parse(parser, kClose, sizeof kClose - 1, 1) != XML_STATUS_OK) {
        ++failures;
      }
    }
    benchmark::DoNotOptimize(counts);
  }
  XML_ParserFree(parser);
  if (failures != 0) state.SkipWithError("expat reported errors");
  state.SetBytesProcessed(state.iterations() * TotalBytes());
}

// The whole metadata read: names, texts, typed values and resolved URLs
// stored in a title's containers.
void BM_TitleMetadataReader(benchmark::State& state) {
  const std::vector<std::string>& files = Files();
  for (auto _ : state) {
    for (const std::string& file : files) {
      TDataValueMap data;
      TDataValueMap parameters;
      TPtrGroup<TString> urls;
      vk::TTitleMetadataReader reader(&data, &parameters, &urls);
      reader.ReadBytes(file.data(), static_cast<int32_t>(file.size()));
      benchmark::DoNotOptimize(urls.Count());
    }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes());
}

BENCHMARK(BM_TagReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleMetadataReader)->Unit(benchmark::kMillisecond);

// Both readers must see the same documents: their element counts agree.
bool SameElements() {
  CountingTarget ours;
  for (const std::string& file : Files()) vk::ParseMicroXml(file.data(), static_cast<int32_t>(file.size()), &ours);
  Counts theirs;
  XML_Parser parser = XML_ParserCreate(nullptr);
  for (const std::string& file : Files()) {
    XML_ParserReset(parser, nullptr);
    XML_SetUserData(parser, &theirs);
    XML_SetElementHandler(parser, ExpatStart, ExpatEnd);
    const std::string whole = "<title>" + file + "</title>";
    XML_Parse(parser, whole.data(), static_cast<int>(whole.size()), 1);
  }
  XML_ParserFree(parser);
  std::printf("%d files, %lld bytes; elements: tag reader %lld, expat %lld (less one root each)\n", kFiles,
              static_cast<long long>(TotalBytes()), static_cast<long long>(ours.counts.starts),
              static_cast<long long>(theirs.starts - kFiles));
  return ours.errors == 0 && ours.counts.starts == theirs.starts - kFiles;
}

bool SetUp() {
  if (SameElements()) return true;
  std::printf("the two readers disagree on the documents\n");
  return false;
}

void Report() {
  const double ours = bench::MeanSeconds("BM_TagReader");
  const double theirs = bench::MeanSeconds("BM_Expat");
  if (ours > 0 && theirs > 0) {
    std::printf("ratio (expat time / tag reader time): %.2f (target: at least 1.00)\n", theirs / ours);
  }
}

const bench::Registration kProgram({nullptr, SetUp, Report, nullptr});

}  // namespace
