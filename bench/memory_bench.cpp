// The translation memory at 100,000 pairs: reading them from a TMX file and indexing
// them, one lookup (the suggestions of an edit dialog), and the memory they take.
//
//   cmake --build build --target memory_bench && build/bench/memory_bench
//
// The pairs are made up: originals of 2 to 12 words drawn from 5,000 words, the frequent
// ones far more often (as in real texts), a third of them with a full stop; every
// thousandth a variant of one of VL's originals. The lookups are VL's own 314 originals.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/originals.h"
#include "memory/memory_sources.h"
#include "memory/memory_store.h"
#include "memory/tmx_file.h"
#include "timing.h"

namespace {

constexpr int pairCount = 100000;

// The bytes the allocator has handed out and not had back.
double allocatedMegabytes() { return static_cast<double>(mallinfo2().uordblks) / 1e6; }

std::vector<std::string> vocabulary() {
    std::vector<std::string> words;
    unsigned seed = 1;
    for (int i = 0; i < 5000; ++i) {
        std::string w;
        const int length = 2 + static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % 9;
        for (int k = 0; k < length; ++k) w.push_back(static_cast<char>('a' + ((seed = seed * 1103515245u + 12345u) >> 16) % 26));
        words.push_back(w);
    }
    return words;
}

std::vector<TextPair> madeUpPairs() {
    const std::vector<std::string> words = vocabulary();
    std::vector<TextPair> pairs;
    unsigned seed = 99;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < pairCount; ++i) {
        std::string original;
        if (i % 1000 == 0) {
            original = referenceString(i / 1000 % 314).str() + " now";
        } else {
            const unsigned n = 2 + next() % 11;
            for (unsigned k = 0; k < n; ++k) {
                // The square of a uniform number: word 0 is far more frequent than word 4999.
                const double u = static_cast<double>(next() % 10000) / 10000.0;
                original += (k ? " " : "") + words[static_cast<std::size_t>(u * u * 5000)];
            }
            if (next() % 3 == 0) original += ".";
        }
        pairs.push_back({ShortString(original), ShortString("T " + std::to_string(i))});
    }
    return pairs;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    if (!loadOriginalsAndANewLibrary()) return 1;
    const std::string dir = std::filesystem::temp_directory_path().string() + "/vlt-memory-bench-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/big.tmx";
    int error = 0;
    std::vector<ShortString> variants;  // originals of the memory with their last word changed
    {
        const std::vector<TextPair> pairs = madeUpPairs();
        for (int i = 1; i <= 300; ++i) {
            std::string text = pairs[static_cast<std::size_t>(i) * 7].original.str();
            variants.push_back(ShortString(text.substr(0, text.find_last_of(' ')) + " zzz"));
        }
        if (!writeTmxFile(path, pairs, "de-DE", true, error)) {
            std::printf("cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("TMX of %d pairs: %.1f MB\n", pairCount, static_cast<double>(std::filesystem::file_size(path)) / 1e6);

    const double before = allocatedMegabytes();
    setOwnMemoryUsed(false);
    addMemoryFileName(path);
    const auto start = std::chrono::steady_clock::now();
    prepareMemory(ShortString("DEUTSCH"), [](void*, const char* line) { std::printf("%s\n", line); }, nullptr);
    const double loading = millisecondsSince(start);
    std::printf("loading (read, convert, index): %.1f ms for %d pairs\n", loading, memoryPairCount());
    std::printf("memory: %.1f MB counted in the containers, %.1f MB more allocated\n",
                static_cast<double>(memoryBytesUsed()) / 1e6, allocatedMegabytes() - before);

    int offered = 0;
    double slowest = 0;
    const double mean = average(314, [&](int i) {
        const auto one = std::chrono::steady_clock::now();
        const SuggestionList list = suggestionsFor(i, ShortString("BENCH.VLT"));
        slowest = std::max(slowest, millisecondsSince(one));
        offered += list.count;
    });
    std::printf("one lookup (an edit dialog's suggestions): %.3f ms on average, %.3f ms the slowest, "
                "over VL's 314 originals (%d suggestions)\n", mean / 1000.0, slowest, offered);
    offered = 0;
    slowest = 0;
    const double near = average(300, [&](int i) {
        const auto one = std::chrono::steady_clock::now();
        SuggestionList list;
        suggestFromMemory(variants[static_cast<std::size_t>(i)], list);
        slowest = std::max(slowest, millisecondsSince(one));
        offered += list.count;
    });
    std::printf("one lookup of an original like those of the memory (its last word changed): %.3f ms on average, "
                "%.3f ms the slowest, over 300 (%d suggestions)\n", near / 1000.0, slowest, offered);
    std::filesystem::remove_all(dir);
    return 0;
}
