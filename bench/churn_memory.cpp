// SPDX-License-Identifier: MIT
// Stands in for the other work a machine does between two runs: takes MB megabytes
// of memory, writes every 4 KiB page of it and gives it all back, as a compiler or a
// linker beside us would. A run started a few seconds later meets the free memory
// such work leaves behind rather than the pages a run just before it freed.
//
//   churn_memory [MB]      (default 4096)
#include <cstdio>
#include <cstdlib>

#include <sys/mman.h>

int main(int argc, char** argv)
{
    long megabytes = argc > 1 ? std::atol(argv[1]) : 4096;
    if (megabytes <= 0) {
        std::fprintf(stderr, "usage: churn_memory [MB]\n");
        return 2;
    }
    std::size_t size = std::size_t(megabytes) << 20;
    void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        std::perror("churn_memory");
        return 1;
    }
    // Small pages, as most processes' memory is, whatever the system's setting.
    ::madvise(block, size, MADV_NOHUGEPAGE);
    char* bytes = static_cast<char*>(block);
    for (std::size_t offset = 0; offset < size; offset += 4096)
        bytes[offset] = char(offset >> 12);
    ::munmap(block, size);
    return 0;
}
