// libFuzzer target: arbitrary bytes as a source file for ReadMP3Info and as a time text for
// TimeToSecs. Only the errors these functions document are expected; anything else, a record
// out of its ranges, a sanitizer report or a leaked descriptor ends the run.
#include "files.h"
#include "mp3info.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// One file in memory for every input, opened by the analysis through its /proc name.
int SourceDescriptor() {
    static const int descriptor = ::memfd_create("varnock-fuzz-source", MFD_CLOEXEC);
    Require(descriptor >= 0);
    return descriptor;
}

void AnalyseAsSource(const std::uint8_t* data, std::size_t size) {
    const int descriptor = SourceDescriptor();
    Require(::ftruncate(descriptor, 0) == 0);
    for (std::size_t done = 0; done < size;) {
        const ssize_t written =
            ::pwrite(descriptor, data + done, size - done, static_cast<off_t>(done));
        Require(written > 0);
        done += static_cast<std::size_t>(written);
    }
    static const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    try {
        const TMP3File info = ReadMP3Info(path);
        Require(info.Version == 1 || info.Version == 2 || info.Version == 2.5L);
        Require(info.Layer >= 1 && info.Layer <= 3);
        Require(info.Bitrate >= 8 && info.Bitrate <= 448);
        Require(info.SampleRate >= 8000 && info.SampleRate <= 48000);
        Require(info.FrameLength > 0);
        Require(info.Length >= 0);
        Require(info.FileSize == static_cast<std::int64_t>(size));
        Require(info.AudioStart >= 0 && info.AudioStart < info.FileSize);
    } catch (const EInOutError&) {
    } catch (const EMathError&) {
    }
}

void ReadAsTimeText(const std::uint8_t* data, std::size_t size) {
    try {
        TimeToSecs(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const EConvertError&) {
    }
}

void WriteAsTimeText(const std::uint8_t* data, std::size_t size) {
    std::int32_t secs = 0;
    std::memcpy(&secs, data, std::min(size, sizeof secs));
    const std::string text = SecsToTime(secs);
    if (secs >= 0)
        Require(TimeToSecs(text) == secs);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AnalyseAsSource(data, size);
    ReadAsTimeText(data, size);
    WriteAsTimeText(data, size);
    return 0;
}
