// Replays a fuzz target's seed corpus, plus deterministic mutations of each
// seed (truncations, bit flips, random bytes), without libFuzzer.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <vector>

// Defined by the fuzz target linked with this program; C linkage makes the names match.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Run(const std::vector<std::uint8_t>& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

void RunMutations(const std::vector<std::uint8_t>& seed, std::mt19937& rng) {
  // The step keeps this to at most 64 prefixes: 1000 bytes give a step of 16 and 63 cuts, from 0
  // to 992. The uncut seed is left to main.
  for (std::size_t cut = 0; cut < seed.size(); cut += 1 + seed.size() / 64) {
    Run(std::vector<std::uint8_t>(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(cut)));
  }
  // An empty seed is skipped because the index below is taken modulo its size. Two flips may hit
  // the same bit and cancel out.
  for (int round = 0; round < 200 && !seed.empty(); ++round) {
    std::vector<std::uint8_t> mutated = seed;
    const int flips = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < flips; ++i) {
      mutated[rng() % mutated.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
    }
    if (rng() % 4 == 0) mutated[rng() % mutated.size()] = static_cast<std::uint8_t>(rng());
    Run(mutated);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The fixed seed repeats the same number sequence on each run. All inputs draw from this one
  // generator, so the order of the seeds decides which mutations each one gets.
  std::mt19937 rng(12345);
  std::vector<std::vector<std::uint8_t>> seeds;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path dir(argv[i]);
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  Run({});
  for (int i = 0; i < 200; ++i) {
    std::vector<std::uint8_t> noise(rng() % 512);
    for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
    Run(noise);
  }
  for (const auto& seed : seeds) {
    Run(seed);
    RunMutations(seed, rng);
  }
  std::cout << "replayed " << seeds.size() << " seeds with mutations\n";
  // Return values of the target are ignored, so a failing input shows only by ending the process
  // before this point.
  return 0;
}
