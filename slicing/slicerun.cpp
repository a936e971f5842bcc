/*
 * Cuts a source into one file per finish text by copying fixed-size blocks and telling the
 * observer around each one. Every track name is checked against the source before anything is
 * opened. Each track then gets its end offset, its file, its blocks and a close, and a stop only
 * takes effect once that file is closed.
 */
#include "slicerun.h"

#include "files.h"
#include "timetooffset.h"
#include "trackfilename.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// A block is ten frame lengths, so 418-byte frames give 4180-byte blocks.
constexpr std::int64_t kFramesPerBlock = 10;
constexpr std::size_t kTagSize = 128;

std::array<std::uint8_t, kTagSize> ID3v1Tag(const TMP3File& Source) {
    std::array<std::uint8_t, kTagSize> tag{};
    std::memcpy(tag.data(), "TAG", 3);
    std::copy(Source.ID3.Raw.begin(), Source.ID3.Raw.end(), tag.begin() + 3);
    return tag;
}

void RefuseToReplaceSource(const SliceJob& Job, std::int32_t TrackCount) {
    for (std::int32_t track = 1; track <= TrackCount; ++track) {
        const std::string name = TrackFileName(Job.OutputName, track);
        if (SameFile(name, Job.SourcePath))
            throw ESliceRefused("Track file \"" + name +
                                "\" would replace the source file: choose another output name");
    }
}

} // namespace

SliceOutcome RunSlice(const SliceJob& Job, SliceObserver& Observer) {
    const auto trackCount = static_cast<std::int32_t>(Job.FinishTexts.size());
    RefuseToReplaceSource(Job, trackCount);
    // Clamping at 0 keeps a negative product from wrapping into a huge size_t.
    const auto blockSize = static_cast<std::size_t>(
        std::max<std::int64_t>(0, kFramesPerBlock * Job.Source.FrameLength));
    const bool appendTag = Job.PreserveID3 && HasID3v1Tag(Job.Source);
    const auto tag = ID3v1Tag(Job.Source);

    SliceProgress progress;
    progress.TrackCount = trackCount;
    progress.SourceSize = Job.Source.FileSize;
    Observer.RunStarting(progress);

    InputFile source(Job.SourcePath);
    SliceOutcome outcome = SliceOutcome::Completed;
    for (std::int32_t track = 1; track <= trackCount; ++track) {
        const std::int64_t endOffset = TimeToOffset(Job.FinishTexts[track - 1], Job.Source);
        OutputFile output(TrackFileName(Job.OutputName, track));
        progress.Track = track;
        progress.TrackPosition = 0;
        progress.TrackMaximum = std::max<std::int64_t>(0, endOffset - progress.SourcePosition);
        Observer.TrackStarting(progress);

        // Each track copies at least one block and stops at the first block that reaches
        // endOffset: with 4180-byte blocks and an end of 10000 it copies 12540 bytes, and the next
        // track starts there.
        for (;;) {
            Observer.BlockStarting(progress);
            const std::size_t n = source.CopyTo(output, blockSize);
            progress.SourcePosition += static_cast<std::int64_t>(n);
            progress.TrackPosition += static_cast<std::int64_t>(n);
            Observer.BlockCopied(progress);
            // Once the source is exhausted, each later track still gets its file, written from one
            // empty read.
            if (Observer.StopRequested() || n == 0 || progress.SourcePosition >= endOffset)
                break;
        }
        if (appendTag && track != trackCount)
            output.Write(tag);
        output.Close();
        if (Observer.StopRequested()) {
            outcome = SliceOutcome::Stopped;
            break;
        }
    }
    source.Close();
    return outcome;
}
