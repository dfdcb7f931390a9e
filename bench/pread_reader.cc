// The machine's limit for the scan: reads the given files from the page
// cache with `pread` in 128 KiB blocks on THREADS threads, and does nothing
// else with the bytes. The threads are made once; they claim the blocks of
// all the files in order, as the scan takes the logs in order.
//
//   pread_reader THREADS FILE...
//
// Prints the bytes read.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t kBlock = 128 << 10;

struct File {
  int fd;
  std::int64_t first_block;  // of all the files' blocks
  std::int64_t blocks;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pread_reader THREADS FILE...\n");
    return 2;
  }
  const int threads = std::max(std::atoi(argv[1]), 1);
  std::vector<File> files;
  std::int64_t blocks = 0;
  for (int n = 2; n < argc; ++n) {
    int fd = open(argv[n], O_RDONLY);
    struct stat about {};
    if (fd < 0 || fstat(fd, &about) != 0) {
      std::perror(argv[n]);
      return 1;
    }
    files.push_back({fd, blocks, (about.st_size + kBlock - 1) / kBlock});
    blocks += files.back().blocks;
  }
  std::atomic<std::int64_t> next{0};
  std::atomic<std::int64_t> total{0};
  auto work = [&] {
    std::vector<char> buffer(kBlock);
    std::int64_t read_here = 0;
    std::size_t file = 0;
    for (std::int64_t block; (block = next.fetch_add(1)) < blocks;) {
      while (block >= files[file].first_block + files[file].blocks)
        ++file;
      const std::int64_t at = (block - files[file].first_block) * kBlock;
      ssize_t got = pread(files[file].fd, buffer.data(), kBlock, at);
      if (got > 0)
        read_here += got;
    }
    total += read_here;
  };
  std::vector<std::thread> others;
  for (int n = 1; n < threads; ++n)
    others.emplace_back(work);
  work();
  for (std::thread& other : others)
    other.join();
  std::printf("%lld\n", static_cast<long long>(total.load()));
  return 0;
}
