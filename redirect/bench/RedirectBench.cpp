// What the translation costs per search: the in-process resolution a search
// makes when no redirect host is set (and velora-redirect makes per request),
// and reading an address back. Reports only.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "redirect/Redirect.h"

namespace {

using namespace velora::redirect;

const std::string kRedirect =
    "http://127.0.0.1:8480/eb/eb.asp?v=1.0&encvar=SF%7Cred+shoes%7CSTD%7C1%7CAT%7C1%7CSO%7C2%7CSI%7C20081%7CMaxP%"
    "7C24%7CMinP%7C10%7CPP%7C0%7CLOI%7C6%7CLOC%7C15%7CRPP%7C50%7CGIF%7C0";
const std::string kSite =
    "https://www.ebay.com/sch/i.html?_nkw=red+shoes&LH_TitleDesc=1&_sacat=37903&LH_Auction=1&_sop=15&_udlo=10"
    "&_udhi=24&LH_Time=1&_ftrt=901&_ftrv=12&LH_AvailTo=1&_saact=15&_ipg=60";

void BM_ResolveRedirect(benchmark::State& state) {
  const Settings settings;
  for (auto _ : state) benchmark::DoNotOptimize(ResolveRedirect(kRedirect, settings));
}
BENCHMARK(BM_ResolveRedirect);

void BM_ReadBackSitePage(benchmark::State& state) {
  const Settings settings;
  for (auto _ : state) benchmark::DoNotOptimize(ReadBackAddress(kSite, settings));
}
BENCHMARK(BM_ReadBackSitePage);

void BM_ReadBackRedirect(benchmark::State& state) {
  const Settings settings;
  for (auto _ : state) benchmark::DoNotOptimize(ReadBackAddress(kRedirect, settings));
}
BENCHMARK(BM_ReadBackRedirect);

// A pasted address of N parameters the form lacks, each named once: every
// one is looked up among those kept and listed as left out. Up to the 64 KiB
// that an address may have.
std::string ManyParameters(std::int64_t count, bool repeated) {
  std::string address = "https://www.ebay.com/sch/i.html?_nkw=x";
  for (std::int64_t i = 0; i < count; ++i) address += repeated ? "&f=1" : "&f" + std::to_string(i) + "=1";
  return address;
}

void BM_ReadBackManyParameters(benchmark::State& state) {
  const Settings settings;
  const std::string address = ManyParameters(state.range(0), false);
  for (auto _ : state) benchmark::DoNotOptimize(ReadBackAddress(address, settings));
  state.SetComplexityN(state.range(0));
  state.counters["bytes"] = static_cast<double>(address.size());
}
BENCHMARK(BM_ReadBackManyParameters)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(7000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_ReadBackRepeatedParameter(benchmark::State& state) {
  const Settings settings;
  const std::string address = ManyParameters(state.range(0), true);
  for (auto _ : state) benchmark::DoNotOptimize(ReadBackAddress(address, settings));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadBackRepeatedParameter)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// The paste of the report: 80,000 parameters, far over 64 KiB, refused unread.
void BM_ReadBack80000Parameters(benchmark::State& state) {
  const Settings settings;
  const std::string address = ManyParameters(80000, false);
  for (auto _ : state) {
    IsSearchAddress(address);
    benchmark::DoNotOptimize(ReadBackAddress(address, settings));
  }
  state.counters["bytes"] = static_cast<double>(address.size());
}
BENCHMARK(BM_ReadBack80000Parameters)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
