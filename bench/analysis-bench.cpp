// How long ReadMP3Info takes against a plain sequential read of the bytes it needs, and how much
// memory one analysis uses, for a source whose first 0xFF lies 64 MiB in and for a 4 GiB source.
// Usage: analysis-bench [SCRATCH_FOLDER]   (default: $TMPDIR or /tmp)
#include "mp3info.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kMiB = 1 << 20;
constexpr std::uint8_t kHeader[] = {0xFF, 0xFB, 0x90, 0x64}; // MPEG-1 layer III, 128 kbit/s

struct Source {
    std::string label;
    std::string path;
    int runs;
};

void Check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void WriteAt(int fd, std::int64_t offset, const void* data, std::size_t size) {
    Check(::pwrite(fd, data, size, offset) == static_cast<ssize_t>(size), "write");
}

void WriteTag(int fd, std::int64_t fileSize) {
    std::array<char, 128> tag{};
    std::memcpy(tag.data(), "TAGBenchmark", 12);
    WriteAt(fd, fileSize - 128, tag.data(), tag.size());
}

// 64 MiB without any 0xFF, then a header, a megabyte of frames and an ID3v1 tag: all written,
// so that reading it costs what reading a real file costs.
void MakeDeepSource(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(fd >= 0, "create");
    std::vector<std::uint8_t> block(kMiB);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i % 255);
    for (std::int64_t offset = 0; offset < 64 * kMiB; offset += kMiB)
        WriteAt(fd, offset, block.data(), block.size());
    std::fill(block.begin(), block.end(), 0);
    WriteAt(fd, 64 * kMiB, block.data(), block.size());
    WriteAt(fd, 64 * kMiB, kHeader, sizeof kHeader);
    WriteTag(fd, 65 * kMiB + 128);
    ::close(fd);
}

// 4 GiB with a header at the start and a tag at the end; the rest is a hole.
void MakeLargeSource(const std::string& path) {
    const std::int64_t size = std::int64_t{4096} * kMiB;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(fd >= 0, "create");
    Check(::ftruncate(fd, size) == 0, "extend to 4 GiB");
    WriteAt(fd, 0, kHeader, sizeof kHeader);
    WriteTag(fd, size);
    ::close(fd);
}

void MakeTinySource(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(fd >= 0, "create");
    std::array<std::uint8_t, 1000> bytes{};
    std::memcpy(bytes.data(), kHeader, sizeof kHeader);
    WriteAt(fd, 0, bytes.data(), bytes.size());
    ::close(fd);
}

// The baseline: what any reader must do. Read forward in 64 KiB chunks up to the first 0xFF and
// the first frame after it, then the last 128 bytes.
void PlainRead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    Check(fd >= 0, "open");
    std::array<std::uint8_t, 64 * 1024> chunk;
    bool found = false;
    ssize_t n;
    while (!found && (n = ::read(fd, chunk.data(), chunk.size())) > 0)
        found = std::memchr(chunk.data(), 0xFF, static_cast<std::size_t>(n)) != nullptr;
    Check(found, "no header");
    const off_t size = ::lseek(fd, 0, SEEK_END);
    std::array<std::uint8_t, 128> tag;
    Check(::pread(fd, tag.data(), tag.size(), size - 128) == 128, "read tag");
    ::close(fd);
}

void Analyse(const std::string& path) {
    const TMP3File info = ReadMP3Info(path);
    if (info.Bitrate != 128)
        throw std::runtime_error("unexpected analysis of " + path);
}

double Seconds(const std::function<void()>& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs this program again with "--once FILE" (or nothing to analyse) and returns its peak
// resident memory in KiB: a fresh process, so the figure is that of one analysis alone.
long PeakKiBOfOneAnalysis(const std::string& path) {
    const pid_t child = ::fork();
    Check(child >= 0, "fork");
    if (child == 0) {
        const char* self = "/proc/self/exe";
        if (path.empty())
            ::execl(self, self, "--once", static_cast<char*>(nullptr));
        else
            ::execl(self, self, "--once", path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    Check(::wait4(child, &status, 0, &usage) == child, "wait");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the measured run failed for " + path);
    return usage.ru_maxrss;
}

int Benchmark(const std::string& folder) {
    const std::string deep = folder + "/varnock-bench-deep.mp3";
    const std::string large = folder + "/varnock-bench-4gib.mp3";
    const std::string tiny = folder + "/varnock-bench-tiny.mp3";
    MakeDeepSource(deep);
    MakeLargeSource(large);
    MakeTinySource(tiny);

    std::printf("%-34s %14s %14s %8s\n", "source", "plain read", "ReadMP3Info", "ratio");
    const Source sources[] = {{"first 0xFF 64 MiB in (65 MiB)", deep, 15},
                              {"4 GiB, header at the start", large, 301}};
    bool withinGoal = true;
    for (const Source& source : sources) {
        std::vector<double> plain, analysis;
        PlainRead(source.path); // warm the cache
        Analyse(source.path);
        for (int run = 0; run < source.runs; ++run) {
            plain.push_back(Seconds([&] { PlainRead(source.path); }));
            analysis.push_back(Seconds([&] { Analyse(source.path); }));
        }
        const double ratio = Median(analysis) / Median(plain);
        withinGoal = withinGoal && ratio <= 1.5;
        std::printf("%-34s %11.3f ms %11.3f ms %8.2f\n", source.label.c_str(), Median(plain) * 1e3,
                    Median(analysis) * 1e3, ratio);
    }
    std::printf("(medians of warm runs; goal: ratio at most 1.5 -> %s)\n\n",
                withinGoal ? "met" : "NOT met");

    std::printf("peak resident memory of one process that analyses:\n");
    std::printf("  nothing            %8ld KiB\n", PeakKiBOfOneAnalysis(""));
    std::printf("  a 1000-byte source %8ld KiB\n", PeakKiBOfOneAnalysis(tiny));
    std::printf("  the 65 MiB source  %8ld KiB\n", PeakKiBOfOneAnalysis(deep));
    std::printf("  the 4 GiB source   %8ld KiB\n", PeakKiBOfOneAnalysis(large));

    for (const std::string& path : {deep, large, tiny})
        ::unlink(path.c_str());
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    try {
        if (argc >= 2 && std::strcmp(argv[1], "--once") == 0) {
            if (argc == 3)
                Analyse(argv[2]);
            return 0;
        }
        const char* tmp = std::getenv("TMPDIR");
        return Benchmark(argc >= 2 ? argv[1] : (tmp != nullptr ? tmp : "/tmp"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "analysis-bench: %s\n", error.what());
        return 1;
    }
}
