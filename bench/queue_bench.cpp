// The message queue against a pipe: 10,000 messages of 300 bytes posted by
// one process and received by another, and the same bytes written through
// a pipe between the same two processes. Each run times the receiving
// side from the first message to the last, so neither the child's start
// nor its end is counted; the report ends with the queue's time as a
// multiple of the pipe's (target: at most 10).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_main.h"
#include "platform/host_support.h"
#include "platform/named_mutex.h"
#include "platform/process.h"
#include "queue/message_queue.h"

namespace {

constexpr uint32_t kMessages = 10000;
using mq::kMessageSize;
constexpr char kQueueName[] = "benchqueue";

using Clock = std::chrono::steady_clock;

std::vector<double> gQueueSeconds;
std::vector<double> gPipeSeconds;

void FillMessage(uint32_t index, char* data) {
  std::memset(data, static_cast<int>('a' + index % 26), kMessageSize);
  std::memcpy(data, &index, sizeof index);
}

platform::ProcessHandle StartChild(const std::vector<std::string>& args, bool captureOutput) {
  platform::ProcessOptions options;
  options.captureOutput = captureOutput;
  platform::ProcessHandle child = 0;
  if (!platform::StartNativeProcess(platform::RunningProgramPath(), args, options, &child)) {
    std::fprintf(stderr, "cannot start the child\n");
    std::exit(1);
  }
  return child;
}

void FinishChild(benchmark::State& state, platform::ProcessHandle child) {
  uint32_t code = 1;
  if (platform::WaitProcess(child, 60000, &code) != platform::ProcessWait::kExited || code != 0) {
    state.SkipWithError("the child failed");
  }
  platform::CloseProcess(child);
}

void BM_QueueTransfer(benchmark::State& state) {
  for (auto _ : state) {
    mq::TMessageQueue queue(kQueueName);
    if (queue.serverMap() == nullptr) {
      state.SkipWithError("no queue");
      return;
    }
    platform::ProcessHandle child = StartChild({"--post", kQueueName}, false);
    char data[kMessageSize];
    char expected[kMessageSize];
    uint32_t code = 0;
    uint32_t length = 0;
    uint32_t got = 0;
    bool intact = true;
    Clock::time_point first;
    while (got < kMessages) {
      if (!queue.Receive(&code, data, &length)) {
        std::this_thread::yield();
        continue;
      }
      if (got == 0) first = Clock::now();
      FillMessage(got, expected);
      intact = intact && length == kMessageSize && std::memcmp(data, expected, kMessageSize) == 0;
      ++got;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - first).count();
    state.SetIterationTime(seconds);
    gQueueSeconds.push_back(seconds);
    FinishChild(state, child);
    if (!intact) state.SkipWithError("a message arrived damaged or out of order");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessages);
}

void BM_PipeTransfer(benchmark::State& state) {
  for (auto _ : state) {
    platform::ProcessHandle child = StartChild({"--pipe"}, true);
    char data[kMessageSize];
    char expected[kMessageSize];
    uint32_t got = 0;
    bool intact = true;
    Clock::time_point first;
    while (got < kMessages) {
      uint32_t filled = 0;
      while (filled < kMessageSize) {
        const uint32_t n = platform::ReadProcessOutput(child, data + filled, kMessageSize - filled);
        if (n == 0) break;
        filled += n;
      }
      if (filled < kMessageSize) break;
      if (got == 0) first = Clock::now();
      FillMessage(got, expected);
      intact = intact && std::memcmp(data, expected, kMessageSize) == 0;
      ++got;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - first).count();
    state.SetIterationTime(seconds);
    gPipeSeconds.push_back(seconds);
    FinishChild(state, child);
    if (!intact || got < kMessages) state.SkipWithError("the pipe lost or damaged messages");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMessages);
}

BENCHMARK(BM_QueueTransfer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PipeTransfer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The child's side: posts every message (again while the queue is full).
int RunPoster(const char* queueName) {
  char data[kMessageSize];
  for (uint32_t i = 0; i < kMessages; ++i) {
    FillMessage(i, data);
    while (!mq::TMessageQueue::Post(queueName, 1, data, kMessageSize)) {
    }
  }
  return 0;
}

// The child's side: writes every message to standard output, one write
// each.
int RunWriter() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  char data[kMessageSize];
  for (uint32_t i = 0; i < kMessages; ++i) {
    FillMessage(i, data);
    if (std::fwrite(data, 1, kMessageSize, stdout) != kMessageSize) return 1;
  }
  return 0;
}

// The children's roles: "--post QUEUE" and "--pipe".
int ChildRole(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--post") == 0) return RunPoster(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "--pipe") == 0) return RunWriter();
  return -1;
}

void Report() {
  const double queue = bench::Median(gQueueSeconds);
  const double pipe = bench::Median(gPipeSeconds);
  if (queue > 0 && pipe > 0) {
    std::printf("queue %.2f ms, pipe %.2f ms for %u messages of %u bytes: ratio %.2f (target at most 10)\n",
                queue * 1e3, pipe * 1e3, static_cast<unsigned>(kMessages), static_cast<unsigned>(kMessageSize),
                queue / pipe);
  }
}

const bench::Registration kProgram({ChildRole, nullptr, Report, nullptr});

}  // namespace
