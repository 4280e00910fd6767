// papercrowd-table-hash: fills the dynamics' sine table and prints a hash of its whole content,
// so that two builds (two processors, two compilers) can be shown to fill it with the same bits.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "sine_table.h"

int main() {
  const SineTable& sineTable = figureSineTable();
  // FNV-1a over the samples' bytes in index order: any changed bit of any sample changes it.
  std::uint64_t hash = 14695981039346656037ull;
  for (int i = 0; i < sineTable.sampleCount; ++i) {
    unsigned char bytes[sizeof(double)];
    std::memcpy(bytes, &sineTable.samples[i], sizeof bytes);
    for (unsigned char b : bytes) {
      hash = (hash ^ b) * 1099511628211ull;
    }
  }
  std::printf("%d samples, step %.17g, hash %016llx\n", sineTable.sampleCount, sineTable.step,
              static_cast<unsigned long long>(hash));
  return 0;
}
